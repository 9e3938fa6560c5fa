// The busiest shipped stage, shared by the benches: each stage is played for kSettleSeconds as a
// player would start it (the general cannon chosen in the shop, the shot button tapped twice a
// second) and the one with the most shapes on screen is kept.
#pragma once

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/Engine.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"

namespace bs::bench {

inline constexpr double kDt = 1.0 / 60;
inline constexpr double kSettleSeconds = 30;
inline constexpr glm::vec2 kScreen{1280, 720};

struct Stage {
  TypeRegistry types;
  std::unique_ptr<World> world;
  std::string scene;

  explicit Stage(const std::string& name) : scene(name) {
    registerShippedTypes(types);
    game::resetGameStatics();
    WorldOptions o;
    o.assetsDir = BROADSIDE_ASSETS_DIR;
    o.seed = 11;
    world = makeWorld(types, o);
    scenes(*world).load(*world, name);
    UiSystem& ui = *world->system<UiSystem>();
    auto tap = [&](const char* button) {
      if (Object* o = world->findByName(button)) ui.click(*o);
      world->frame(kDt);
    };
    for (int i = 0; i < 60; ++i) world->frame(kDt);
    tap("Cannon_General_Button");
    tap("Return_Button");
    for (int i = 0; i < static_cast<int>(kSettleSeconds / kDt); ++i) {
      if (i % 30 == 0) {
        if (Object* fire = world->findByName("Shot_Button")) ui.click(*fire);
      }
      world->frame(kDt);
    }
  }
};

inline std::size_t shapesOnScreen(World& world) {
  DrawListBuilder builder(nullptr);
  return builder.build(world, kScreen, world.quality().presets().back()).shapeCount;
}

inline Stage& busiestStage() {
  static std::unique_ptr<Stage> busiest = [] {
    std::unique_ptr<Stage> best;
    std::size_t most = 0;
    TypeRegistry types;
    registerShippedTypes(types);
    World probe(types, {BROADSIDE_ASSETS_DIR, {}, 1});
    installScenes(probe).readBuildList();
    // Stages are the scenes named by their build index, from 2 on.
    for (int i = 2; i < static_cast<int>(scenes(probe).buildList().size()); ++i) {
      const std::string name = scenes(probe).buildList()[static_cast<std::size_t>(i)];
      if (name != std::to_string(i)) continue;
      auto stage = std::make_unique<Stage>(name);
      const std::size_t shapes = shapesOnScreen(*stage->world);
      std::cerr << "stage scene \"" << name << "\": " << stage->world->objectCount() << " objects, "
                << shapes << " shapes after " << kSettleSeconds << " s\n";
      if (!best || shapes > most) {
        most = shapes;
        best = std::move(stage);
      }
    }
    if (!best) {
      std::cerr << "no stage scenes in the build list\n";
      std::exit(1);
    }
    std::cerr << "benchmarking stage scene \"" << best->scene << "\"\n";
    return best;
  }();
  return *busiest;
}

}  // namespace bs::bench
