// broadside-check: validates the shipped data files, or lists the registered types.
#include <iostream>

#include "apps/check/Checker.h"
#include "apps/common/ShippedTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Quality.h"
#include "game/Phrases.h"
#include "game/options/Captions.h"
#include "game/stage/Stages.h"

int main(int argc, char** argv) {
  std::filesystem::path assets = BROADSIDE_ASSETS_DIR;
  bool listTypes = false;
  bool allowUnused = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--types") {
      listTypes = true;
    } else if (arg == "--allow-unused") {
      allowUnused = true;
    } else if (arg == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else {
      std::cerr << "usage: broadside-check [--assets DIR] [--types] [--allow-unused]\n";
      return 2;
    }
  }
  bs::TypeRegistry types;
  bs::registerToolTypes(types);
  if (listTypes) {
    std::cout << types.describe().dump(2) << '\n';
    return 0;
  }
  std::vector<bs::CodePhrase> phrases;
  for (const auto& p :
       bs::game::phrases::all(bs::QualitySettings(bs::QualitySettings::defaultPresets())))
    phrases.push_back({p.key, p.english});
  const std::vector<bs::TextLine> lines{
      {"SoundCaption_Script", "Caption", bs::game::CaptionLine_Script::kLineName}};
  bs::CheckReport report = bs::checkAssets(types, assets, phrases, lines);
  // The game's own: which scenes are stages, and that their numbers agree.
  for (std::string& error : bs::game::Stages::check(types, assets)) {
    report.errors.push_back(std::move(error));
  }
  for (const auto& error : report.errors) std::cerr << error << '\n';
  // Every behaviour the game registers has a use in the shipped data; a folder of test data that
  // uses a few of them says --allow-unused, which turns the finding into a warning.
  const bool strict = !allowUnused;
  for (const auto* lenient : {&report.unused, &report.unsaid}) {
    for (const auto& finding : *lenient)
      std::cerr << (strict ? "" : "warning: ") << finding << '\n';
  }
  if (!report.ok(strict)) {
    std::cerr << "broadside-check: "
              << report.errors.size() + (strict ? report.unused.size() + report.unsaid.size() : 0)
              << " problem(s) in " << report.files << " data files\n";
    return 1;
  }
  std::cout << "broadside-check: " << report.files << " data files, all good; "
            << report.behaviours - static_cast<int>(report.unused.size()) << " of "
            << report.behaviours << " behaviour types used\n";
  return 0;
}
