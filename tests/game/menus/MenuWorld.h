#pragma once

// A headless game world on the menus' own build list: "TQD_MainMenu", "TQD_PanelStages" and the
// stage scenes "2", "3", "4", so that scene flow can be followed from scene to scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/UiSystem.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {

class MenuWorld : public GameWorld {
 protected:
  MenuWorld() : GameWorld(BROADSIDE_TEST_FIXTURES "/game/menus/assets") {}

  // Loads a scene of the build list and runs the frame that puts it in place.
  void enter(const std::string& scene) {
    ASSERT_TRUE(scenes(*world).load(*world, scene)) << lastLogLine();
    frame();
    ASSERT_EQ(world->sceneName(), scene);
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
};

}  // namespace bs::test
