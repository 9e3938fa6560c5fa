// Destruction happens at the end of the frame; handles to what was destroyed read empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/time/Routine.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

using Lines = std::vector<std::string>;

// Each test gets its own registry, log and world. Members are destroyed in reverse order of
// declaration, so the world goes first, while the registry and the log its recorders write to
// still exist.
class Destruction : public ::testing::Test {
 protected:
  Destruction() { types.add<Recorder>("Recorder"); }

  // The mask limits what is logged, not what runs: react is called even for hooks left out of it,
  // which is how watch, with mask 0, still acts on its updates below.
  Recorder& spawn(const std::string& name, unsigned hooks = kAllHooks, Object* parent = nullptr) {
    return world.createObject(name, parent).add<Recorder>(log, name, hooks);
  }

  TypeRegistry types;
  HookLog log;
  World world{types};
};

// The name is taken by value because a coroutine keeps its parameters across waits; a reference to
// the temporary string made from the literal would dangle. World and log are held by reference and
// must outlive the routine.
Routine lookFor(World& world, HookLog& log, std::string name) {
  for (;;) {
    log.add(std::string("routine sees ") + (world.findByName(name) ? "" : "no ") + name);
    co_await NextFrame{};
  }
}

TEST_F(Destruction, ObjectLivesUntilTheEndOfTheFrame) {
  Recorder& gunner = spawn("gunner", kUpdate | kDeactivate | kDestroy);
  Recorder& loader = gunner.object().add<Recorder>(log, "loader", kUpdate | kDestroy);
  Recorder& watch = spawn("watch", 0);
  watch.react = [&](Recorder& self, Hook h) {
    if (h == kUpdate) {
      log.add(std::string("watch sees ") + (self.world().findByName("gunner") ? "" : "no ") +
              "gunner");
    }
  };
  watch.startRoutine(lookFor(world, log, "gunner"));
  // Drops whatever set-up logged, so the next take holds the lines of one frame.
  log.take();

  // destroy() merely marks the object: the hook runs on, self stays usable, and loader on the same
  // object still gets its update.
  gunner.react = [&](Recorder& self, Hook h) {
    if (h != kUpdate) return;
    self.world().destroy(self.object());
    log.add(std::string("gunner goes on, destroy requested: ") +
            (self.object().destroyRequested() ? "yes" : "no"));
  };
  // The references gunner and loader dangle once the frame has ended, so later checks go through
  // handles.
  const ObjectRef handle = gunner.object();
  const ComponentRef<Recorder> loaderRef = loader;
  // Two objects, gunner and watch; loader is a second component on gunner's object and does not
  // count. One is left afterwards.
  const std::size_t before = world.objectCount();

  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"gunner:update", "gunner goes on, destroy requested: yes",
                               "loader:update", "watch sees gunner", "routine sees gunner",
                               "gunner:deactivate", "gunner:destroy", "loader:destroy"}));
  EXPECT_FALSE(handle);
  EXPECT_FALSE(loaderRef);
  EXPECT_EQ(world.findByName("gunner"), nullptr);
  EXPECT_EQ(world.objectCount(), before - 1);

  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"watch sees no gunner", "routine sees no gunner"}));
}

TEST_F(Destruction, DestroyingAnObjectDestroysItsChildren) {
  Recorder& hull = spawn("hull", kDeactivate | kDestroy);
  Recorder& deck = spawn("deck", kDeactivate | kDestroy, &hull.object());
  Recorder& mast = spawn("mast", kDeactivate | kDestroy, &deck.object());
  Recorder& dock = spawn("dock", kDeactivate | kDestroy);
  const ObjectRef deckRef = deck.object();
  const ObjectRef mastRef = mast.object();

  world.destroy(hull.object());
  // The request alone does not detach anything, so the path still resolves until the frame ends.
  EXPECT_EQ(world.findPath("hull/deck/mast"), &mast.object());
  world.frame(kFrame);

  // Every object of the tree was deactivated and destroyed exactly once; the rest stays.
  Lines lines = log.take();
  // Sorting makes the check independent of the order in which the tree is taken down; a hook run
  // twice would still show as a seventh line.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (Lines{"deck:deactivate", "deck:destroy", "hull:deactivate", "hull:destroy",
                          "mast:deactivate", "mast:destroy"}));
  EXPECT_FALSE(deckRef);
  EXPECT_FALSE(mastRef);
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_EQ(world.findByName("dock"), &dock.object());
}

TEST_F(Destruction, DestroyingAChildLeavesItsParent) {
  Object& hull = world.createObject("Hull");
  Recorder& deck = spawn("deck", kDestroy, &hull);
  world.createObject("Keel", &hull);
  world.destroy(deck.object());
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"deck:destroy"}));
  // Asserted rather than expected, because child(0) below needs a child to exist.
  ASSERT_EQ(hull.childCount(), 1u);
  EXPECT_EQ(hull.child(0).name(), "Keel");
  EXPECT_EQ(world.findPath("Hull/deck"), nullptr);
}

TEST_F(Destruction, RepeatedRequestsDestroyOnce) {
  Recorder& buoy = spawn("buoy", kDestroy);
  world.destroy(buoy.object());
  world.destroy(buoy.object());
  world.destroy(buoy.object(), 0.5);
  world.frame(kFrame);
  // Sixty frames are one second of game time, so the 0.5 s request comes due long after the object
  // has gone and must have no effect.
  runFrames(world, 60);
  EXPECT_EQ(log.take(), (Lines{"buoy:destroy"}));
}

TEST_F(Destruction, DestructionHookMayDestroyMore) {
  Recorder& mine = spawn("mine", kDestroy);
  Recorder& chain = spawn("chain", kDestroy);
  Recorder& anchor = spawn("anchor", kDestroy);
  mine.react = [&](Recorder& self, Hook h) {
    if (h == kDestroy) self.world().destroy(chain.object());
  };
  chain.react = [&](Recorder& self, Hook h) {
    if (h == kDestroy) self.world().destroy(anchor.object());
  };
  // One request and one frame are enough: requests made inside destruction hooks are carried out
  // in the same end-of-frame pass, until the chain runs out.
  world.destroy(mine.object());
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"mine:destroy", "chain:destroy", "anchor:destroy"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Destruction, DelayedDestroyCountsGameTime) {
  // Real time runs ahead of game time first, so the two cannot be confused.
  world.time().setTimeScale(0);
  // Two seconds pass in real time and none in game time; the 30 frames after that add half a
  // second of game time. The delay has to count from the moment of the request, not from zero.
  runFrames(world, 120);
  world.time().setTimeScale(1);
  runFrames(world, 30);

  Recorder& wreck = spawn("wreck", kDestroy);
  const ObjectRef handle = wreck.object();
  world.destroy(wreck.object(), 1.0);
  // A delayed request does not mark the object until it comes due.
  EXPECT_FALSE(wreck.object().destroyRequested());

  // 59 frames of 1/60 s make about 0.983 s, just short of the delay.
  runFrames(world, 59);
  EXPECT_TRUE(handle);

  // Frozen time does not count, however many frames pass.
  world.time().setTimeScale(0);
  runFrames(world, 600);
  EXPECT_TRUE(handle);
  EXPECT_TRUE(log.take().empty());

  world.time().setTimeScale(1);
  world.frame(kFrame);  // a second of game time has passed in this frame
  EXPECT_FALSE(handle);
  EXPECT_EQ(log.take(), (Lines{"wreck:destroy"}));
}

TEST_F(Destruction, DelayedDestroyOfAnObjectAlreadyGoneDoesNothing) {
  Recorder& flare = spawn("flare", kDestroy);
  // A bystander: if the stale timer hit another object, ship:destroy would appear in the log.
  spawn("ship", kDestroy);
  // The timer is set first and the immediate request overtakes it, so at 0.5 s the timer finds its
  // target gone.
  world.destroy(flare.object(), 0.5);
  world.destroy(flare.object());
  runFrames(world, 60);
  EXPECT_EQ(log.take(), (Lines{"flare:destroy"}));
  EXPECT_EQ(world.objectCount(), 1u);
}

// Handles ----------------------------------------------------------------------------------------

TEST_F(Destruction, HandlesToDestroyedObjectsReadEmpty) {
  const ObjectRef none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_TRUE(none == ObjectRef(nullptr));
  const ComponentRef<Recorder> noComponent;
  EXPECT_FALSE(noComponent);
  EXPECT_EQ(noComponent.object(), nullptr);

  Recorder& target = spawn("target", 0);
  Recorder& other = spawn("other", 0);
  // These handles are const and not assigned again, so their turning empty comes from the
  // destruction itself, for copies as well.
  const ObjectRef ref = target.object();
  const ObjectRef copy = ref;
  const ComponentRef<Recorder> componentRef = target;
  const ObjectRef otherRef = other.object();
  EXPECT_TRUE(ref == &target.object());
  EXPECT_EQ(componentRef.get(), &target);
  EXPECT_EQ(componentRef.object(), &target.object());

  world.destroy(target.object());
  EXPECT_TRUE(ref);  // still there until the end of the frame
  world.frame(kFrame);

  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
  EXPECT_EQ(ref.get(), nullptr);
  // A handle whose target is gone compares equal to one that was never set.
  EXPECT_TRUE(ref == none);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.get(), nullptr);
  EXPECT_EQ(componentRef.object(), nullptr);
  EXPECT_TRUE(otherRef);
  EXPECT_EQ(otherRef->name(), "other");
}

TEST(Handles, OutliveTheWorldAndReadEmpty) {
  TypeRegistry types;
  // Declared outside the inner scope so that they are still there after the world's destructor has
  // run.
  ObjectRef ship;
  ObjectRef deck;
  {
    World world(types);
    ship = world.createObject("Ship");
    deck = world.createObject("Deck", ship.get());
    world.frame(kFrame);
    EXPECT_TRUE(ship);
    EXPECT_TRUE(deck);
  }
  // Nobody called destroy() here; tearing down the world must empty the handles too.
  EXPECT_FALSE(ship);
  EXPECT_FALSE(deck);
}

}  // namespace
