#include "game/stage/Stages.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/World.h"
#include "engine/data/Assets.h"

namespace bs::game {
namespace {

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

}  // namespace bs::game
