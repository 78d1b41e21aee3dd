#pragma once
// Files kept under tests/data for the unit and end-to-end tests alike, byte
// for byte:
//   factory_defaults.cnf  the settings file a first start writes: the
//                         signature and the factory defaults, each line
//                         ended by CR LF
//   factory_listing.prn   the settings listing of the factory defaults as
//                         the printer gets it, printed on 04-30-1991
//   distinct_settings.cnf a settings file under which a slot printed in the
//                         place of another shows: few values alike, an empty
//                         heading line, and a code page 437 letter (82h, e
//                         acute) that has to reach the printer as that byte
//   distinct_listing.prn  its listing, printed on 04-30-1991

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
