#pragma once

// A headless game world on the menus' own build list: "TQD_MainMenu", "TQD_PanelStages" and the
// stage scenes "2", "3", "4", so that scene flow can be followed from scene to scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "engine/Engine.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"

namespace bs::test {

class MenuWorld : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  MenuWorld() {
    registerShippedTypes(types);
    game::resetGameStatics();
    WorldOptions options;
    options.assetsDir = BROADSIDE_TEST_FIXTURES "/game/menus/assets";
    options.seed = 7;
    world = std::make_unique<World>(types, options);
    installEngineSystems(*world);
    world->scenes().readBuildList();
  }
  ~MenuWorld() override {
    world.reset();
    game::resetGameStatics();
  }

  // Loads a scene of the build list and runs the frame that puts it in place.
  void enter(const std::string& scene) {
    ASSERT_TRUE(world->scenes().load(*world, scene)) << lastLogLine();
    frame();
    ASSERT_EQ(world->sceneName(), scene);
  }
  void frame() { world->frame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

  // The first object at that path, or else of that name, active or not.
  Object& named(const std::string& name) {
    Object* o = world->findPath(name);
    if (!o) o = world->findByName(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  // Adds a registered behaviour to an object of the scene; its creation hook runs at once.
  Component& addBehaviour(Object& object, const std::string& typeName) {
    const TypeInfo* type = types.find(typeName);
    if (!type) throw std::runtime_error("no type " + typeName);
    return object.addComponent(type->create(), type);
  }
  // Calls a public operation by its reflected name, as a button's binding does.
  void call(Component& component, const std::string& op, const OpArg& arg = {}) {
    const OpInfo* info = component.type()->operation(op);
    if (!info) throw std::runtime_error("no operation " + op);
    info->invoke(component, arg);
  }
  void click(const std::string& button) {
    ASSERT_TRUE(world->system<UiSystem>()->click(named(button))) << button;
    frame();
  }

  std::size_t errorCount() const {
    std::size_t n = 0;
    for (const LogEntry& e : world->log().entries()) n += e.level == LogLevel::Error;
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
