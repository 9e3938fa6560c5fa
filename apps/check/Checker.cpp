/*
 * Gathers in one pass over the templates and scenes what their components name, then checks those
 * names against what the asset folders and the type registry hold. Load failures become lines in a
 * CheckReport instead of stopping the run, so one run can report many broken files. The order
 * matters: the template and scene loops fill the shared Uses record, and the later font, clip,
 * model, kind, icon and unused-behaviour checks read it. The text, sound, model and icon checkers
 * append to the same error list and return how many files they add to the total.
 */
#include "apps/check/Checker.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "engine/adverts/AdvertOverlay.h"
#include "engine/adverts/AdvertUnits.h"
#include "engine/audio/AudioClips.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Icons.h"
#include "engine/render/Looks.h"
#include "engine/render/Models.h"
#include "engine/ui/LandscapeCard.h"

namespace bs {
namespace {

// What the checked data uses: component types, the clips its audio sources name, and the looks
// its shapes name (with where: file and object).
struct Uses {
  std::set<std::string> types;
  std::set<std::string> clips;
  // Pairs of name and place. Two objects naming the same missing model give two errors, while an
  // exact repeat of both name and place collapses into one.
  std::set<std::pair<std::string, std::string>> models, kinds, icons, fonts;
  std::string file;
};

// Walks an object and its children depth first. `uses.file` must be set before the first call,
// because each recorded place starts with it.
void collect(const ObjectDesc& d, Uses& uses) {
  for (const auto& c : d.components) {
    uses.types.insert(c.type->name());
    const std::string& type = c.type->name();
    if (type == "Shape" || type == "UiModel" || type == "Icon") {
      for (const auto& v : c.values) {
        if (!v.value.is_string()) continue;
        const std::string where = uses.file + ": the " + type + " on \"" + d.name + "\"";
        // An empty model is left out here, but an empty kind or icon is kept and looked up later
        // like other names.
        if (v.field->name == "model" && !v.value.get<std::string>().empty())
          uses.models.insert({v.value.get<std::string>(), where});
        if (v.field->name == "kind") uses.kinds.insert({v.value.get<std::string>(), where});
        if (v.field->name == "icon") uses.icons.insert({v.value.get<std::string>(), where});
      }
    }
    if (type == "Text") {
      for (const auto& v : c.values) {
        if (v.field->name == "font" && v.value.is_string() && !v.value.get<std::string>().empty())
          uses.fonts.insert(
              {v.value.get<std::string>(), uses.file + ": the Text on \"" + d.name + "\""});
      }
    }
    if (c.type->name() != "AudioSource") continue;
    for (const auto& v : c.values) {
      if (v.field->name == "clip" && v.value.is_string() && !v.value.get<std::string>().empty()) {
        uses.clips.insert(v.value.get<std::string>());
      }
    }
  }
  for (const auto& child : d.children) collect(child, uses);
}

// A missing folder gives an empty list, not an error. The sort is needed because directory
// iteration has no fixed order, and reports should list files the same way on each run.
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    // Not only regular files: a folder or a dangling link named like data is reported too.
    if (entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

CheckReport checkAssets(const TypeRegistry& types, const std::filesystem::path& assetsDir,
                        const std::vector<CodePhrase>& code, const std::vector<TextLine>& lines) {
  CheckReport report;
  SceneManager scenes(types, assetsDir);
  AssetLibrary& assets = scenes.assets();
  Uses used;
  // Counts the file before loading it, so a file that fails still shows in the total. The first
  // LoadError ends that file's check, giving at most one error per call; other exception types
  // pass through.
  auto attempt = [&](auto&& load) {
    ++report.files;
    try {
      load();
    } catch (const LoadError& e) {
      report.errors.push_back(e.what());
    }
  };

  attempt([&] {
    // The game starts from the build list: data without one, or with an empty one, is no game.
    const std::string shown = (assetsDir.filename() / "scenes" / "build.json").generic_string();
    std::error_code ec;
    if (!std::filesystem::exists(assetsDir / "scenes" / "build.json", ec)) {
      throw LoadError(shown, "", "file not found: the build list names the scenes in build order");
    }
    scenes.readBuildList();
    if (scenes.buildList().empty()) throw LoadError(shown, "/scenes", "the build list is empty");
  });
  // Shortens a path to its last three parts: "data/assets/scenes/Menu.json" under "data/assets" is
  // shown as "assets/scenes/Menu.json".
  const auto display = [&](const std::filesystem::path& p) {
    return (assetsDir.filename() / p.parent_path().filename() / p.filename()).generic_string();
  };
  for (const auto& path : jsonFiles(assetsDir / "templates")) {
    attempt([&] {
      const std::string name = path.stem().string();
      if (!AssetLibrary::isSafeName(name)) {
        throw LoadError(display(path), "", "a template's file name must be a plain name");
      }
      used.file = display(path);
      collect(assets.getTemplate(name)->root(), used);
    });
  }
  std::set<std::string> sceneFiles;
  for (const auto& path : jsonFiles(assetsDir / "scenes")) {
    const std::string name = path.stem().string();
    // The build list lives in the scenes folder but is not a scene, and was read above.
    if (name == "build") continue;
    // Recorded before loading, so a scene that exists but is broken reports its own error and not
    // also "no scene file" from the build list check below.
    sceneFiles.insert(name);
    attempt([&] {
      if (!AssetLibrary::isSafeName(name)) {
        throw LoadError(display(path), "", "a scene's file name must be a plain name");
      }
      const auto scene = assets.loadScene(name);
      used.file = display(path);
      for (const auto& root : scene->roots) collect(root, used);
    });
  }
  // The index goes into the message as a JSON path: if the third entry has no file, the error
  // points at /scenes/2.
  for (std::size_t i = 0; i < scenes.buildList().size(); ++i) {
    const std::string& name = scenes.buildList()[i];
    if (!sceneFiles.count(name)) {
      report.errors.push_back((assetsDir.filename() / "scenes" / "build.json").generic_string() +
                              ": /scenes/" + std::to_string(i) + ": no scene file \"" + name +
                              ".json\"");
    }
  }
  // Empty font names were dropped in `collect`, so whatever arrives here was asked for explicitly.
  for (const auto& [font, where] : used.fonts) {
    if (font != "display") {
      report.errors.push_back(where + " names font \"" + font +
                              "\" (\"display\" for titles, or none for the body face)");
    }
  }
  // The styles file is optional; when absent it is neither an error nor counted.
  if (std::error_code ec; std::filesystem::exists(assetsDir / "styles.json", ec)) {
    attempt([&] { assets.style(""); });  // checks the whole file, used or not
  }
  {
    // The engine's own words beside the game's.
    std::vector<CodePhrase> phrases = code;
    std::vector<Phrase> engine{LandscapeCard::kTitle, LandscapeCard::kHint};
    engine.insert(engine.end(), std::begin(AdvertOverlay::kPhrases),
                  std::end(AdvertOverlay::kPhrases));
    for (const Phrase& p : engine) phrases.push_back({std::string(p.key), std::string(p.english)});
    // Needs the complete set of scene names, so it follows the scene loop. Phrases missing from
    // the English table go to `unsaid`, which fails the run only in strict mode.
    report.files += checkTexts(types, assets, {sceneFiles.begin(), sceneFiles.end()}, phrases,
                               lines, report.errors, report.unsaid);
  }
  report.files += checkSounds(assetsDir, report.errors);
  // Also optional. It has its own try block because this loader reports trouble as
  // AdvertConfigError, while `attempt` handles LoadError.
  if (const auto units = assetsDir / kAdvertUnitsFile; std::filesystem::exists(units)) {
    ++report.files;
    try {
      loadAdvertUnits(units);
    } catch (const AdvertConfigError& e) {
      report.errors.push_back(e.what());
    }
  }
  AudioClips clips(assetsDir);
  // Clips are stored without a place, so a missing clip is reported once however many audio
  // sources play it.
  for (const auto& clip : used.clips) {
    if (!clips.has(clip)) {
      report.errors.push_back("an audio source plays \"" + clip + "\", which is not in " +
                              (assetsDir.filename() / "sounds").generic_string());
    }
  }
  report.files += checkModels(assetsDir, report.errors);
  {
    std::vector<std::string> ignored;  // reported above
    const ModelLibrary models = ModelLibrary::load(assetsDir, ignored);
    for (const auto& [model, where] : used.models) {
      // The lookup gives an index, negative when there is no such model, so 0 counts as found.
      if (models.find(model) < 0) {
        report.errors.push_back(where + " names model \"" + model + "\", which is not in " +
                                (assetsDir.filename() / "models").generic_string());
      }
    }
    for (const auto& [kind, where] : used.kinds) {
      if (!Shape::isKind(kind)) {
        report.errors.push_back(where + " has kind \"" + kind +
                                "\" (box, sphere, cylinder, cone or plane)");
      }
    }
  }
  report.files += checkIcons(assetsDir, report.errors);
  {
    std::vector<std::string> ignored;  // reported above
    const IconLibrary icons = IconLibrary::load(assetsDir, ignored);
    for (const auto& [icon, where] : used.icons) {
      if (!icons.find(icon)) {
        report.errors.push_back(where + " names icon \"" + icon + "\", which is not in " +
                                (assetsDir.filename() / "icons").generic_string());
      }
    }
  }
  // `used.types` holds component types of all categories, so the filter limits the count to
  // behaviours. With 12 registered and 2 unused, the tool's summary says 10 of 12. A scene that
  // failed to load contributed no types, so a behaviour used only there is listed as unused too.
  for (const auto& type : types.all()) {
    if (type->category() != TypeCategory::Behaviour) continue;
    ++report.behaviours;
    if (!used.types.count(type->name())) {
      report.unused.push_back("behaviour type \"" + type->name() +
                              "\" is registered but no shipped scene or template uses it");
    }
  }
  return report;
}

}  // namespace bs
