#pragma once

#include <string>

#include "engine/replay/Recording.h"

namespace bs {

class World;
class ReplayRecorder;

// Plays a recording back in a world of its own: made fresh, with the same systems as the one
// that recorded (a ReplayRecorder among them, which hashes the replay as it goes) and with its
// settings in memory only, so a replay never changes the player's stored settings.
//
// begin() puts back the state the run started from and loads its scene; each step() runs the
// next frame with the recorded frame time and pointer events (the world's own pointers are
// shut out meanwhile). Each state hash is compared with the recording's as it comes: the first
// that differs ends the replay, and difference() says at which second and frame. At the
// recording's last frame the outcome and score are compared too.
//
// In place (ReplayWatch: a replay watched in the world the player is in), the world's own frames
// run it: beginInPlace() puts back the start and asks for the scene at the end of this frame,
// prepareFrame() feeds the frame about to run, frameDone() compares what it did. The caller
// keeps the world's settings held and its own state aside.
class Replayer {
 public:
  Replayer(World& world, const Recording& recording);

  // False, with error(), when the world keeps its settings on disk, has no recorder, or the
  // scene cannot be loaded.
  bool begin();
  // Runs one frame. False once the replay is over: the recording's end reached, or a
  // difference found.
  bool step();

  // False, with error(), when the world has no recorder or the scene is not in the build list.
  bool beginInPlace();
  // A replay watched for its own sake plays on to the recording's end after a difference (which
  // difference() still names): sounds ending a few samples apart, as a device mixes them ahead,
  // are no reason to stop a player's replay.
  void playOnAfterDifference() { playOn_ = true; }
  // Queues the recorded pointer events of the frame about to run; returns its frame time.
  double prepareFrame();
  // After the frame: compares it with the recording. False once the replay is over.
  bool frameDone();
  bool over() const { return over_; }
  // Frames played so far, and in all.
  std::uint64_t framesPlayed() const;
  std::uint64_t frameCount() const;
  // The frame time of the frame step() runs next (what a windowed player waits).
  double nextFrameTime() const { return dt_; }

  const std::string& error() const { return error_; }
  // Empty while the replay matches the recording.
  const std::string& difference() const { return difference_; }
  // Matching proves something only where a state was compared: a recording with no state hash
  // at all (a run left within its first second) matches nothing, and says so.
  bool matches() const { return over_ && error_.empty() && difference_.empty() && compared_ > 0; }
  // How many recorded states were compared with the replay's (the hash of each second, and the
  // end's).
  std::size_t compared() const { return compared_; }
  // When the replay came to its end with nothing to compare, what to tell; else empty.
  std::string nothingCompared() const;
  // {"replay": true, "scene", "outcome", "score", "seconds", "frames", "matches", ...}
  Json summary() const;

 private:
  bool restoreStart();
  void compareHashes();
  void compareEnd();

  World& world_;
  const Recording& recording_;
  ReplayRecorder* recorder_ = nullptr;
  std::size_t event_ = 0;
  std::size_t hash_ = 0;
  std::size_t compared_ = 0;
  double dt_ = 1.0 / 60.0;
  glm::vec2 screen_{0.0f};
  Insets insets_;
  bool over_ = false;
  bool playOn_ = false;
  std::string error_;
  std::string difference_;
  Json replayedEnd_;
};

}  // namespace bs
