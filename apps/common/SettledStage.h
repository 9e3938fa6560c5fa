#pragma once

// The busiest shipped stage in play, for the benches of the frame (draw_bench, gpu_bench, and
// the web build's bench in the page): each stage is played for kSettleSeconds as a player would
// start it (the general cannon chosen in the shop, the shot button tapped twice a second) and
// the one with the most shapes on screen is taken. The vessel is kept unbeatable while a bench
// plays it (its health put back before every frame), so that the stage is still being played
// when the timing starts: time running, no panel and no advert open.
#include <filesystem>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace bs::game {
class CharacterControl_Script;
}

namespace bs::settle {

inline constexpr double kDt = 1.0 / 60;
inline constexpr double kSettleSeconds = 30;
inline constexpr glm::vec2 kScreen{1280, 720};

// A stage scene played for kSettleSeconds from its start, seed 11.
struct SettledStage {
  TypeRegistry types;
  std::unique_ptr<World> world;
  std::string scene;

  SettledStage(const std::filesystem::path& assets, const std::string& name);

  // One frame of play with the vessel unbeatable: its health is put back first, so that no
  // blow ends the stage (the bar shows the blows of the frame before).
  void frame(double dt = kDt);
  // Empty while the stage is in play: time runs, the vessel is on the water, neither end panel
  // nor an advert is showing. Otherwise what stops it, for a bench to refuse to time.
  std::string notInPlay() const;

 private:
  ComponentRef<game::CharacterControl_Script> vessel_;
  float health_ = 0;  // the vessel's at the start
};

// Settles every stage of the build list, says on `log` what each holds, and keeps the one with
// the most shapes on screen; null when the build list has no stage. With BROADSIDE_BENCH_STAGE
// set in the environment, only the stage scene it names is settled and kept. A stage that is
// not in play after its settling is said so on `log` and not kept.
std::unique_ptr<SettledStage> busiestStage(const std::filesystem::path& assets, std::ostream& log);

}  // namespace bs::settle
