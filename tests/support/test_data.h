#pragma once
// Files kept under tests/data for the unit and end-to-end tests alike, such
// as factory_defaults.cnf: the settings file a first start writes, byte for
// byte (the signature and the factory defaults, each line ended by CR LF).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace km::testing {

// The whole content of tests/data/`name`; a file that cannot be read fails
// the test and gives "".
inline std::string TestDataFile(std::string_view name) {
  const std::string path = std::string(KM_TEST_DATA_DIR) + "/" + std::string(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read the test data file " << path;
    return "";
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace km::testing
