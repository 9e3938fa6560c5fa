#pragma once

// The busiest shipped stage, for the benches of the frame's CPU side (draw_bench, and the web
// build's bench in the page): each stage is played for kSettleSeconds as a player would start
// it (the general cannon chosen in the shop, the shot button tapped twice a second) and the one
// with the most shapes on screen is taken.
#include <filesystem>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace bs::bench {

inline constexpr double kDt = 1.0 / 60;
inline constexpr double kSettleSeconds = 30;
inline constexpr glm::vec2 kScreen{1280, 720};

// A stage scene played for kSettleSeconds from its start, seed 11.
struct SettledStage {
  TypeRegistry types;
  std::unique_ptr<World> world;
  std::string scene;

  SettledStage(const std::filesystem::path& assets, const std::string& name);
};

// Settles every stage of the build list, says on `log` what each holds, and keeps the one with
// the most shapes on screen; null when the build list has no stage. With BROADSIDE_BENCH_STAGE
// set in the environment, only the stage scene it names is settled and kept.
std::unique_ptr<SettledStage> busiestStage(const std::filesystem::path& assets, std::ostream& log);

}  // namespace bs::bench
