// Game time, the time scale and fixed physics steps of 0.02 s.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/time/Clock.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

// Feeds a clock frames of known length and checks the physics steps and times that result. A frame
// is beginFrame with its length, then advance, which returns how many steps fall due in it; the
// sum over many frames is compared with game time divided by 0.02. The last test drives a whole
// World instead and counts the steps that reach its behaviours and systems.
int stepsOver(Clock& clock, int frames, double seconds) {
  int steps = 0;
  for (int i = 0; i < frames; ++i) {
    clock.beginFrame(seconds);
    steps += clock.advance();
  }
  return steps;
}

TEST(PhysicsClock, StepsAreFixedAndCountGameTime) {
  struct Case {
    const char* what;
    int frames;
    double seconds;
    int steps;
  };
  // Expected steps are frames × seconds / 0.02: ten frames of 0.005 s make 0.05 s, which holds two
  // whole steps.
  const Case cases[] = {
      {"one second at 60 frames a second", 60, kFrame, 50},
      {"one second at 30 frames a second", 30, 1.0 / 30, 50},
      {"one step per 0.02 s frame", 50, 0.02, 50},
      {"a hundred seconds at 60 frames a second", 6000, kFrame, 5000},
      {"frames shorter than a step add up", 10, 0.005, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clock clock;
    const int steps = stepsOver(clock, c.frames, c.seconds);
    // Rounding may put a step due right at the end on either side of the last frame. The allowance
    // stays at one even for 5000 steps, so an error that builds up fails.
    EXPECT_LE(std::abs(steps - c.steps), 1);
    EXPECT_NEAR(clock.time(), c.frames * c.seconds, 1e-9);
    EXPECT_EQ(clock.frameCount(), static_cast<std::uint64_t>(c.frames));
  }
  EXPECT_FLOAT_EQ(Clock().fixedDeltaTime(), 0.02f);
}

TEST(PhysicsClock, FrozenTimeRunsNoStepsAndResumes) {
  Clock clock;
  stepsOver(clock, 30, kFrame);
  const double frozenAt = clock.time();
  clock.setTimeScale(0);
  EXPECT_EQ(stepsOver(clock, 600, kFrame), 0);
  EXPECT_EQ(clock.time(), frozenAt);
  EXPECT_EQ(clock.deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), static_cast<float>(kFrame));
  EXPECT_NEAR(clock.realTime(), 630 * kFrame, 1e-9);

  clock.setTimeScale(1);
  // 30 frames before the freeze and 30 after: one second of game time, 50 steps in all.
  EXPECT_LE(std::abs(stepsOver(clock, 30, kFrame) - 25), 1);
  EXPECT_NEAR(clock.time(), 1.0, 1e-9);
}

TEST(PhysicsClock, TimeScaleIsEitherFrozenOrRunning) {
  Clock clock;
  // A positive scale reads back as 1, so 0.5 and 2 change no speed.
  for (float scale : {0.5f, 2.0f, 1.0f}) {
    clock.setTimeScale(scale);
    EXPECT_EQ(clock.timeScale(), 1.0f) << scale;
  }
  for (float scale : {0.0f, -1.0f}) {
    clock.setTimeScale(scale);
    EXPECT_EQ(clock.timeScale(), 0.0f) << scale;
  }
}

TEST(PhysicsClock, LongStallDoesNotSnowball) {
  Clock clock;
  // Two seconds owe 100 steps. The excess over the cap must be dropped, or the short frame below
  // would run more than one step.
  clock.beginFrame(2.0);
  EXPECT_EQ(clock.advance(), Clock::kMaxStepsPerFrame);
  EXPECT_NEAR(clock.time(), 2.0, 1e-9);  // game time itself is not cut short
  clock.beginFrame(kFrame);
  EXPECT_LE(clock.advance(), 1);
}

TEST(PhysicsClock, WorldRunsPhysicsHooksAndSystemsOncePerStep) {
  TypeRegistry types;
  HookLog log;
  World world(types);
  struct Counter : System {
    int steps = 0;
    float step = 0;
    void physicsStep(World&, float s) override {
      ++steps;
      step = s;
    }
  };
  const Counter& counter = world.addSystem<Counter>();
  Recorder& body = world.createObject("Body").add<Recorder>(log, "body", 0);

  runFrames(world, 60);
  EXPECT_LE(std::abs(body.count(kPhysics) - 50), 1);
  // Exact, unlike the check against 50, because both counts come from the same steps.
  EXPECT_EQ(counter.steps, body.count(kPhysics));
  EXPECT_FLOAT_EQ(counter.step, 0.02f);
  EXPECT_EQ(body.count(kUpdate), 60);

  world.time().setTimeScale(0);
  const int before = body.count(kPhysics);
  runFrames(world, 120);
  EXPECT_EQ(body.count(kPhysics), before);
  EXPECT_EQ(body.count(kUpdate), 180);  // updates go on while frozen
}

}  // namespace
