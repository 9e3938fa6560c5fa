#pragma once

// A headless game world for tests: every shipped type registered, the engine's systems
// installed, the game's process-wide values fresh, and helpers to load scenes and run frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "game/Game.h"

namespace bs::test {

class GameWorld : public ::testing::Test {
 protected:
  // `assetsDir`: the shipped templates, sounds and build list by default; a fixture's own folder
  // for tests that follow scenes of their own.
  explicit GameWorld(const char* assetsDir = BROADSIDE_ASSETS_DIR) {
    registerShippedTypes(types);
    game::resetGameStatics();
    WorldOptions options;
    options.assetsDir = assetsDir;
    options.seed = 7;
    world = makeWorld(types, options);
  }
  ~GameWorld() override {
    world.reset();
    game::resetGameStatics();
  }

  // Loads a scene given as JSON and runs one frame, so that it is in place; fails the test on
  // bad data.
  void load(const Json& scene) {
    ASSERT_TRUE(scenes(*world).loadInline(*world, scene, "test-scene.json")) << lastLogLine();
    frame();
  }
  // A template given as JSON, under a name scenes can use.
  void defineTemplate(const std::string& name, const Json& root) {
    assets(*world).compileTemplate(root, name, name + ".json");
  }
  static constexpr double kFrame = 1.0 / 60;  // the frame the helpers run by default

  void frame(double dt = kFrame) { world->frame(dt); }
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world->frame(dt);
  }
  void seconds(double s, double dt = kFrame) { frames(static_cast<int>(s / dt + 0.5), dt); }
  Object& named(const std::string& name) {
    Object* o = world->findPath(name);
    if (!o) o = world->findByName(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  // Objects of that name in the scene, active or not.
  int count(const std::string& name) const {
    int n = 0;
    world->visit([&](Object& o) {
      n += o.name() == name;
      return false;
    });
    return n;
  }
  std::string lastLogLine() const {
    const auto& entries = world->log().entries();
    return entries.empty() ? "" : entries.back().text;
  }

  TypeRegistry types;
  std::unique_ptr<World> world;
};

}  // namespace bs::test
