// broadside-check: validates the shipped data files, or lists the registered types.
#include <iostream>

#include "apps/check/Checker.h"
#include "apps/common/ShippedTypes.h"

int main(int argc, char** argv) {
  std::filesystem::path assets = BROADSIDE_ASSETS_DIR;
  bool listTypes = false;
  bool strict = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--types") {
      listTypes = true;
    } else if (arg == "--strict") {
      strict = true;
    } else if (arg == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else {
      std::cerr << "usage: broadside-check [--assets DIR] [--types] [--strict]\n";
      return 2;
    }
  }
  bs::TypeRegistry types;
  bs::registerShippedTypes(types);
  if (listTypes) {
    std::cout << types.describe().dump(2) << '\n';
    return 0;
  }
  const bs::CheckReport report = bs::checkAssets(types, assets);
  for (const auto& error : report.errors) std::cerr << error << '\n';
  // Until the game's own scenes use every behaviour, an unused one is a warning unless --strict.
  for (const auto& unused : report.unused) {
    std::cerr << (strict ? "" : "warning: ") << unused << '\n';
  }
  if (!report.ok(strict)) {
    std::cerr << "broadside-check: " << report.errors.size() + (strict ? report.unused.size() : 0)
              << " problem(s) in " << report.files << " data files\n";
    return 1;
  }
  std::cout << "broadside-check: " << report.files << " data files, all good\n";
  return 0;
}
