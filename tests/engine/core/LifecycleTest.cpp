// The hooks a behaviour gets over its life and over one frame, in the order World.h documents.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/time/Routine.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

using Lines = std::vector<std::string>;

// It waits before it logs, so the frame in which it starts yields no line. The text is taken by
// value to survive the waits, and the loop ends only with the object that owns the routine.
Routine logEachFrame(HookLog& log, std::string line) {
  for (;;) {
    co_await NextFrame{};
    log.add(line);
  }
}

class Lifecycle : public ::testing::Test {
 protected:
  Lifecycle() { types.add<Recorder>("Recorder"); }

  // Under an active parent, or none, the create and activate hooks run inside this call, before
  // the caller can set react. Reactions set on the result therefore see start and later hooks.
  Recorder& spawn(const std::string& name, unsigned hooks = kAllHooks, Object* parent = nullptr) {
    return world.createObject(name, parent).add<Recorder>(log, name, hooks);
  }

  TypeRegistry types;
  HookLog log;  // outlives the world, whose destructor still runs destruction hooks
  World world{types};
};

TEST_F(Lifecycle, FrameRunsItsStepsInOrder) {
  world.addSystem<RecordingSystem>(log);
  Recorder& ship = spawn("ship");
  ship.react = [&](Recorder& self, Hook h) {
    if (h == kStart) {
      self.startRoutine(logEachFrame(log, "ship:routine"));
      // With a first delay of 0 and a period of 0.02, equal to the frame length used here, the
      // call comes due once in frame 1 and once in frame 2.
      self.repeat([&] { log.add("ship:repeat"); }, 0, 0.02);
    }
    // Frames count from 1, so this is the second frame; the object gets one full frame before it
    // asks to be destroyed.
    if (h == kUpdate && self.world().time().frameCount() == 2) {
      self.world().destroy(self.object());
    }
  };
  EXPECT_EQ(log.take(), (Lines{"ship:create", "ship:activate"}));

  // Frames of exactly one physics step each.
  world.frame(0.02);
  EXPECT_EQ(log.take(), (Lines{"system:input", "system:events", "ship:start", "ship:physics",
                               "system:physics", "ship:update", "ship:repeat", "system:late"}));

  // The routine's first wait began in frame 1, so it resumes in frame 2; routines come before
  // repeating calls, and the destruction asked for in the update happens last.
  world.frame(0.02);
  EXPECT_EQ(log.take(), (Lines{"system:input", "system:events", "ship:physics", "system:physics",
                               "ship:update", "ship:routine", "ship:repeat", "system:late",
                               "ship:deactivate", "ship:destroy"}));

  // The routine and the repeating call ended with their object.
  world.frame(0.02);
  EXPECT_EQ(log.take(), (Lines{"system:input", "system:events", "system:physics", "system:late"}));
  // The counts show that both were removed from the scheduler, not just silenced.
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
  EXPECT_EQ(world.scheduler().repeatingCount(), 0u);
}

TEST_F(Lifecycle, HooksRunInSceneOrderNotCreationOrder) {
  Object& bow = world.createObject("Bow");
  Object& stern = world.createObject("Stern");
  // Created last, but it is Bow's child, so it comes between Bow and Stern.
  Object& mast = world.createObject("Mast", &bow);
  // Behaviours are added in reverse scene order on purpose. Between objects the tree decides the
  // order; within one object the order of adding does, so bow runs before bow2.
  stern.add<Recorder>(log, "stern", kStart | kUpdate);
  mast.add<Recorder>(log, "mast", kStart | kUpdate);
  bow.add<Recorder>(log, "bow", kStart | kUpdate);
  bow.add<Recorder>(log, "bow2", kStart | kUpdate);

  world.frame(kFrame);
  // Start hooks of the whole scene come before the first update of any object.
  EXPECT_EQ(log.take(), (Lines{"bow:start", "bow2:start", "mast:start", "stern:start", "bow:update",
                               "bow2:update", "mast:update", "stern:update"}));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdate) {
  Recorder& r = spawn("lookout", kStart | kPhysics | kUpdate);
  // With a 0.02 s physics step, time adds up to 0.0167 in frame 1, too little for a step. Frame 2
  // reaches 0.0333, runs one step and keeps 0.0133; frame 3 reaches 0.03 and runs one more.
  runFrames(world, 3);
  // The first frame at 1/60 s has no physics step yet; the next ones have one each.
  EXPECT_EQ(log.take(), (Lines{"lookout:start", "lookout:update", "lookout:physics",
                               "lookout:update", "lookout:physics", "lookout:update"}));
  EXPECT_EQ(r.count(kStart), 1);
  EXPECT_TRUE(r.started());
}

TEST_F(Lifecycle, ObjectCreatedDuringAnUpdateStartsInTheNextFrame) {
  Recorder& gun = spawn("gun", 0);
  gun.react = [&](Recorder& self, Hook h) {
    // Limited to the first frame, or each update would spawn another shell.
    if (h != kUpdate || self.world().time().frameCount() != 1) return;
    self.world().createObject("Shell").add<Recorder>(log, "shell", kAllHooks | kStampFrames);
    // A behaviour added to a running object waits for the next frame too.
    self.object().add<Recorder>(log, "sight", kAllHooks | kStampFrames);
    log.add("gun:spawned");
  };

  runFrames(world, 2);
  // Create and activate run at once, inside gun's update, hence before gun:spawned. In frame 2
  // sight comes before shell, though added later, because its object stands earlier in the scene.
  EXPECT_EQ(log.take(),
            (Lines{"shell:create@1", "shell:activate@1", "sight:create@1", "sight:activate@1",
                   "gun:spawned", "sight:start@2", "shell:start@2", "sight:physics@2",
                   "shell:physics@2", "sight:update@2", "shell:update@2"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringAPhysicsStepStartsInTheNextFrame) {
  Recorder& hull = spawn("hull", 0);
  // The count goes up before react is called and includes hooks outside the mask, so it is 1
  // during the first step even though hull logs nothing.
  hull.react = [&](Recorder& self, Hook h) {
    // A shell spawned on the first step of a frame with two steps.
    if (h != kPhysics || self.count(kPhysics) != 1) return;
    self.world().createObject("Shell").add<Recorder>(log, "shell", kAllHooks | kStampFrames);
  };
  // Two steps of 0.02 s. The shell made in the first must get neither the second step nor this
  // frame's update; the next frame gives it start, one step and one update.
  world.frame(0.04);
  world.frame(0.02);
  EXPECT_EQ(log.take(), (Lines{"shell:create@1", "shell:activate@1", "shell:start@2",
                               "shell:physics@2", "shell:update@2"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringAStartHookStartsInTheSameFrame) {
  Recorder& flagship = spawn("flagship", 0);
  // Each react is set right after its object is created. That is early enough, since start does
  // not run inside add() but later in the same round of start hooks, which goes on until no new
  // object is waiting.
  flagship.react = [&](Recorder& self, Hook h) {
    if (h != kStart) return;
    Recorder& escort =
        self.world().createObject("Escort").add<Recorder>(log, "escort", kAllHooks | kStampFrames);
    // A start hook that spawns in turn: its spawn also starts in this frame.
    escort.react = [&](Recorder& e, Hook eh) {
      if (eh != kStart) return;
      e.world().createObject("Tender").add<Recorder>(log, "tender", kAllHooks | kStampFrames);
    };
  };

  world.frame(kFrame);
  // A single first frame of 1/60 s is too short for a physics step, so no physics lines appear.
  EXPECT_EQ(log.take(),
            (Lines{"escort:create@1", "escort:activate@1", "escort:start@1", "tender:create@1",
                   "tender:activate@1", "tender:start@1", "escort:update@1", "tender:update@1"}));
}

TEST_F(Lifecycle, StartWaitsForAnObjectDeactivatedBeforeItsFirstFrame) {
  Recorder& r = spawn("reserve", kStart | kUpdate);
  r.object().setActive(false);
  runFrames(world, 3);
  EXPECT_EQ(r.count(kStart), 0);

  r.object().setActive(true);
  runFrames(world, 2);
  // Switching off and on again after the start must not bring a second start; the last frame adds
  // just one update.
  r.object().setActive(false);
  r.object().setActive(true);
  runFrames(world, 1);
  EXPECT_EQ(log.take(),
            (Lines{"reserve:start", "reserve:update", "reserve:update", "reserve:update"}));
}

TEST_F(Lifecycle, ObjectCreatedInactiveIsCreatedOnFirstActivation) {
  // The object is built outside the scene and switched off before it is attached, so attaching it
  // runs no hooks.
  auto tree = std::make_unique<Object>(world, "Reserve");
  tree->setActive(false);
  tree->add<Recorder>(log, "reserve", kAllHooks & ~kUpdate & ~kPhysics);
  // Ownership moves to the world and tree is empty from here on; the returned reference takes its
  // place.
  Object& reserve = world.attach(std::move(tree));
  runFrames(world, 2);
  EXPECT_TRUE(log.take().empty());
  EXPECT_FALSE(reserve.activeInScene());

  reserve.setActive(true);
  EXPECT_EQ(log.take(), (Lines{"reserve:create", "reserve:activate"}));
  world.frame(kFrame);
  reserve.setActive(false);
  reserve.setActive(false);  // no change, no hook
  // Creation happened on the first activation, so this one brings activate without create.
  reserve.setActive(true);
  EXPECT_EQ(log.take(), (Lines{"reserve:start", "reserve:deactivate", "reserve:activate"}));
}

TEST_F(Lifecycle, ParentActivationReachesActiveChildrenOnly) {
  Object& fleet = world.createObject("Fleet");
  fleet.setActive(false);
  Recorder& frigate = spawn("frigate", kCreate | kActivate | kDeactivate, &fleet);
  Recorder& sloop = spawn("sloop", kCreate | kActivate | kDeactivate, &fleet);
  // Now sloop is off by its own flag, while frigate is off only through its parent. activeSelf()
  // reads the own flag; activeInScene() needs the parents to be active too.
  sloop.object().setActive(false);
  EXPECT_TRUE(log.take().empty());
  EXPECT_TRUE(frigate.object().activeSelf());
  EXPECT_FALSE(frigate.object().activeInScene());

  fleet.setActive(true);
  EXPECT_EQ(log.take(), (Lines{"frigate:create", "frigate:activate"}));
  EXPECT_TRUE(frigate.object().activeInScene());
  EXPECT_FALSE(sloop.object().activeInScene());

  fleet.setActive(false);
  EXPECT_EQ(log.take(), (Lines{"frigate:deactivate"}));
  EXPECT_TRUE(frigate.object().activeSelf());

  // Turning a child on under an inactive parent changes nothing in the scene yet.
  sloop.object().setActive(true);
  EXPECT_TRUE(log.take().empty());
  // Frigate was created at the first activation and just activates again; sloop enters the scene
  // for the first time and gets both hooks.
  fleet.setActive(true);
  EXPECT_EQ(log.take(), (Lines{"frigate:activate", "sloop:create", "sloop:activate"}));
}

TEST_F(Lifecycle, BehaviourAddedToANamedObjectIsCreatedAtOnceOnlyWhenActive) {
  Object& lookout = world.createObject("Lookout");
  EXPECT_EQ(lookout.name(), "Lookout");
  EXPECT_EQ(world.findByName("Lookout"), &lookout);
  Recorder& r = lookout.add<Recorder>(log, "lookout", kCreate | kActivate | kStart);
  EXPECT_EQ(log.take(), (Lines{"lookout:create", "lookout:activate"}));
  EXPECT_EQ(lookout.get<Recorder>(), &r);
  ASSERT_NE(r.type(), nullptr);
  EXPECT_EQ(r.type()->name(), "Recorder");
  EXPECT_EQ(&r.object(), &lookout);

  Object& hold = world.createObject("Hold");
  hold.setActive(false);
  hold.add<Recorder>(log, "hold", kCreate | kActivate | kStart);
  // Hold is inactive, so it misses this frame altogether; its create, activate and start all wait
  // until it is switched on.
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"lookout:start"}));
  hold.setActive(true);
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"hold:create", "hold:activate", "hold:start"}));
}

TEST_F(Lifecycle, HookThatDeactivatesItsObjectStopsTheRestOfItsHooks) {
  Recorder& first = spawn("first", kUpdate | kDeactivate);
  Recorder& second = first.object().add<Recorder>(log, "second", kUpdate | kDeactivate);
  // Unlike destroy(), setActive(false) takes effect at once: both behaviours are deactivated
  // inside this call, before second's update would have come.
  first.react = [](Recorder& self, Hook h) {
    if (h == kUpdate) self.object().setActive(false);
  };
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"first:update", "first:deactivate", "second:deactivate"}));
  EXPECT_EQ(second.count(kUpdate), 0);
}

}  // namespace
