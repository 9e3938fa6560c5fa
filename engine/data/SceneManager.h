#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/System.h"

namespace bs {

class AssetLibrary;
struct SceneDesc;
class TypeRegistry;
class World;

// The build list and scene loads, over the asset library it owns. Scenes load only by a name or
// index in the build list (assets/scenes/build.json: {"scenes": ["TQD_MainMenu", ...]}). A load now
// replaces the scene at the end of the frame; a load in the background replaces it at the end of a
// later frame, when it is ready. A name or index not in the list, or a scene whose data is bad, is
// an error in the log and the current scene stays. In a world it is the system that applies a due
// load at the end of the frame, after the frame's destructions.
class SceneManager : public System {
 public:
  enum class Mode { Now, Background };

  SceneManager(const TypeRegistry& types, std::filesystem::path assetsDir);
  ~SceneManager() override;

  AssetLibrary& assets() { return *assets_; }

  // Reads the build list; a missing file means an empty list. Throws LoadError on a bad one.
  void readBuildList();
  // The scene names of a build list's JSON, in build order: plain names, each once. Throws
  // LoadError naming `shown` and the JSON path.
  static std::vector<std::string> parseBuildList(const Json& j, const std::string& shown);
  const std::vector<std::string>& buildList() const { return buildList_; }
  // Build index of a scene name, or -1.
  int indexOf(std::string_view name) const;

  // Each returns false, with an error in the log, when the scene cannot be loaded.
  bool load(World& world, std::string_view name, Mode mode = Mode::Now);
  bool load(World& world, int buildIndex, Mode mode = Mode::Now);
  // A scene given as data (test fixtures, the runner's inline scenes), loaded now.
  bool loadInline(World& world, const Json& scene, const std::string& file);

  bool pending() const { return pending_ != nullptr; }
  // Called at the end of every frame: replaces the scene when a load is due.
  void applyPending(World& world);
  void endOfFrame(World& world) override { applyPending(world); }

 private:
  bool request(World& world, std::shared_ptr<const SceneDesc> scene, int buildIndex, Mode mode);

  std::unique_ptr<AssetLibrary> assets_;  // held apart: its header brings the whole type registry
  std::vector<std::string> buildList_;
  std::shared_ptr<const SceneDesc> pending_;
  int pendingIndex_ = -1;
  std::uint64_t readyFrame_ = 0;  // the frame at whose end the pending scene goes in
};

// Adds a scene manager over the world's assets folder to the world; install it before the other
// systems, so that scene data can be read before they exist.
SceneManager& installScenes(World& world);
// The world's scene manager and its asset library; installScenes() must have run.
SceneManager& scenes(World& world);
AssetLibrary& assets(World& world);

}  // namespace bs
