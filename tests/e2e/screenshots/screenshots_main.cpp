// kmconfig_screenshots FOLDER: draws every screen of the tour (screen_tour.h)
// into FOLDER as NAME.svg and removes any other .svg there, so that the
// folder holds exactly the pictures the program draws today. scripts/screenshots
// runs it on docs/screens.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "e2e/screenshots/screen_tour.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kmconfig_screenshots FOLDER\n";
    return 2;
  }
  const fs::path folder = argv[1];
  std::vector<km::e2e::ScreenPicture> pictures;
  if (const auto taken = km::e2e::TakeScreenPictures(&pictures); !taken) {
    std::cerr << "kmconfig_screenshots: " << taken.message() << "\n";
    return 1;
  }
  std::error_code error;
  fs::create_directories(folder, error);
  std::set<std::string> written;
  for (const km::e2e::ScreenPicture& picture : pictures) {
    const std::string file = picture.name + ".svg";
    std::ofstream out(folder / file, std::ios::binary | std::ios::trunc);
    out << picture.svg;
    out.close();
    if (!out) {
      std::cerr << "kmconfig_screenshots: cannot write " << (folder / file).string() << "\n";
      return 1;
    }
    written.insert(file);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".svg" && written.count(name) == 0) {
      fs::remove(entry.path(), error);
      std::cout << "removed " << (folder / name).string() << "\n";
    }
  }
  std::cout << pictures.size() << " pictures in " << folder.string() << "\n";
  return 0;
}
