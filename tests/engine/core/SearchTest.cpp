// Searches see active objects only, in scene order (depth first, parents before children).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/Armament.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

using Names = std::vector<std::string>;

// Turns null into text, so a failed search can be compared like any other result and shows up
// readably in a failure message.
std::string pathOf(const Object* o) { return o ? o->path() : "<none>"; }
// Searches by class and returns the gun's object, which gives it the same form as the other
// queries in the table.
const Object* firstGun(const World& w) {
  const Gun* gun = w.findFirst<Gun>();
  return gun ? &gun->object() : nullptr;
}

// Fleet            (roots are made first, children later, so creation order differs from
//   Frigate  Enemy  Gun      scene order)
//   Sloop    Enemy
// Reserve          inactive
//   Galleon  Enemy  Gun      active itself, but under an inactive parent
// Dock       Enemy  Gun
// Frigate    Ally            a second object of the same name, later in scene order
class Search : public ::testing::Test {
 protected:
  // The root Frigate exists before the one under Fleet, so a search in creation order would find
  // the wrong one first. Reserve is switched off before Galleon is added, and Galleon's own flag
  // stays on.
  Search() {
    addArmament(types);
    Object& fleet = world.createObject("Fleet");
    Object& reserve = world.createObject("Reserve");
    Object& dock = world.createObject("Dock");
    world.createObject("Frigate").setTag("Ally");
    reserve.setActive(false);
    dock.setTag("Enemy");
    dock.add<Gun>();
    Object& frigate = world.createObject("Frigate", &fleet);
    frigate.setTag("Enemy");
    frigate.add<Gun>();
    world.createObject("Sloop", &fleet).setTag("Enemy");
    Object& galleon = world.createObject("Galleon", &reserve);
    galleon.setTag("Enemy");
    galleon.add<Gun>();
  }

  TypeRegistry types;
  World world{types};
};

TEST_F(Search, SeesActiveObjectsInSceneOrder) {
  struct Case {
    const char* query;
    std::function<const Object*(const World&)> find;
    const char* expected;
  };
  // Untagged finds Fleet because no tag was set on it and it comes first in the scene. Galleon is
  // hidden from searches by name by its inactive parent, yet findPath still reaches it.
  const Case cases[] = {
      {"findByName Frigate", [](const World& w) { return w.findByName("Frigate"); },
       "Fleet/Frigate"},
      {"findByName Galleon", [](const World& w) { return w.findByName("Galleon"); }, "<none>"},
      {"findByName Reserve", [](const World& w) { return w.findByName("Reserve"); }, "<none>"},
      {"findByName nobody", [](const World& w) { return w.findByName("Nobody"); }, "<none>"},
      {"findByTag Enemy", [](const World& w) { return w.findByTag("Enemy"); }, "Fleet/Frigate"},
      {"findByTag Ally", [](const World& w) { return w.findByTag("Ally"); }, "Frigate"},
      {"findByTag Untagged", [](const World& w) { return w.findByTag("Untagged"); }, "Fleet"},
      {"findFirst<Gun>", firstGun, "Fleet/Frigate"},
      {"findFirstWithType Gun", [](const World& w) { return w.findFirstWithType("Gun"); },
       "Fleet/Frigate"},
      {"findFirstWithType Aim", [](const World& w) { return w.findFirstWithType("Aim"); },
       "<none>"},
      {"findPath ignores activity", [](const World& w) { return w.findPath("Reserve/Galleon"); },
       "Reserve/Galleon"},
  };
  for (const Case& c : cases) {
    // Adds the query to any failure message, since all cases share one expectation.
    SCOPED_TRACE(c.query);
    EXPECT_EQ(pathOf(c.find(world)), c.expected);
  }
  // Dock comes last although it was created before the other two; Galleon is inactive and the root
  // Frigate has another tag.
  EXPECT_EQ(names(world.findAllByTag("Enemy")), (Names{"Frigate", "Sloop", "Dock"}));
  EXPECT_TRUE(world.findAllByTag("Nothing").empty());
}

TEST_F(Search, FollowsActivationChanges) {
  // Each search moves on to its next match: the tag to Sloop, the gun to Dock, as Sloop has none,
  // and the name to the root Frigate.
  world.findPath("Fleet/Frigate")->setActive(false);
  EXPECT_EQ(pathOf(world.findByTag("Enemy")), "Fleet/Sloop");
  EXPECT_EQ(pathOf(firstGun(world)), "Dock");
  EXPECT_EQ(pathOf(world.findByName("Frigate")), "Frigate");

  // Switching on the parent is enough to bring Galleon back, between Fleet's children and Dock.
  world.findPath("Reserve")->setActive(true);
  EXPECT_EQ(names(world.findAllByTag("Enemy")), (Names{"Sloop", "Galleon", "Dock"}));
  EXPECT_EQ(pathOf(firstGun(world)), "Reserve/Galleon");
  EXPECT_EQ(pathOf(world.findByName("Galleon")), "Reserve/Galleon");
}

TEST(SearchByType, TellsVariantsOfOneClassApart) {
  TypeRegistry types;
  // Both names stand for the same class, so only the TypeInfo tells the variants apart. Both
  // references are used after the second registration and must still be valid then.
  const TypeInfo& gun = types.add<Gun>("Gun");
  const TypeInfo& mortar = types.add<Gun>("Mortar");
  World world(types);
  // The component is passed together with the TypeInfo that created it; searches by type name go
  // by that, not by the class.
  world.createObject("Battery").addComponent(mortar.create(), &mortar);
  world.createObject("Dock").addComponent(gun.create(), &gun);
  // add<T>() takes the first type registered for the class.
  world.createObject("Pier").add<Gun>();

  EXPECT_EQ(pathOf(world.findFirstWithType("Mortar")), "Battery");
  EXPECT_EQ(pathOf(world.findFirstWithType("Gun")), "Dock");
  // The search by class accepts either variant, so the mortar on Battery, first in the scene, wins
  // over the gun on Dock.
  EXPECT_EQ(pathOf(firstGun(world)), "Battery");
  // Had add<Gun>() picked Mortar, the lookup by the name Gun would not return this component.
  EXPECT_EQ(world.findPath("Pier")->getByTypeName("Gun"), world.findPath("Pier")->get<Gun>());
}

}  // namespace
