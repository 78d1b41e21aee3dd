// The pictures of the screens in docs/screens are what kmconfig draws: each
// is taken again and compared with the committed one byte for byte.
// scripts/screenshots writes them anew after a screen has changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/screenshots/screen_tour.h"

namespace km::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kScreens = KM_SCREENS_DIR;

// The first line where two texts differ, both sides, for the message.
std::string FirstDifference(const std::string& committed, const std::string& drawn) {
  std::istringstream a(committed), b(drawn);
  std::string line_a, line_b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a && !more_b) return "they differ only in line ends";
    if (!more_a || !more_b || line_a != line_b) {
      return "line " + std::to_string(line) + "\n  committed: " + (more_a ? line_a : "(none)") +
             "\n  drawn:     " + (more_b ? line_b : "(none)");
    }
  }
}

TEST(Screenshots, TheCommittedPicturesAreWhatKmconfigDraws) {
  std::vector<ScreenPicture> pictures;
  ASSERT_TRUE(TakeScreenPictures(&pictures));
  std::set<std::string> drawn;
  for (const ScreenPicture& picture : pictures) {
    const std::string file = picture.name + ".svg";
    drawn.insert(file);
    std::ifstream in(kScreens / file, std::ios::binary);
    ASSERT_TRUE(in) << "docs/screens/" << file << " is missing: run scripts/screenshots";
    const std::string committed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(committed == picture.svg)
        << "docs/screens/" << file << " is not what kmconfig draws now (run scripts/screenshots): "
        << FirstDifference(committed, picture.svg);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(kScreens)) {
    if (entry.path().extension() != ".svg") continue;
    EXPECT_EQ(drawn.count(entry.path().filename().string()), 1u)
        << "docs/screens/" << entry.path().filename().string()
        << " is no screen the tour draws: run scripts/screenshots";
  }
}

}  // namespace
}  // namespace km::e2e
