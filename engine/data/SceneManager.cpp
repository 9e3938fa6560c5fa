/*
 * Turns scene names, build indexes and inline JSON into compiled scenes, and swaps them into the
 * world in two steps. A load compiles its scene through the asset library at once, in either mode,
 * and leaves it in a single pending slot; the end-of-frame call empties that slot once its frame
 * has come. The build list must be read before loads by name or index, since until then it is
 * empty and they all fail. Load errors end in the log, leaving the current scene and any earlier
 * pending one untouched.
 */
#include "engine/data/SceneManager.h"

#include <stdexcept>
#include <unordered_set>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/services/Log.h"

namespace bs {

SceneManager::SceneManager(const TypeRegistry& types, std::filesystem::path assetsDir)
    : assets_(std::make_unique<AssetLibrary>(types, std::move(assetsDir))) {}

// Defined here because destroying the unique_ptr needs the complete AssetLibrary, which the header
// only forward-declares.
SceneManager::~SceneManager() = default;

SceneManager& installScenes(World& world) {
  return world.addSystem<SceneManager>(world.types(), world.assetsDir());
}

SceneManager& scenes(World& world) {
  SceneManager* manager = world.system<SceneManager>();
  if (!manager) throw std::logic_error("this world has no scene manager: installScenes() first");
  return *manager;
}

AssetLibrary& assets(World& world) { return scenes(world).assets(); }

void SceneManager::readBuildList() {
  // Cleared first, so a missing or bad file leaves an empty list, not the previous one.
  buildList_.clear();
  const auto path = assets_->dir() / "scenes" / "build.json";
  std::error_code ec;
  if (assets_->dir().empty() || !std::filesystem::exists(path, ec)) return;
  const std::string shown = (assets_->dir().filename() / "scenes" / "build.json").generic_string();
  buildList_ = parseBuildList(AssetLibrary::readJson(path, shown), shown);
}

std::vector<std::string> SceneManager::parseBuildList(const Json& j, const std::string& shown) {
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    throw LoadError(shown, "", "expected {\"scenes\": [names in build order]}");
  }
  std::vector<std::string> list;
  std::unordered_set<std::string> listed;
  for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
    const Json& name = j["scenes"][i];
    const std::string jp = "/scenes/" + std::to_string(i);
    if (!name.is_string() || !AssetLibrary::isSafeName(name.get<std::string>())) {
      throw LoadError(shown, jp, "expected a scene name");
    }
    // A repeated name would be unreachable by name, as indexOf returns the first match.
    if (!listed.insert(name.get<std::string>()).second) throw LoadError(shown, jp, "listed twice");
    list.push_back(name.get<std::string>());
  }
  return list;
}

int SceneManager::indexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool SceneManager::load(World& world, std::string_view name, Mode mode) {
  const int index = indexOf(name);
  if (index < 0) {
    world.log().error("Scene \"" + std::string(name) +
                      "\" cannot be loaded: it is not in the build list");
    return false;
  }
  return load(world, index, mode);
}

bool SceneManager::load(World& world, int buildIndex, Mode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    world.log().error("Scene " + std::to_string(buildIndex) +
                      " cannot be loaded: the build list has " + std::to_string(buildList_.size()) +
                      " scenes");
    return false;
  }
  const std::string& name = buildList_[static_cast<std::size_t>(buildIndex)];
  try {
    // A LoadError leaves before request() runs; other exception types pass through to the caller.
    return request(world, assets_->loadScene(name), buildIndex, mode);
  } catch (const LoadError& e) {
    world.log().error("Scene \"" + name + "\" cannot be loaded: " + e.what());
    return false;
  }
}

bool SceneManager::loadInline(World& world, const Json& scene, const std::string& file) {
  try {
    std::string name = "inline";
    if (scene.is_object() && scene.contains("name") && scene["name"].is_string()) {
      name = scene["name"].get<std::string>();
    }
    auto desc = assets_->compileScene(scene, name, file);
    // Inline scenes need not be in the build list: an unlisted name simply carries index -1.
    return request(world, std::move(desc), indexOf(name), Mode::Now);
  } catch (const LoadError& e) {
    world.log().error(std::string("Scene cannot be loaded: ") + e.what());
    return false;
  }
}

bool SceneManager::request(World& world, std::shared_ptr<const SceneDesc> scene, int buildIndex,
                           Mode mode) {
  // The last request wins, whatever its mode: it overwrites a scene still waiting.
  pending_ = std::move(scene);
  pendingIndex_ = buildIndex;
  const std::uint64_t frame = world.time().frameCount();
  // Requested in frame 10, Now is due at the end of frame 10 and Background at the end of frame
  // 11.
  readyFrame_ = mode == Mode::Now ? frame : frame + 1;
  return true;
}

void SceneManager::applyPending(World& world) {
  if (!pending_ || world.time().frameCount() < readyFrame_) return;
  // The slot is emptied before building, so a load requested while the new trees are made stays
  // pending instead of being wiped.
  auto scene = std::move(pending_);
  pending_.reset();
  world.replaceScene(buildTrees(world, scene->roots, true), scene->name, pendingIndex_);
}

}  // namespace bs
