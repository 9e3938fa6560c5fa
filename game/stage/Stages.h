#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs {
class World;
}

namespace bs::game {

// Which scenes are the game's stages, and their numbers: the build list
// (assets/scenes/build.json) names them under "stages", stage 1 first, beside the scenes' build
// order. Everything that asks whether a scene is a stage, or which stage it is, asks this; a new
// stage is a scene and its place in that list.
class Stages {
 public:
  Stages() = default;
  explicit Stages(std::vector<std::string> scenes) : scenes_(std::move(scenes)) {}

  // The stages of the data in `assetsDir`, read once per folder; none when the build list names
  // none (or there is no build list). Throws LoadError for a list that is not a list of scene
  // names.
  static const Stages& of(const std::filesystem::path& assetsDir);
  static const Stages& of(const World& world);

  // The stage number (1 for the first) of a scene, or none for a scene that is no stage.
  std::optional<int> number(std::string_view scene) const;
  // The scene of a stage number, or none.
  std::optional<std::string> scene(int number) const;
  const std::vector<std::string>& scenes() const { return scenes_; }

 private:
  std::vector<std::string> scenes_;
};

}  // namespace bs::game
