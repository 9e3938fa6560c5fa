// Events bound in data call public operations of behaviours with the argument the data gives.
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"

namespace {
using namespace bs;

// Loads a scene whose Button carries a list of bindings, invokes them and looks at what Shop
// recorded. Caller holds the list as a reflected field and runs it in order from fire(), while
// Target offers its operations by name through reflect() and adds a line to calls whenever one
// runs. The fixture's load() builds the scene around the given bindings and runs a frame, after
// which the objects can be found by name. Bad bindings are refused earlier, when the scene is
// compiled.
struct Caller : Behaviour {
  Bindings onEvent;
  template <class R>
  static void reflect(R& r) {
    r.field("onEvent", &Caller::onEvent);
  }
  void fire() {
    for (const Binding& b : onEvent) b.invoke();
  }
};

struct Target : Behaviour {
  // One line for each call, in call order; the test compares the whole vector, so a missing, extra
  // or reordered call fails it.
  std::vector<std::string> calls;
  template <class R>
  static void reflect(R& r) {
    r.op("Go", &Target::Go)
        .op("Count", &Target::Count)
        .op("Scale", &Target::Scale)
        .op("Load", &Target::Load)
        .op("Show", &Target::Show);
  }
  void Go() { calls.push_back("Go"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // std::to_string writes six decimals, so 0.5 is recorded as "Scale 0.500000".
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void Load(std::string s) { calls.push_back("Load " + s); }
  // A null argument in the data arrives as a null pointer and is recorded as "Show none".
  void Show(Object* o) { calls.push_back(std::string("Show ") + (o ? o->name() : "none")); }
};

class BindingsTest : public ::testing::Test {
 protected:
  BindingsTest() {
    types.add<Caller>("Caller");
    types.add<Target>("Target");
    installScenes(world);
  }
  bool load(const Json& bindings) {
    // Panel is inactive on purpose: the Show binding must find it all the same.
    const Json scene = {
        {"objects",
         {{{"name", "Button"}, {"components", {{"Caller", {{"onEvent", bindings}}}}}},
          {{"name", "Shop"}, {"components", {{"Target", Json::object()}}}},
          {{"name", "Panel"}, {"active", false}}}}};
    const bool ok = scenes(world).loadInline(world, scene, "hud.json");
    // The loaded scene takes effect at the end of a frame, so findByName would not see Button or
    // Shop before this.
    world.frame(1.0 / 60);
    return ok;
  }
  TypeRegistry types;
  World world{types};
};

TEST_F(BindingsTest, CallsEachBoundOperationWithItsArgument) {
  // The argument's kind follows the operation: the number 3 reaches Count as an int, while the
  // string "3" stays text for Load.
  ASSERT_TRUE(load({{{"object", "Shop"}, {"type", "Target"}, {"op", "Go"}},
                    {{"object", "Shop"}, {"type", "Target"}, {"op", "Count"}, {"arg", 3}},
                    {{"object", "Shop"}, {"type", "Target"}, {"op", "Scale"}, {"arg", 0.5}},
                    {{"object", "Shop"}, {"type", "Target"}, {"op", "Load"}, {"arg", "3"}},
                    {{"object", "Shop"}, {"type", "Target"}, {"op", "Show"}, {"arg", "Panel"}},
                    {{"object", "Shop"}, {"type", "Target"}, {"op", "Show"}, {"arg", nullptr}}}));
  world.findByName("Button")->get<Caller>()->fire();
  EXPECT_EQ(world.findByName("Shop")->get<Target>()->calls,
            (std::vector<std::string>{"Go", "Count 3", "Scale 0.500000", "Load 3", "Show Panel",
                                      "Show none"}));
}

TEST_F(BindingsTest, BadBindingsFailWithTheirPath) {
  struct Case {
    Json binding;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{"object", "Nowhere"}, {"type", "Target"}, {"op", "Go"}},
       "/objects/0/components/Caller/onEvent/0/object: no object \"Nowhere\""},
      {{{"object", "Panel"}, {"type", "Target"}, {"op", "Go"}},
       "/objects/0/components/Caller/onEvent/0/object: object \"Panel\" has no \"Target\""},
      {{{"object", "Shop"}, {"type", "Nothing"}, {"op", "Go"}},
       "/objects/0/components/Caller/onEvent/0/type: unknown component type"},
      {{{"object", "Shop"}, {"type", "Target"}, {"op", "Fly"}},
       "/objects/0/components/Caller/onEvent/0/op: \"Target\" has no operation \"Fly\""},
      {{{"object", "Shop"}, {"type", "Target"}, {"op", "Count"}, {"arg", "x"}},
       "/objects/0/components/Caller/onEvent/0/arg: \"Count\" takes a int"},
      {{{"object", "Shop"}, {"type", "Target"}, {"op", "Go"}, {"when", 1}},
       "/objects/0/components/Caller/onEvent: unknown key \"when\" in a binding"},
  };
  for (const Case& c : cases) {
    const Json scene = {
        {"objects",
         {{{"name", "Button"}, {"components", {{"Caller", {{"onEvent", {c.binding}}}}}}},
          {{"name", "Shop"}, {"components", {{"Target", Json::object()}}}},
          {{"name", "Panel"}}}}};
    try {
      // Compiles directly instead of going through load(), so that the LoadError itself reaches
      // the test rather than a bool.
      assets(world).compileScene(scene, "hud", "hud.json");
      ADD_FAILURE() << "loaded: " << c.binding.dump();
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("hud.json: " + c.message), std::string::npos)
          << e.what();
    }
  }
}

TEST_F(BindingsTest, ABindingToADestroyedObjectDoesNothing) {
  ASSERT_TRUE(load({{{"object", "Shop"}, {"type", "Target"}, {"op", "Go"}}}));
  // Taken before Shop is destroyed; Button stays, so the pointer is still good when fire() is
  // called.
  Caller* caller = world.findByName("Button")->get<Caller>();
  world.destroy(*world.findByName("Shop"));
  world.frame(1.0 / 60);
  caller->fire();  // must not touch the destroyed target
  // The binding keeps its place in the list, as at() would throw otherwise; only its object reads
  // as null.
  EXPECT_EQ(caller->onEvent.at(0).object.get(), nullptr);
}

}  // namespace
