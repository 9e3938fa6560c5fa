// Templates: copies placed in the scene, references that stay inside each copy, and templates
// nested in scenes and in other templates with overrides.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "support/Armament.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

// The same turret as tests/fixtures/assets/templates/Turret.json.
constexpr const char* kTurret = R"({
  "tag": "Turret",
  "components": {"Aim": {"target": "Barrel", "gun": "Barrel"}},
  "children": [
    {"name": "Barrel", "position": [0, 0.5, 1], "components": {"Gun": {"shells": 6}}}
  ]
})";

// Turns about the y axis; yaw(90) takes forward from +z to +x.
glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// The barrel a turret copy aims with, checked to be the copy's own.
const Gun* ownGun(const Object& turret) {
  const Aim* aim = turret.get<Aim>();
  const Object* barrel = turret.find("Barrel");
  // Null means that the object has no Aim or no child called Barrel, so callers can test the
  // result. The checks below must be EXPECT, since ASSERT can't be used in a function that returns
  // a value.
  if (!aim || !barrel) return nullptr;
  EXPECT_EQ(aim->target.get(), barrel) << turret.path();
  EXPECT_EQ(aim->gun.get(), barrel->get<Gun>()) << turret.path();
  return aim->gun.get();
}

// The registry is declared before the world built on it, so it also outlives that world.
class Templates : public ::testing::Test {
 protected:
  Templates() {
    addArmament(types);
    installScenes(world);
  }

  std::shared_ptr<const Prototype> compile(const char* json, const std::string& name) {
    // Compiling also registers the template under its name. That is why some tests drop the result
    // and then refer to "Turret" from a scene or from another template.
    return assets(world).compileTemplate(Json::parse(json), name, name + ".json");
  }
  bool loadScene(const char* json) {
    const bool ok = scenes(world).loadInline(world, Json::parse(json), "Battle.json");
    // The scene goes in at the end of this frame; before it, findPath would not see the new
    // objects.
    world.frame(kFrame);
    return ok;
  }

  TypeRegistry types;
  World world{types};
};

TEST_F(Templates, CopiesArePlacedNamedAndIndependent) {
  const auto turret = compile(kTurret, "Turret");
  Object& a = world.instantiate(*turret, {5, 0, 0}, yaw(90));
  Object& b = world.instantiate(*turret, {-5, 0, 0});

  EXPECT_EQ(a.name(), "Turret");
  EXPECT_EQ(a.tag(), "Turret");
  EXPECT_TRUE(near(a.position(), {5, 0, 0}));
  EXPECT_TRUE(sameRotation(a.rotation(), yaw(90)));
  // The barrel sits at (0, 0.5, 1) in the turret. Turned by 90 degrees that is (1, 0.5, 0), and
  // the copy's position adds 5 to x. Copy b isn't turned, so its barrel stays one unit ahead in z.
  EXPECT_TRUE(near(a.find("Barrel")->position(), {6, 0.5f, 0}));
  EXPECT_TRUE(near(b.find("Barrel")->position(), {-5, 0.5f, 1}));

  // Each copy's references point into that copy.
  Gun* gunA = const_cast<Gun*>(ownGun(a));
  const Gun* gunB = ownGun(b);
  ASSERT_NE(gunA, nullptr);
  ASSERT_NE(gunB, nullptr);
  EXPECT_NE(gunA, gunB);

  // Changing or destroying one copy leaves the others and the template alone.
  gunA->shells = 1;
  EXPECT_EQ(gunB->shells, 6);
  world.destroy(a);
  // Destruction is finished by the frame, so the count below needs it.
  world.frame(kFrame);
  EXPECT_EQ(ownGun(b), gunB);
  Object& c = world.instantiate(*turret, {0, 0, 0});
  EXPECT_EQ(ownGun(c)->shells, 6);
  // Copies b and c remain, each with a root and a barrel.
  EXPECT_EQ(world.objectCount(), 4u);
}

TEST_F(Templates, CopyUnderAParentKeepsItsWorldPlacement) {
  const auto turret = compile(kTurret, "Turret");
  Object& ship = world.createObject("Ship");
  ship.setPosition({10, 0, 0});
  ship.setEulerAngles({0, 90, 0});
  ship.setLocalScale({2, 2, 2});

  // Position and rotation are given in world space even with a parent. The ship is turned by 90
  // degrees and scaled by 2, so the copy's local position has to come out as (-2, 0, 0) to put it
  // at (10, 0, 4).
  Object& copy = world.instantiate(*turret, {10, 0, 4}, yaw(180), &ship);
  EXPECT_EQ(copy.parent(), &ship);
  EXPECT_EQ(world.findPath("Ship/Turret"), &copy);
  EXPECT_TRUE(near(copy.position(), {10, 0, 4}));
  EXPECT_TRUE(sameRotation(copy.rotation(), yaw(180)));
  EXPECT_TRUE(near(copy.forward(), {0, 0, -1}));

  // An empty template reference makes nothing.
  const std::size_t count = world.objectCount();
  // Instantiating from a TemplateRef gives a pointer, as the reference may be empty; instantiating
  // from a compiled template gives an object reference.
  EXPECT_EQ(world.instantiate(TemplateRef(), {0, 0, 0}), nullptr);
  EXPECT_EQ(world.objectCount(), count);
}

TEST_F(Templates, CreationHooksOfACopySeeItInPlace) {
  // The recorders keep using this log, so it and the registry are declared before the world and
  // outlive it.
  HookLog log;
  TypeRegistry recTypes;
  recTypes.add<Recorder>("Recorder", TypeCategory::Behaviour, [&log] {
    auto r = std::make_unique<Recorder>(log, "flare", kCreate | kActivate | kStart);
    r->react = [&log](Recorder& self, Hook h) {
      if (h != kCreate) return;
      const glm::vec3 p = self.object().position();
      // The casts cut off fractions, which is harmless only because the positions used below are
      // whole numbers.
      log.add("created at " + std::to_string(static_cast<int>(p.x)) + "," +
              std::to_string(static_cast<int>(p.y)) + "," + std::to_string(static_cast<int>(p.z)));
    };
    return r;
  });
  World w(recTypes);
  const auto flare = installScenes(w).assets().compileTemplate(
      Json::parse(R"({"components": {"Recorder": {}}})"), "Flare", "Flare.json");

  // No frame is run before the log is read: create and activate happen inside instantiate, after
  // the copy has been placed. Only start is left for the next frame.
  w.instantiate(*flare, {3, 4, 5});
  EXPECT_EQ(log.take(),
            (std::vector<std::string>{"flare:create", "created at 3,4,5", "flare:activate"}));

  // Under an inactive parent the copy waits for activation.
  Object& hold = w.createObject("Hold");
  hold.setActive(false);
  // The parent is already inactive here, so this copy gets no hook yet. The single start logged by
  // the frame belongs to the first flare.
  w.instantiate(*flare, {0, 0, 0}, glm::quat(1, 0, 0, 0), &hold);
  w.frame(kFrame);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"flare:start"}));
  // Activating the parent runs the postponed hooks at once, inside setActive, with create still
  // ahead of activate.
  hold.setActive(true);
  EXPECT_EQ(log.take(),
            (std::vector<std::string>{"flare:create", "created at 0,0,0", "flare:activate"}));
}

TEST_F(Templates, ReferencesReachTheRootAndDeepChildren) {
  // Paths in a template count from its root, not from the object that holds the reference. So "."
  // is the root, and "Yard" on the lamp means the lamp's own parent rather than a child of the
  // lamp.
  const auto mast = compile(R"({
    "components": {"Aim": {"target": ".", "gun": "Yard/Lamp"}},
    "children": [{"name": "Yard", "children": [
      {"name": "Lamp", "components": {"Gun": {}, "Aim": {"target": "Yard", "gun": null}}}
    ]}]
  })",
                            "Mast");
  // With two copies in the world, a reference that leaked into the other copy would fail the
  // comparisons.
  for (int i = 0; i < 2; ++i) {
    Object& copy = world.instantiate(*mast, {static_cast<float>(i), 0, 0});
    Object* yard = copy.find("Yard");
    Object* lamp = copy.find("Yard/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(copy.get<Aim>()->target.get(), &copy);
    EXPECT_EQ(copy.get<Aim>()->gun.get(), lamp->get<Gun>());
    EXPECT_EQ(lamp->get<Aim>()->target.get(), yard);
    EXPECT_FALSE(lamp->get<Aim>()->gun);
  }
}

TEST_F(Templates, NestedInASceneWithOverrides) {
  compile(kTurret, "Turret");
  // Two kinds of path meet here. Keys under "overrides" count from the root of the copy, with ""
  // for that root itself, while a reference such as "Ship/Stern" counts from the scene. Bow also
  // names Stern before the data has reached it, so references can point forward.
  ASSERT_TRUE(loadScene(R"({"objects": [
    {"name": "Ship", "children": [
      {"template": "Turret", "name": "Bow", "position": [0, 0, 5],
       "components": {"Aim": {"target": "Ship/Stern"}},
       "overrides": {"Barrel": {"components": {"Gun": {"shells": 2}}}},
       "children": [{"name": "Flag"}]},
      {"template": "Turret", "name": "Stern", "position": [0, 0, -5],
       "overrides": {"": {"tag": "Rear", "components": {"Aim": {"target": null}}},
                     "Barrel": {"active": false}}},
      {"template": "Turret"}
    ]}
  ]})"));

  Object* bow = world.findPath("Ship/Bow");
  Object* stern = world.findPath("Ship/Stern");
  Object* plain = world.findPath("Ship/Turret");
  ASSERT_TRUE(bow && stern && plain);
  // The ship stands at the origin, so z is 5 for Bow plus 1 for the barrel inside the turret.
  EXPECT_TRUE(near(bow->find("Barrel")->position(), {0, 0.5f, 6}));

  // Bow: its own aim target was replaced by a scene path; its gun still is its own barrel.
  EXPECT_EQ(bow->get<Aim>()->target.get(), stern);
  // ownGun can't be used for Bow or Stern, because it also expects the aim target to be the
  // barrel, and both had theirs overridden.
  EXPECT_EQ(bow->get<Aim>()->gun.get(), bow->find("Barrel")->get<Gun>());
  EXPECT_EQ(bow->get<Aim>()->gun->shells, 2);
  EXPECT_NE(bow->find("Flag"), nullptr);
  EXPECT_EQ(bow->tag(), "Turret");

  EXPECT_EQ(stern->tag(), "Rear");
  EXPECT_FALSE(stern->find("Barrel")->activeSelf());
  EXPECT_FALSE(stern->get<Aim>()->target);  // overridden to nothing
  EXPECT_EQ(stern->get<Aim>()->gun.get(), stern->find("Barrel")->get<Gun>());
  EXPECT_EQ(stern->get<Aim>()->gun->shells, 6);
  // The third copy gives no name and is found under its template's name, with nothing overridden.
  EXPECT_EQ(ownGun(*plain)->shells, 6);
}

TEST_F(Templates, NestedInATemplateWithOverrides) {
  compile(kTurret, "Turret");
  // The path "Left" on Right is resolved inside the fort, as the fort is the template whose data
  // contains it.
  const auto fort = compile(R"({"children": [
    {"template": "Turret", "name": "Left", "position": [-3, 0, 0],
     "overrides": {"Barrel": {"components": {"Gun": {"shells": 1}}}}},
    {"template": "Turret", "name": "Right", "position": [3, 0, 0],
     "components": {"Aim": {"target": "Left"}}}
  ]})",
                            "Fort");

  Object& north = world.instantiate(*fort, {0, 0, 10});
  Object& south = world.instantiate(*fort, {0, 0, -10});
  for (Object* f : {&north, &south}) {
    // Prints 10 or -10 on a failure, which tells the north fort from the south one.
    SCOPED_TRACE(f->position().z);
    Object* left = f->find("Left");
    Object* right = f->find("Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(ownGun(*left)->shells, 1);
    // Right's target was replaced with a path inside the fort: its own fort's Left.
    EXPECT_EQ(right->get<Aim>()->target.get(), left);
    EXPECT_EQ(right->get<Aim>()->gun.get(), right->find("Barrel")->get<Gun>());
    EXPECT_EQ(right->get<Aim>()->gun->shells, 6);
  }

  // A scene can reach two levels down into the nested copies.
  ASSERT_TRUE(loadScene(R"({"objects": [
    {"template": "Fort", "name": "Citadel",
     "overrides": {"Left/Barrel": {"components": {"Gun": {"shells": 9}}}}}
  ]})"));
  // The fort itself sets Left's shells to 1 over the turret's 6, and the scene sets 9 over that:
  // the outermost override wins. Right is not mentioned, so it keeps 6.
  EXPECT_EQ(ownGun(*world.findPath("Citadel/Left"))->shells, 9);
  EXPECT_EQ(world.findPath("Citadel/Right/Barrel")->get<Gun>()->shells, 6);
}

TEST_F(Templates, TemplateFieldSpawnsCopies) {
  compile(kTurret, "Turret");
  ASSERT_TRUE(loadScene(R"({"objects": [
    {"name": "Yard", "components": {"Spawner": {"shell": "Turret"}}}
  ]})"));
  // The field holds a reference to the template and not a copy, so the scene contains no turret
  // until instantiate is called below.
  const Spawner* yard = world.findPath("Yard")->get<Spawner>();
  ASSERT_TRUE(yard->shell);
  Object* copy = world.instantiate(yard->shell, {1, 2, 3});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Turret");
  EXPECT_NE(ownGun(*copy), nullptr);
}

TEST(TemplateFiles, LoadNestedTemplatesFromFilesOnce) {
  TypeRegistry types;
  addArmament(types);
  World world(types, WorldOptions{std::string(BROADSIDE_TEST_FIXTURES) + "/assets", {}, 0});
  AssetLibrary& assets = installScenes(world).assets();
  EXPECT_TRUE(assets.hasTemplate("Fort"));
  EXPECT_FALSE(assets.hasTemplate("Ghost Ship"));

  const auto fort = assets.getTemplate("Fort");
  // The reported file starts at the asset folder's name, not at the full path given in the
  // options.
  EXPECT_EQ(fort->file(), "assets/templates/Fort.json");
  // This compares shared pointers, so it requires the same template object and not merely an equal
  // one.
  EXPECT_EQ(assets.getTemplate("Fort"), fort);  // checked once, then cached
  EXPECT_EQ(assets.getTemplate("Turret")->file(), "assets/templates/Turret.json");

  Object& copy = world.instantiate(*fort, {0, 0, 0});
  EXPECT_EQ(ownGun(*copy.find("Left"))->shells, 1);
  EXPECT_EQ(copy.find("Right")->get<Aim>()->target.get(), copy.find("Left"));
}

// A fresh world can take the templates another has checked (the fuzz targets make one per input
// over data checked once): it gets those very templates, keeps any of its own, and what it
// compiles afterwards stays its own.
TEST(TemplateFiles, ALibraryTakesAnothersCheckedTemplatesAndKeepsItsOwn) {
  TypeRegistry types;
  addArmament(types);
  const WorldOptions options{std::string(BROADSIDE_TEST_FIXTURES) + "/assets", {}, 0};
  World first(types, options);
  AssetLibrary& checked = installScenes(first).assets();
  const auto fort = checked.getTemplate("Fort");

  World second(types, options);
  AssetLibrary& taker = installScenes(second).assets();
  // Compiled before sharing, so both libraries have something to offer for the name "Turret", and
  // the taker's own one must win.
  const auto ownTurret = taker.compileTemplate(
      Json::parse(R"({"components": {"Gun": {"shells": 9}}})"), "Turret", "Turret.json");
  taker.shareTemplates(checked);
  EXPECT_EQ(taker.getTemplate("Fort"), fort);
  EXPECT_EQ(taker.getTemplate("Turret"), ownTurret);
  EXPECT_NE(checked.getTemplate("Turret"), ownTurret);

  taker.compileTemplate(Json::parse(R"({"components": {"Gun": {}}})"), "Spare", "Spare.json");
  EXPECT_TRUE(taker.hasTemplate("Spare"));
  EXPECT_FALSE(checked.hasTemplate("Spare"));

  Object& copy = second.instantiate(*taker.getTemplate("Fort"), {0, 0, 0});
  // The shared Fort still contains the Turret it was checked with. The taker's own Turret has no
  // Barrel, so had the Fort picked that up, ownGun would return null here.
  EXPECT_EQ(ownGun(*copy.find("Left"))->shells, 1);

  World elsewhere(types, WorldOptions{std::string(BROADSIDE_TEST_FIXTURES) + "/other", {}, 0});
  // Sharing is refused with a logic_error between libraries that read from different asset
  // folders.
  EXPECT_THROW(installScenes(elsewhere).assets().shareTemplates(checked), std::logic_error);
}

}  // namespace
