#pragma once

// A world with the user interface installed, a behaviour whose operations buttons can call, and
// builders for small screens. The canvas's reference resolution is the headless screen's, so
// canvas units are pixels unless a test changes the screen.

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"

namespace bs::test {

// Records every call of its public operations, with the argument.
class Gunnery : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("Fire", &Gunnery::Fire)
        .op("Cease", &Gunnery::Cease)
        .op("Buy", &Gunnery::Buy)
        .op("Hail", &Gunnery::Hail)
        .op("Elevate", &Gunnery::Elevate)
        .op("Target", &Gunnery::Target);
  }

  void Fire() { calls.push_back("Fire"); }
  void Cease() { calls.push_back("Cease"); }
  void Buy(int item) { calls.push_back("Buy " + std::to_string(item)); }
  void Hail(std::string words) { calls.push_back("Hail " + words); }
  void Elevate(float degrees) { calls.push_back("Elevate " + std::to_string(degrees)); }
  void Target(Object* o) { calls.push_back("Target " + (o ? o->name() : std::string("none"))); }

  std::vector<std::string> calls;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    registerUiTypes(types);
    types.add<Gunnery>("Gunnery");
    installScenes(world);
    installUi(world);
  }

  UiSystem& ui() { return *world.system<UiSystem>(); }
  void frame() { world.frame(1.0 / 60); }

  // A canvas one unit per pixel on the headless screen.
  Object& canvas(const std::string& name = "HUD") {
    Object& o = world.createObject(name);
    o.add<Canvas>().setReferenceResolution(1280, 720);
    return o;
  }
  // An object whose Rect is `size` big, centred at `center` of its parent's bottom-left corner.
  Object& box(Object& parent, const std::string& name, glm::vec2 center, glm::vec2 size) {
    Object& o = world.createObject(name, &parent);
    Rect& r = o.add<Rect>();
    r.setAnchors({0, 0}, {0, 0});
    r.setPosition(center);
    r.setSize(size.x, size.y);
    return o;
  }
  // Loads a scene written as JSON; fails the test when it does not load.
  void load(const std::string& json) {
    ASSERT_TRUE(scenes(world).loadInline(world, Json::parse(json), "ui-test.json"));
    frame();  // the load takes effect at the end of a frame
  }
  Object& find(const std::string& path) {
    Object* o = world.findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // A pointer tap at a position, routed by the next frame.
  void tap(int pointer, glm::vec2 at) {
    ui().pointerDown(pointer, at);
    ui().pointerUp(pointer, at);
    frame();
  }

  TypeRegistry types;
  World world{types};
};

}  // namespace bs::test
