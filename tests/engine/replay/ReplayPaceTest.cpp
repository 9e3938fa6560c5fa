// A watched replay keeps its recorded pace whatever rate the display's frames come at.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/replay/ReplayPace.h"

using namespace bs;

namespace {

// Display frames `display` seconds apart (each `jitter` longer or shorter by turns) over a replay
// whose frames were `recorded` seconds long: the replay frames each display frame runs.
std::vector<int> play(double display, double recorded, int displayFrames, double jitter = 0) {
  ReplayPace pace;
  std::vector<int> steps;
  for (int i = 0; i < displayFrames; ++i) {
    pace.elapse(display + (i % 2 ? jitter : -jitter));
    int n = 0;
    while (pace.take(recorded)) ++n;
    steps.push_back(n);
  }
  return steps;
}

int total(const std::vector<int>& steps) {
  int sum = 0;
  for (int n : steps) sum += n;
  return sum;
}

TEST(ReplayPace, KeepsTheRecordedPaceOnAnyDisplay) {
  struct Case {
    double displayHz, recordedHz;
  };
  for (const Case c : {Case{60, 60}, Case{120, 60}, Case{144, 60}, Case{240, 60}, Case{30, 60},
                       Case{60, 30}, Case{90, 120}}) {
    SCOPED_TRACE(testing::Message()
                 << c.displayHz << " Hz display, " << c.recordedHz << " Hz recording");
    const int displayFrames = static_cast<int>(c.displayHz * 10);  // ten seconds
    const auto steps = play(1 / c.displayHz, 1 / c.recordedHz, displayFrames);
    // Ten seconds of replay, to within a frame.
    EXPECT_NEAR(total(steps), c.recordedHz * 10, 1);
    for (int n : steps) EXPECT_LE(n, ReplayPace::kMaxSteps);
  }
}

TEST(ReplayPace, ADisplayAtTheRecordedRateRunsOneFrameEachDespiteJitter) {
  // Animation frames a millisecond early and late by turns: no frame skipped, none doubled.
  for (int n : play(1 / 60.0, 1 / 60.0, 600, 0.001)) EXPECT_EQ(n, 1);
  // At twice the rate, every other display frame runs one.
  const auto steps = play(1 / 120.0, 1 / 60.0, 600, 0.0005);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i - 1] + steps[i], 1) << i;
}

TEST(ReplayPace, AfterAStallItGoesOnFromNowRatherThanRushing) {
  ReplayPace pace;
  const double frame = 1 / 60.0;
  pace.elapse(0.1);  // six frames' worth at once
  int stalled = 0;
  while (pace.take(frame)) ++stalled;
  EXPECT_EQ(stalled, ReplayPace::kMaxSteps);
  // Back to one a frame: at most one frame of the stall is left to make up.
  int after = 0;
  for (int i = 0; i < 60; ++i) {
    pace.elapse(frame);
    while (pace.take(frame)) ++after;
  }
  EXPECT_LE(after, 61);
  EXPECT_GE(after, 60);

  // A new replay starts with nothing banked.
  pace.reset();
  pace.elapse(frame / 4);
  EXPECT_FALSE(pace.take(frame));
}

}  // namespace
