/*
 * Builds a world per stage, drives it through the shop by button clicks and plays it frame by
 * frame, so that stages can be compared by how much they draw. The constructor does all the
 * playing, so a SettledStage is ready to measure once made. busiestStage() reads the build list
 * through a separate world, settles the candidates one after another and hands the winner, still
 * loaded, to the caller.
 */
#include "apps/common/SettledStage.h"

#include <cstdlib>
#include <ostream>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/Engine.h"
#include "engine/adverts/AdvertOverlay.h"
#include "engine/data/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/services/Quality.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/stage/CharacterControl_Script.h"

namespace bs::settle {
namespace {

game::CharacterControl_Script* vesselOf(const World& world) {
  return world.findFirst<game::CharacterControl_Script>();
}

bool showing(const ObjectRef& panel) { return panel && panel->activeInScene(); }

}  // namespace

SettledStage::SettledStage(const std::filesystem::path& assets, const std::string& name)
    : scene(name) {
  registerShippedTypes(types);
  game::resetGameStatics();
  WorldOptions o;
  o.assetsDir = assets;
  o.seed = 11;
  world = makeWorld(types, o);
  scenes(*world).load(*world, name);
  UiSystem& ui = *world->system<UiSystem>();
  // A button that is not found is passed over, but the frame still runs, so each tap takes one
  // frame either way.
  auto tap = [&](const char* button) {
    if (Object* b = world->findByName(button)) ui.click(*b);
    world->frame(kDt);
  };
  // One second of frames before the vessel is looked up; its health is read here, ahead of play,
  // as the value frame() restores.
  for (int i = 0; i < 60; ++i) world->frame(kDt);
  vessel_ = vesselOf(*world);
  if (vessel_) health_ = vessel_->Heart;
  tap("Cannon_General_Button");
  tap("Return_Button");
  // 30 s at 1/60 s makes 1800 frames, with a click on frames 0, 30, 60 and so on.
  for (int i = 0; i < static_cast<int>(kSettleSeconds / kDt); ++i) {
    if (i % 30 == 0) {
      if (Object* fire = world->findByName("Shot_Button")) ui.click(*fire);
    }
    frame();
  }
}

void SettledStage::frame(double dt) {
  if (vessel_) vessel_->Heart = health_;
  world->frame(dt);
}

// The first reason found is returned. The vessel is tested first because the end panels are
// reached through it.
std::string SettledStage::notInPlay() const {
  const auto* vessel = vessel_.get();
  if (!vessel || !vessel->object().activeInScene()) return "no vessel on the water";
  if (world->time().timeScale() == 0) return "time stands still";
  if (showing(vessel->GameCompletedPanel)) return "the stage-completed panel is showing";
  if (showing(vessel->ReturnPlayPanel)) return "the game-over panel is showing";
  if (world->findByName(AdvertOverlay::kRootName)) return "an advert is showing";
  return {};
}

namespace {

std::size_t shapesOnScreen(World& world) {
  DrawListBuilder builder(nullptr);
  return builder.build(world, kScreen, world.quality().presets().back()).shapeCount;
}

}  // namespace

std::unique_ptr<SettledStage> busiestStage(const std::filesystem::path& assets, std::ostream& log) {
  std::unique_ptr<SettledStage> best;
  std::size_t most = 0;
  const char* only = std::getenv("BROADSIDE_BENCH_STAGE");
  TypeRegistry types;
  registerShippedTypes(types);
  World probe(types, {assets, {}, 1});
  installScenes(probe).readBuildList();
  // Stages are the scenes named by their build index, from 2 on.
  for (int i = 2; i < static_cast<int>(scenes(probe).buildList().size()); ++i) {
    const std::string name = scenes(probe).buildList()[static_cast<std::size_t>(i)];
    // The name must equal its own index: "3" at index 3 counts, "3" at index 5 does not.
    if (name != std::to_string(i) || (only && name != only)) continue;
    auto stage = std::make_unique<SettledStage>(assets, name);
    const std::size_t shapes = shapesOnScreen(*stage->world);
    log << "stage scene \"" << name << "\": " << stage->world->objectCount() << " objects, "
        << shapes << " shapes after " << kSettleSeconds << " s";
    if (const std::string why = stage->notInPlay(); !why.empty()) {
      log << ", not in play (" << why << "): left out\n";
      continue;
    }
    log << ", in play\n";
    // On a tie the earlier stage stays; a replaced one is destroyed with its world.
    if (!best || shapes > most) {
      most = shapes;
      best = std::move(stage);
    }
  }
  if (best) log << "benchmarking stage scene \"" << best->scene << "\"\n";
  return best;
}

}  // namespace bs::settle
