#include "system/resolved_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace km {
namespace {

TEST(ResolvedPath, OneNameForAFileHoweverItIsReached) {
  const testing::TempFolder folder;  // the current folder
  const std::string here = std::filesystem::canonical(folder.Path()).string();
  std::filesystem::create_directory("shop");
  folder.Write("shop/KM.CNF", "x");
  std::filesystem::create_symlink("shop", "link");
  const struct {
    const char* path;
    std::string resolved;
  } cases[] = {
      {"shop/KM.CNF", here + "/shop/KM.CNF"},
      {"./link/KM.CNF", here + "/shop/KM.CNF"},          // through a link
      {"link/../shop/./KM.CNF", here + "/shop/KM.CNF"},  // as the kernel walks it
      {"link/INVOICE.DTA", here + "/shop/INVOICE.DTA"},  // missing: its folder resolved
      {"gone/x/../KM.CNF", here + "/gone/KM.CNF"},       // no folder: the text made absolute
      {"/nonexistent/a/../KM.CNF", "/nonexistent/KM.CNF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvedPath(c.path), c.resolved) << c.path;
}

}  // namespace
}  // namespace km
