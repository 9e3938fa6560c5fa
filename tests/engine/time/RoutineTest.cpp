// Timed routines and repeating calls: game-time waits, frame waits, and ending with their object.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/time/Routine.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

// Runs coroutines and repeating calls in a world frame by frame and compares how often, and at
// what game time, they fire. The helper routines loop for ever, so what ends them is their object
// being turned off or destroyed, or an error. Tests start them directly or from a start hook,
// advance the world, then read the counters and times they leave behind, and often the scheduler's
// counts to see that ended work is gone. This slack absorbs rounding in sums of frame times.
constexpr double kSlack = 1e-6;

// Counts before it waits, so the total is one for the start plus one for each frame it resumes in.
// The counter is held by reference and must outlive the routine.
Routine countFrames(int& frames) {
  for (;;) {
    ++frames;
    co_await NextFrame{};
  }
}

// Notes the game time of each resume. The loop asks for a fresh wait each time round, so any
// lateness carried from one wait into the next would show up as drift.
Routine fireEvery(World& world, double seconds, std::vector<double>& at) {
  for (;;) {
    co_await WaitSeconds{seconds};
    at.push_back(world.time().time());
  }
}

// Fires k (from 0) are due at first + k × period, and each comes in the first frame at or after
// its due time.
void expectOnSchedule(const std::vector<double>& at, double first, double period) {
  for (std::size_t k = 0; k < at.size(); ++k) {
    const double due = first + static_cast<double>(k) * period;
    EXPECT_GE(at[k], due - kSlack) << "fire " << k;
    // The limit stays one frame however large k is. With a period of 0.71 s, fire 99 is due at 71
    // s and must still come within a frame of that.
    EXPECT_LT(at[k], due + kFrame + kSlack) << "fire " << k;
  }
}

// Patrols once a frame and, on its `stopAt`th round, turns its own object off or destroys it,
// then goes on using its own state in the same resume.
class Sentry : public Behaviour {
 public:
  Routine patrol() {
    std::string watch = "watch of " + object().name();  // a local the routine's frame owns
    for (;;) {
      ++rounds;
      if (rounds == stopAt) {
        if (destroy) {
          world().destroy(object());
        } else {
          object().setActive(false);
        }
        // Runs after the object was turned off or destroyed, in the same resume. It reads a local
        // and members, so neither the coroutine's frame nor this behaviour may be freed before the
        // next wait.
        notes.push_back(watch + " ended at round " + std::to_string(rounds));
      }
      co_await NextFrame{};
    }
  }

  int rounds = 0;
  int stopAt = 1;
  bool destroy = false;
  std::vector<std::string> notes;
};

class Routines : public ::testing::Test {
 protected:
  Routines() { types.add<Recorder>("Recorder"); }

  Recorder& spawn(const std::string& name, Object* parent = nullptr) {
    return world.createObject(name, parent).add<Recorder>(log, name, 0);
  }

  TypeRegistry types;
  HookLog log;
  // Declared last so that it is built after the types it is given and destroyed before them and
  // the log its recorders were handed.
  World world{types};
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenEveryFrameEvenWhenFrozen) {
  Recorder& r = spawn("lamp");
  int frames = 0;
  // The routine runs inside this call up to its first wait, so the count is 1 before any frame.
  r.startRoutine(countFrames(frames));
  EXPECT_EQ(frames, 1);
  world.frame(kFrame);
  EXPECT_EQ(frames, 2);

  world.time().setTimeScale(0);
  runFrames(world, 10);
  EXPECT_EQ(frames, 12);
}

TEST_F(Routines, WaitBegunInAFrameNeverEndsInIt) {
  Recorder& r = spawn("lamp");
  int frames = 0;
  r.react = [&](Recorder& self, Hook h) {
    if (h == kStart) self.startRoutine(countFrames(frames));
  };
  world.frame(kFrame);
  EXPECT_EQ(frames, 1);  // started in this frame's start step; resumes in the next frame
  world.frame(kFrame);
  EXPECT_EQ(frames, 2);
}

TEST_F(Routines, SecondsWaitStandsStillWhileFrozen) {
  Recorder& r = spawn("fuse");
  std::vector<double> at;
  r.startRoutine(fireEvery(world, 1.0, at));
  runFrames(world, 30);

  world.time().setTimeScale(0);
  runFrames(world, 600);
  EXPECT_TRUE(at.empty());

  world.time().setTimeScale(1);
  // With the 30 frames before the freeze this makes 59, one short of a second; the 600 frozen
  // frames add nothing to the wait.
  runFrames(world, 29);
  EXPECT_TRUE(at.empty());
  world.frame(kFrame);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 1.0, kSlack);
  EXPECT_NEAR(world.time().realTime(), 660 * kFrame, 1e-9);
}

TEST_F(Routines, WaitInALoopFiresOnScheduleWithoutDrift) {
  struct Case {
    double period;
    int frames;
    std::size_t fires;
  };
  // 0.71 s is 42.6 frames. If each wait were rounded up to 43, the 100th fire would need 4300
  // frames, more than the 4290 run here, and the count would be short.
  const Case cases[] = {
      {18.0, 180 * 60 + 1, 10},   // 18, 36, ..., 180 s
      {0.71, 71 * 60 + 30, 100},  // no whole number of frames: resuming late must not add up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "every " << c.period << " s");
    World w(types);
    std::vector<double> at;
    w.createObject("Battery").add<Recorder>().react = [&](Recorder& self, Hook h) {
      if (h == kStart) self.startRoutine(fireEvery(self.world(), c.period, at));
    };
    runFrames(w, c.frames);
    EXPECT_EQ(at.size(), c.fires);
    expectOnSchedule(at, c.period, c.period);
  }
}

TEST_F(Routines, EndWithTheirObjectAndDoNotRestart) {
  struct Case {
    const char* what;
    void (*end)(World&, Object& root, Object& child);
    // The start and three frames make 4. An end that acts at once leaves it there; a routine that
    // still gets the next frame reaches 5.
    int framesAfter;  // the count once the next frame has run
    bool ends;
  };
  const Case cases[] = {
      {"deactivated", [](World&, Object&, Object& child) { child.setActive(false); }, 4, true},
      {"parent deactivated", [](World&, Object& root, Object&) { root.setActive(false); }, 4, true},
      // Destruction waits for the end of the frame, so the routine has that frame still.
      {"destroyed", [](World& w, Object&, Object& child) { w.destroy(child); }, 5, true},
      {"sibling deactivated",
       [](World& w, Object& root, Object&) { w.createObject("Sibling", &root).setActive(false); },
       5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder& root = spawn("Ship");
    Recorder& child = spawn("Lamp", &root.object());
    int frames = 0;
    child.startRoutine(countFrames(frames));
    runFrames(world, 3);
    ASSERT_EQ(frames, 4);

    c.end(world, root.object(), child.object());
    world.frame(kFrame);
    EXPECT_EQ(frames, c.framesAfter);

    // Turning everything back on does not bring an ended routine back.
    root.object().setActive(true);
    // The path finds nothing once the lamp is destroyed, and the old reference to it may no longer
    // be used then.
    if (world.findPath("Ship/Lamp")) world.findPath("Ship/Lamp")->setActive(true);
    runFrames(world, 3);
    EXPECT_EQ(frames, c.ends ? c.framesAfter : c.framesAfter + 3);

    // Destroying the root takes its children along, and the frame after it completes the removal,
    // so the next case can use the same names afresh.
    world.destroy(root.object());
    world.frame(kFrame);
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
  }
}

TEST_F(Routines, RoutineMayEndItsOwnObject) {
  struct Case {
    int stopAt;
    bool destroy;
  };
  // Round 1 runs inside startRoutine itself, round 3 in a later resume by the scheduler, so the
  // object is ended from both places.
  const Case cases[] = {{1, false}, {3, false}, {1, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.destroy ? "destroy" : "deactivate") << " at round " << c.stopAt);
    Object& post = world.createObject("Post");
    Sentry& sentry = post.add<Sentry>();
    sentry.stopAt = c.stopAt;
    sentry.destroy = c.destroy;
    // Turns false once the object is gone. After a destroy, `post` and `sentry` refer to nothing
    // valid, so that case goes on to the next without touching them.
    const ObjectRef handle = post;
    // Started from the start hook, as a game would.
    post.add<Recorder>().react = [&](Recorder&, Hook h) {
      if (h == kStart) sentry.startRoutine(sentry.patrol());
    };
    runFrames(world, 6);

    EXPECT_EQ(world.scheduler().routineCount(), 0u);
    if (c.destroy) {
      EXPECT_FALSE(handle);
      continue;
    }
    ASSERT_TRUE(handle);
    EXPECT_FALSE(post.activeSelf());
    EXPECT_EQ(sentry.rounds, c.stopAt);
    EXPECT_EQ(sentry.notes,
              std::vector<std::string>{"watch of Post ended at round " + std::to_string(c.stopAt)});
    post.setActive(true);
    runFrames(world, 3);
    EXPECT_EQ(sentry.rounds, c.stopAt);
    world.destroy(post);
    world.frame(kFrame);
  }
}

Routine standDown(Object& target, int& rounds) {
  for (;;) {
    // Round 1 is the start itself, so the target is turned off in round 2, during the first frame.
    // The loop then carries on, as this routine belongs to another object.
    if (++rounds == 2) target.setActive(false);
    co_await NextFrame{};
  }
}

TEST_F(Routines, RoutineMayEndOtherObjectsRoutines) {
  // Started in this order: the enemy's, the director's, the scout's.
  Recorder& enemy = spawn("enemy");
  Recorder& director = spawn("director");
  Recorder& scout = spawn("scout");
  int enemyFrames = 0;
  int directorRounds = 0;
  int scoutFrames = 0;
  enemy.startRoutine(countFrames(enemyFrames));
  director.startRoutine(standDown(enemy.object(), directorRounds));
  scout.startRoutine(countFrames(scoutFrames));

  runFrames(world, 4);
  EXPECT_EQ(enemyFrames, 2);  // resumed in frame 1, before the director stood it down
  EXPECT_EQ(directorRounds, 5);
  EXPECT_EQ(scoutFrames, 5);  // never skipped when an earlier routine ended
  // The director's and the scout's are left; the enemy's has been removed.
  EXPECT_EQ(world.scheduler().routineCount(), 2u);
}

TEST_F(Routines, StartedOnAnInactiveObjectNeverRuns) {
  Recorder& r = spawn("lamp");
  r.object().setActive(false);
  int frames = 0;
  // Not even the part before the first wait runs, or the count would be 1. The routine is dropped
  // rather than kept for when the object comes back on.
  r.startRoutine(countFrames(frames));
  r.object().setActive(true);
  runFrames(world, 3);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

Routine wetPowder() {
  // Waits first, so the error is thrown while the scheduler resumes the routine, not inside
  // startRoutine.
  co_await NextFrame{};
  throw std::runtime_error("the powder is wet");
}

TEST_F(Routines, ErrorEndsOnlyThatRoutineAndIsLogged) {
  Recorder& r = spawn("cannon");
  int frames = 0;
  r.startRoutine(wetPowder());
  // Started second on the same object, so it shows that the error stops neither the object's other
  // routine nor the rest of the frame.
  r.startRoutine(countFrames(frames));
  runFrames(world, 3);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(world.scheduler().routineCount(), 1u);
  int errors = 0;
  for (const LogEntry& e : world.log().entries()) {
    if (e.level == LogLevel::Error && e.text.find("the powder is wet") != std::string::npos) {
      ++errors;
    }
  }
  EXPECT_EQ(errors, 1);
}

// Repeating calls ----------------------------------------------------------------------------

TEST_F(Routines, RepeatingCallsFireAfterTheDelayThenEachPeriod) {
  struct Case {
    double delay, period;
  };
  // 0.33 and 0.71 s are no whole number of frames, so a late call must not push the next.
  const Case cases[] = {{0.33, 0.71}, {2.0, 1.0}, {0.0, 0.25}};
  constexpr int kFrames = 1824;  // 30.4 s: no call is due in the last frame
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", period " << c.period);
    World w(types);
    Recorder& r = w.createObject("Bell").add<Recorder>();
    std::vector<double> at;
    r.repeat([&] { at.push_back(w.time().time()); }, c.delay, c.period);
    runFrames(w, kFrames);
    const double end = kFrames * kFrame;
    // The 1 is the first call, at the delay itself. For 0.33 and 0.71: 30.07 / 0.71 is 42.35, so
    // 42 more calls follow and 43 are expected.
    EXPECT_EQ(at.size(), static_cast<std::size_t>(std::floor((end - c.delay) / c.period)) + 1);
    expectOnSchedule(at, c.delay, c.period);
  }
}

TEST_F(Routines, RepeatingCallWithoutAPeriodFiresOnce) {
  Recorder& r = spawn("gun");
  int calls = 0;
  // A period of 0 means a single call at 0.5 s, after which the entry is removed; the two seconds
  // run here leave ample time for a second one.
  r.repeat([&] { ++calls; }, 0.5, 0);
  runFrames(world, 120);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(world.scheduler().repeatingCount(), 0u);
}

TEST_F(Routines, RepeatingCallsStandStillWhileFrozen) {
  Recorder& r = spawn("bell");
  int calls = 0;
  r.repeat([&] { ++calls; }, 1.0, 1.0);
  // 1.5 s holds the call at 1 s and half of the wait for the next. The freeze must keep that half,
  // so 30 more frames bring the second call at 2 s.
  runFrames(world, 90);
  EXPECT_EQ(calls, 1);
  world.time().setTimeScale(0);
  runFrames(world, 600);
  EXPECT_EQ(calls, 1);
  world.time().setTimeScale(1);
  runFrames(world, 30);
  EXPECT_EQ(calls, 2);
}

TEST_F(Routines, RepeatingCallsEndWithTheirObject) {
  struct Case {
    const char* what;
    void (*end)(World&, Recorder& first);
    // Used as a factor: 1 adds the ten calls of the further second, 0 adds none.
    int secondCallsGoOn;  // the other behaviour's calls on the same object
  };
  const Case cases[] = {
      {"deactivated", [](World&, Recorder& f) { f.object().setActive(false); }, 0},
      {"destroyed", [](World& w, Recorder& f) { w.destroy(f.object()); }, 0},
      {"cancelled", [](World&, Recorder& f) { f.cancelRepeating(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(types);
    Object& tower = w.createObject("Tower");
    Recorder& first = tower.add<Recorder>();
    Recorder& second = tower.add<Recorder>();
    int firstCalls = 0;
    int secondCalls = 0;
    first.repeat([&] { ++firstCalls; }, 0.1, 0.1);
    second.repeat([&] { ++secondCalls; }, 0.1, 0.1);
    // Half a second holds calls at 0.1, 0.2, 0.3, 0.4 and 0.5 s.
    runFrames(w, 30);
    ASSERT_EQ(firstCalls, 5);

    c.end(w, first);
    // Valid for the destroyed case too, since destruction waits for the end of a frame and none
    // has run since.
    tower.setActive(true);  // reactivation does not bring ended calls back
    runFrames(w, 60);
    EXPECT_EQ(firstCalls, 5);
    EXPECT_EQ(secondCalls, 5 + c.secondCallsGoOn * 10);
  }
}

TEST_F(Routines, RepeatingCallMayEndItsOwnObject) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    Recorder& r = spawn("flare");
    int calls = 0;
    r.repeat(
        [&] {
          ++calls;
          if (destroy) {
            r.world().destroy(r.object());
          } else {
            r.object().setActive(false);
          }
        },
        0.1, 0.1);
    // A second would hold ten calls at this period, so a count of 1 shows that the first call
    // ended the series from within.
    runFrames(world, 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.scheduler().repeatingCount(), 0u);
  }
}

}  // namespace
