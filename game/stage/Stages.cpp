/*
 * Reads the ordered stage list from the data folder's build list and turns scene names into stage
 * numbers and back. Both forms of of() lead to one cache, filled on first use per folder, and
 * number() and scene() answer by position in the cached list. check() goes further: it loads the
 * scenes of the build list, gathers the Stage_No values their objects carry and compares them with
 * that list, collecting messages rather than stopping at the first mismatch.
 */
#include "game/stage/Stages.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"

namespace bs::game {
namespace {

// A missing file or a missing "stages" key gives an empty list, while a "stages" of the wrong
// shape throws with the place of the fault: a number as the third entry is reported at /stages/2.
Stages read(const std::filesystem::path& assetsDir) {
  const std::filesystem::path path = assetsDir / "scenes" / "build.json";
  std::error_code ec;
  if (assetsDir.empty() || !std::filesystem::exists(path, ec)) return {};
  const std::string shown = (assetsDir.filename() / "scenes" / "build.json").generic_string();
  const Json list = AssetLibrary::readJson(path, shown);
  if (!list.is_object() || !list.contains("stages")) return {};
  const Json& stages = list["stages"];
  if (!stages.is_array()) throw LoadError(shown, "/stages", "expected a list of scene names");
  std::vector<std::string> scenes;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    if (!stages[i].is_string()) {
      throw LoadError(shown, "/stages/" + std::to_string(i), "expected a scene name");
    }
    scenes.push_back(stages[i].get<std::string>());
  }
  return Stages(std::move(scenes));
}

}  // namespace

const Stages& Stages::of(const std::filesystem::path& assetsDir) {
  // Data folders do not change while the game runs; a test may use several.
  static std::mutex mutex;
  static std::map<std::filesystem::path, Stages> read_;
  const std::lock_guard lock(mutex);
  auto found = read_.find(assetsDir);
  // The lock is held through the read, so two threads cannot both load a folder. If read() throws,
  // nothing is stored and the next call tries again. Later insertions leave map entries where they
  // are, so the returned reference stays valid.
  if (found == read_.end()) found = read_.emplace(assetsDir, read(assetsDir)).first;
  return found->second;
}

const Stages& Stages::of(const World& world) { return of(world.assetsDir()); }

std::optional<int> Stages::number(std::string_view scene) const {
  const auto found = std::find(scenes_.begin(), scenes_.end(), scene);
  if (found == scenes_.end()) return std::nullopt;
  return static_cast<int>(found - scenes_.begin()) + 1;
}

std::optional<std::string> Stages::scene(int number) const {
  if (number < 1 || number > static_cast<int>(scenes_.size())) return std::nullopt;
  return scenes_[static_cast<std::size_t>(number) - 1];
}

namespace {

constexpr const char* kStageNumberField = "Stage_No";

// Every Stage_No a scene's objects carry: a number (a stage's own) or a scene name (a stage
// button's), with the object that carries it.
struct StageNumberUse {
  std::string object;
  std::string type;
  std::optional<Json> value;  // none: left at the behaviour's default
};

void stageNumbersIn(const ObjectDesc& d, std::vector<StageNumberUse>& out) {
  for (const ComponentDesc& c : d.components) {
    for (const FieldInfo& field : c.type->fields()) {
      if (field.name != kStageNumberField) continue;
      StageNumberUse use{d.name, c.type->name(), std::nullopt};
      for (const FieldValue& v : c.values) {
        // Values are matched to the field by its descriptor's address; when none matches, the
        // value stays empty, which check() tells apart from a written one.
        if (v.field == &field) use.value = v.value;
      }
      out.push_back(std::move(use));
    }
  }
  for (const ObjectDesc& child : d.children) stageNumbersIn(child, out);
}

}  // namespace

std::vector<std::string> Stages::check(const TypeRegistry& types,
                                       const std::filesystem::path& assetsDir) {
  std::vector<std::string> errors;
  const std::string list = (assetsDir.filename() / "scenes" / "build.json").generic_string();
  SceneManager manager(types, assetsDir);
  const Stages* stages = nullptr;
  try {
    manager.readBuildList();
    stages = &of(assetsDir);
  } catch (const LoadError& e) {
    errors.push_back(e.what());  // the build list's own check says the same for "scenes"
    return errors;
  }
  const std::vector<std::string>& built = manager.buildList();
  for (std::size_t i = 0; i < stages->scenes().size(); ++i) {
    const std::string& scene = stages->scenes()[i];
    const std::string at = list + ": /stages/" + std::to_string(i) + ": ";
    if (std::find(built.begin(), built.end(), scene) == built.end()) {
      errors.push_back(at + "\"" + scene + "\" is not in the build list's scenes");
    } else if (const int first = *stages->number(scene); first != static_cast<int>(i) + 1) {
      // number() finds the first place of a name, so a repeat shows up as a mismatch: with A, B, A
      // the last entry, place 3, gets 1 and is reported as stage 1 already.
      errors.push_back(at + "\"" + scene + "\" is stage " + std::to_string(first) + " already");
    }
  }
  for (const std::string& scene : built) {
    std::shared_ptr<const SceneDesc> desc;
    try {
      desc = manager.assets().loadScene(scene);
    } catch (const LoadError&) {
      continue;  // the scene's own check reports it
    }
    std::vector<StageNumberUse> uses;
    for (const ObjectDesc& root : desc->roots) stageNumbersIn(root, uses);
    const std::optional<int> number = stages->number(scene);
    for (const StageNumberUse& use : uses) {
      const std::string where =
          (assetsDir.filename() / "scenes" / (scene + ".json")).generic_string() + ": the " +
          use.type + " on \"" + use.object + "\": ";
      if (use.value && use.value->is_string()) {
        const std::string named = use.value->get<std::string>();
        if (!stages->number(named))
          errors.push_back(where + "Stage_No \"" + named + "\" names no stage of " + list);
      } else if (number && (!use.value || *use.value != *number)) {
        // Reached only in scenes that are stages: a Stage_No of 3 in the list's second scene is
        // reported. An unset one is reported as well, even where the default would happen to
        // agree.
        errors.push_back(where + "Stage_No " + (use.value ? use.value->dump() : "left unset") +
                         ", but the scene is stage " + std::to_string(*number) + " in " + list);
      }
    }
  }
  return errors;
}

}  // namespace bs::game
