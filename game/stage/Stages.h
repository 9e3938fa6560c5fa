#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs {
class TypeRegistry;
class World;
}  // namespace bs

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

  // What is wrong with the stages of the data in `assetsDir`, each naming its file and place:
  // a stage that is not in the build list's "scenes", a scene named twice, and a `Stage_No`
  // that disagrees (a stage scene's number, which its completion and its boss record as the
  // progress, must be its place in the list; a stage button's scene name must be a stage's).
  // Empty when all is well, or when the build list names no stages.
  static std::vector<std::string> check(const TypeRegistry& types,
                                        const std::filesystem::path& assetsDir);

 private:
  std::vector<std::string> scenes_;
};

}  // namespace bs::game
