/*
 * Replays a recorded run in a live world and checks that it unfolds the same way. A shared first
 * stage overwrites the world's random source, clock, settings, screen and game values with the
 * recorded start, then asks for the scene. From there frames go in pairs of calls: prepareFrame()
 * feeds the input of the frame about to run, and frameDone() checks the result, with step()
 * wrapping both around the world's frame. Progress is held in two cursors, one into the recorded
 * events and one into the state hashes, and both only move forward. The first difference found is
 * kept as text and blocks later comparisons.
 */
#include "engine/replay/Replayer.h"

#include "engine/adverts/LocalAdvertService.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

std::string at(int second, std::uint64_t frame) {
  return std::to_string(second) + " s of play (frame " + std::to_string(frame) + ")";
}

}  // namespace

// Holds references to both, so the world and the recording must outlive the replayer.
Replayer::Replayer(World& world, const Recording& recording)
    : world_(world), recording_(recording) {}

// Refuses stored settings up front, because restoreStart() overwrites and erases them.
bool Replayer::begin() {
  if (world_.settings().persistent()) {
    error_ = "a replay runs with its settings in memory only";
    return false;
  }
  if (!restoreStart()) return false;
  // The scene goes in as it did in the recorded run: at the end of the start's frame.
  scenes(world_).applyPending(world_);
  // A recording that ends on its start frame is over here, so step() returns false without running
  // anything.
  over_ = framesPlayed() >= frameCount();
  return true;
}

bool Replayer::beginInPlace() {
  if (!restoreStart()) return false;
  over_ = frameCount() == 0;
  return true;
}

// The random state is tried before the clock, settings and interface are touched, so a damaged one
// fails early. The scene is asked for last, so when that fails the rest of the start has already
// been replaced.
bool Replayer::restoreStart() {
  recorder_ = world_.system<ReplayRecorder>();
  if (!recorder_) {
    error_ = "this world records no replays, so it cannot compare one";
    return false;
  }
  const Recording::Start& s = recording_.start;
  if (!world_.random().restore(s.random)) {
    error_ = "the recording's random state is damaged";
    return false;
  }
  world_.time().restore(s.clock);
  SettingsStore& settings = world_.settings();
  for (const auto& [name, value] : settings.all()) {
    if (!s.settings.count(name)) settings.erase(name);
  }
  for (const auto& [name, value] : s.settings) settings.set(name, value);
  world_.quality().setLevel(s.quality);
  // Kept as members too, since prepareFrame() sets them again before each frame.
  screen_ = s.screen;
  insets_ = s.insets;
  if (auto* ui = world_.system<UiSystem>()) {
    ui->setScreenSize(s.screen.x, s.screen.y);
    ui->setInsets(s.insets);
    ui->setFeedOnly(true);
    ui->setReplayView(true);
  }
  if (auto* adverts = world_.system<LocalAdvertService>()) adverts->setTuning(s.adverts);
  if (recorder_->hooks().restoreGame) recorder_->hooks().restoreGame(world_, s.game);
  if (!scenes(world_).load(world_, s.scene)) {
    error_ = "the recording's scene \"" + s.scene + "\" cannot be loaded";
    return false;
  }
  return true;
}

// Unsigned, so it holds only once restoreStart() has set the clock: a start at frame 300 and a
// clock at 345 give 45.
std::uint64_t Replayer::framesPlayed() const {
  return world_.time().frameCount() - recording_.start.clock.frame;
}

std::uint64_t Replayer::frameCount() const {
  return recording_.endFrame() - recording_.start.clock.frame;
}

bool Replayer::step() {
  if (over_) return false;
  world_.frame(prepareFrame());
  return frameDone();
}

// Must run before the world's frame, while the clock still shows the previous one; hence the + 1.
// The cursor moves past what it feeds, so no event is fed twice. A frame time, screen or inset
// stays in force until another event replaces it: with frame times recorded at frames 10 and 14,
// frames 11 to 13 run with that of frame 10.
double Replayer::prepareFrame() {
  const std::uint64_t frame = world_.time().frameCount() + 1;
  auto* ui = world_.system<UiSystem>();
  const auto& events = recording_.events;
  for (; event_ < events.size() && events[event_].frame <= frame; ++event_) {
    const Recording::Event& e = events[event_];
    switch (e.kind) {
      case Recording::Kind::FrameTime:
        dt_ = e.seconds;
        break;
      case Recording::Kind::Pointer:
        if (ui) ui->feed(e.action, e.pointer);
        break;
      case Recording::Kind::Screen:
        screen_ = e.screen;
        break;
      case Recording::Kind::Insets:
        insets_ = e.insets;
        break;
      case Recording::Kind::Key:
        break;  // its pointer events are recorded beside it
    }
  }
  // A front end may have fitted the interface to its window: the recording's size and insets
  // rule.
  if (ui) {
    ui->setScreenSize(screen_.x, screen_.y);
    ui->setInsets(insets_);
  }
  return dt_;
}

bool Replayer::frameDone() {
  if (over_) return false;
  compareHashes();
  // A difference ends the replay here unless playOnAfterDifference() was called; the last recorded
  // frame ends it either way.
  if ((!difference_.empty() && !playOn_) || framesPlayed() >= frameCount()) {
    compareEnd();
    over_ = true;
  }
  // Peek at the next frame's time for a windowed player's pacing.
  const std::uint64_t next = world_.time().frameCount() + 1;
  const auto& events = recording_.events;
  // Leaves event_ where it is, so prepareFrame() still meets these events and feeds them.
  for (std::size_t i = event_; i < events.size() && events[i].frame == next; ++i) {
    if (events[i].kind == Recording::Kind::FrameTime) dt_ = events[i].seconds;
  }
  return !over_;
}

// Pairs hashes by index, from where the last call stopped up to what the recorder has made so far,
// so a frame without a new hash adds no comparison.
void Replayer::compareHashes() {
  // Once the run has ended there is no current one, and its last hashes are read from the ended
  // one.
  const Recording* replayed = recorder_->current() ? recorder_->current() : recorder_->ended();
  if (!replayed || !difference_.empty()) return;
  const auto& mine = replayed->hashes;
  const auto& theirs = recording_.hashes;
  for (; hash_ < mine.size(); ++hash_) {
    if (hash_ >= theirs.size()) return;  // played past what was recorded: the end says more
    const Recording::Hash& a = theirs[hash_];
    const Recording::Hash& b = mine[hash_];
    // Checked before the values, as hashes from different frames say nothing about each other. The
    // earlier of the two is reported: frame 120 recorded against 118 replayed gives 118.
    if (a.frame != b.frame) {
      difference_ = "the replay differs from the recording from " +
                    at(std::min(a.second, b.second), std::min(a.frame, b.frame)) +
                    ": time runs differently";
      return;
    }
    if (a.value != b.value) {
      difference_ = "the replay differs from the recording at " + at(a.second, a.frame) +
                    ": state hash " + hashText(b.value) + ", recorded " + hashText(a.value);
      return;
    }
    ++compared_;
  }
  // A recorded hash whose frame has passed without one in the replay.
  if (hash_ < theirs.size() && theirs[hash_].frame < world_.time().frameCount()) {
    difference_ = "the replay differs from the recording at " +
                  at(theirs[hash_].second, theirs[hash_].frame) + ": time runs differently";
  }
}

void Replayer::compareEnd() {
  // The recorder ends its run at the ending's frame, or it is still going.
  const Recording* ended = recorder_->current() ? nullptr : recorder_->ended();
  // Set even after a difference, because summary() reports this outcome and score.
  replayedEnd_ = ended ? ended->end : Json({{"outcome", "left"}});
  if (!difference_.empty()) return;
  const std::string recorded = recording_.outcome();
  const std::string replayed = replayedEnd_.value("outcome", std::string("left"));
  // Such a recording has no ending to compare, so the replay need only still be going.
  if (recorded == "left" || recorded == "unfinished") {
    if (replayed != "left")
      difference_ = "the replay ended (" + replayed + ") where the recorded run went on";
    return;
  }
  const std::uint64_t frame = recording_.endFrame();
  if (replayed == "left") {
    difference_ = "the recorded run ended (" + recorded + ") at frame " + std::to_string(frame) +
                  "; the replay had not ended there";
    return;
  }
  // The end's state is compared where the recording holds it.
  const std::string recordedHash = recording_.end.value("hash", "");
  // A missing score reads as 0, and a replay without a hash fails against a recording that has
  // one.
  if (replayed != recorded || replayedEnd_.value("score", 0) != recording_.score() ||
      (!recordedHash.empty() && replayedEnd_.value("hash", "") != recordedHash)) {
    difference_ = "the replay ended " + replayed + " with " +
                  std::to_string(replayedEnd_.value("score", 0)) + " points; the recording " +
                  recorded + " with " + std::to_string(recording_.score());
  } else if (!recordedHash.empty()) {
    // Lets matches() hold for a run whose only recorded hash is the one at its end.
    ++compared_;
  }
}

std::string Replayer::nothingCompared() const {
  if (!over_ || !error_.empty() || !difference_.empty() || compared_ > 0) return "";
  return "the recording holds no state hash to compare: it played to its end, but that proves "
         "nothing";
}

Json Replayer::summary() const {
  // Before the end was compared (a replay left midway), the run had not ended.
  const Json end = replayedEnd_.is_object() ? replayedEnd_ : Json({{"outcome", "left"}});
  Json s = {{"replay", true},
            {"scene", recording_.start.scene},
            {"outcome", end.value("outcome", std::string("left"))},
            {"score", end.value("score", 0)},
            {"seconds", end.value("seconds", 0.0)},
            {"frames", framesPlayed()},
            {"recorded", {{"outcome", recording_.outcome()}, {"score", recording_.score()}}},
            {"matches", matches()}};
  if (!difference_.empty()) s["difference"] = difference_;
  if (const std::string note = nothingCompared(); !note.empty()) s["note"] = note;
  if (!error_.empty()) s["error"] = error_;
  return s;
}

}  // namespace bs
