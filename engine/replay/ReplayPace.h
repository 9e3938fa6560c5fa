#pragma once

namespace bs {

// Keeps a watched replay at the pace it was recorded when the display's frames do not come at
// the recording's rate (a 120 Hz phone, a 60 Hz recording). Real time is banked at each display
// frame; a replay frame runs once its recorded time is in the bank, to the nearest display frame.
// At most kMaxSteps run in one display frame: after a stall the replay goes on from now rather
// than rushing to catch up.
//
//   pace.elapse(realSeconds);                    // once per display frame
//   while (next frame && pace.take(its time)) run it;
class ReplayPace {
 public:
  static constexpr int kMaxSteps = 4;

  void elapse(double realSeconds) {
    bank_ += realSeconds;
    slack_ = realSeconds / 2;
    steps_ = 0;
  }

  // Whether the replay's next frame, `frameTime` recorded seconds long, runs in this display
  // frame; if so its time is drawn from the bank.
  bool take(double frameTime) {
    if (steps_ < kMaxSteps && bank_ > frameTime - slack_) {
      bank_ -= frameTime;
      ++steps_;
      return true;
    }
    if (bank_ > frameTime) bank_ = frameTime;  // behind by more than a frame: catch up no further
    return false;
  }

  // No replay is playing: the next one starts with nothing banked.
  void reset() { bank_ = 0; }

 private:
  double bank_ = 0;
  double slack_ = 0;
  int steps_ = 0;
};

}  // namespace bs
