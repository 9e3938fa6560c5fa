/*
 * Plays a recording inside the live world, then returns that world to the state it had before. A
 * request is only stored at first; the next late update takes a snapshot into kept_, holds the
 * settings and installs a frame source that paces the world from the recording. Once the frames
 * run out the scene lingers in real time, until the player leaves or the wait is over. Leaving
 * restores the snapshot and loads the back scene, and the end of that frame drops the replay
 * objects. phase_ decides which step may run.
 */
#include "engine/replay/ReplayWatch.h"

#include "engine/adverts/LocalAdvertService.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/Replayer.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/ui/UiSystem.h"

namespace bs {

ReplayWatch::ReplayWatch(World& world) : world_(world) {}

// The world goes with its systems: a watch cut short by it leaves nothing to put back but the
// settings, which the store's own destructor releases before it writes.
ReplayWatch::~ReplayWatch() = default;

bool ReplayWatch::watch(Recording recording, std::string backScene) {
  // Anything but Idle refuses, Leaving included, since recording_ and replayer_ are still in use
  // until endOfFrame clears them.
  if (phase_ != Phase::Idle) {
    world_.log().warning("A replay is playing already: one at a time");
    return false;
  }
  if (!world_.system<ReplayRecorder>()) {
    world_.log().warning("This world records no replays, so it cannot play one");
    return false;
  }
  recording_ = std::move(recording);
  backScene_ = std::move(backScene);
  // A stop left from an earlier watch would otherwise cancel this one in its first late update.
  stopAsked_ = false;
  phase_ = Phase::Asked;
  return true;
}

void ReplayWatch::stop() {
  if (watching()) stopAsked_ = true;
}

std::optional<double> ReplayWatch::nextFrameTime() const {
  if (phase_ != Phase::Playing) return std::nullopt;
  return replayer_->nextFrameTime();
}

std::uint64_t ReplayWatch::droppedPresses() const {
  const auto* ui = world_.system<UiSystem>();
  return ui ? ui->droppedPresses() : 0;
}

void ReplayWatch::lateUpdate(World&) {
  const bool playerLeaves = stopAsked_ || droppedPresses() != pressesAtStart_;
  switch (phase_) {
    case Phase::Asked:
      // Stopped before begin(): no snapshot was taken and no settings are held, so there is
      // nothing to put back.
      if (stopAsked_) {
        recording_.reset();
        phase_ = Phase::Idle;
      } else {
        begin();
      }
      break;
    case Phase::Playing:
      if (!replayer_->frameDone()) {
        // The ending's interstitial advert was seen when the run was played: the panel shows.
        if (auto* adverts = world_.system<LocalAdvertService>()) adverts->closeOpen();
        phase_ = Phase::Lingering;
        lingered_ = 0;
      }
      // Also tested on the update that has just moved to Lingering, so a press on the last frame
      // leaves at once.
      if (playerLeaves) leave("player");
      break;
    case Phase::Lingering:
      if (playerLeaves) {
        leave("player");
      } else if (lingered_ >= kLingerSeconds) {
        leave("end");
      }
      break;
    case Phase::Idle:
    case Phase::Leaving:
      break;
  }
}

void ReplayWatch::endOfFrame(World&) {
  // After the scene manager's: the back scene is in, and the recorder has ended the watched run.
  if (phase_ != Phase::Leaving) return;
  if (auto* recorder = world_.system<ReplayRecorder>()) recorder->setWatching(false);
  // The source calls into replayer_, so it is removed before the replayer goes, and the replayer
  // before the recording it was built from.
  world_.setFrameSource({});
  shown_.reset();
  replayer_.reset();
  recording_.reset();
  phase_ = Phase::Idle;
}

void ReplayWatch::begin() {
  auto* recorder = world_.system<ReplayRecorder>();
  auto* ui = world_.system<UiSystem>();
  kept_.clock = world_.time().state();
  kept_.random = world_.random().state();
  kept_.quality = world_.quality().level();
  kept_.screen = ui ? ui->screenSize() : glm::vec2(0.0f);
  kept_.insets = ui ? ui->insets() : Insets{};
  if (const auto* adverts = world_.system<LocalAdvertService>()) {
    kept_.adverts = adverts->tuning();
  }
  kept_.game = recorder->hooks().captureGame ? recorder->hooks().captureGame(world_) : Json();
  world_.settings().hold();
  // Ends and keeps the player's own run while the world's clock is still that run's, as its length
  // is measured from it.
  recorder->setWatching(true);
  if (ui) {
    ui->dropPointers();
    // Counted after the drop, so that only later presses make the replay leave.
    pressesAtStart_ = ui->droppedPresses();
  }
  replayer_ = std::make_unique<Replayer>(world_, *recording_);
  replayer_->playOnAfterDifference();
  // On failure no frame source is installed and no scene load follows, so everything is undone
  // here instead of in endOfFrame.
  if (!replayer_->beginInPlace()) {
    world_.log().warning("The replay cannot be played: " + replayer_->error());
    lastResult_ = replayer_->summary();
    putBack();
    recorder->setWatching(false);
    replayer_.reset();
    recording_.reset();
    phase_ = Phase::Idle;
    return;
  }
  world_.setFrameSource([this](double realSeconds) { return frameTime(realSeconds); });
  phase_ = Phase::Playing;
}

double ReplayWatch::frameTime(double realSeconds) {
  followWindow();
  if (phase_ == Phase::Playing) {
    const double dt = replayer_->prepareFrame();
    // Noted after prepareFrame, so that a size it sets is not taken for a window change on the
    // next call.
    if (const auto* ui = world_.system<UiSystem>()) shown_ = {ui->screenSize(), ui->insets()};
    return dt;
  }
  lingered_ += realSeconds;
  return realSeconds;
}

void ReplayWatch::followWindow() {
  auto* ui = world_.system<UiSystem>();
  if (!ui || !shown_) return;
  if (ui->screenSize() == shown_->screen && ui->insets() == shown_->insets) return;
  // The front end fitted the interface to a window that changed: that is the screen to put
  // back, and the replay's own stays meanwhile.
  kept_.screen = ui->screenSize();
  kept_.insets = ui->insets();
  ui->setScreenSize(shown_->screen.x, shown_->screen.y);
  ui->setInsets(shown_->insets);
}

void ReplayWatch::leave(const char* why) {
  lastResult_ = replayer_->summary();
  lastResult_["left"] = why;
  if (!replayer_->difference().empty()) {
    world_.log().warning("The replay played differently from its recording: " +
                         replayer_->difference());
  }
  if (auto* adverts = world_.system<LocalAdvertService>()) adverts->closeOpen();
  // Comes before the load, because the recorder copies the clock, random state and settings as a
  // scene is replaced.
  putBack();
  scenes(world_).load(world_, backScene_);
  phase_ = Phase::Leaving;
}

void ReplayWatch::putBack() {
  world_.time().restore(kept_.clock);
  world_.random().restore(kept_.random);
  world_.quality().setLevel(kept_.quality);
  if (auto* ui = world_.system<UiSystem>()) {
    ui->setFeedOnly(false);
    ui->setReplayView(false);
    ui->dropPointers();
    ui->setScreenSize(kept_.screen.x, kept_.screen.y);
    ui->setInsets(kept_.insets);
  }
  if (auto* adverts = world_.system<LocalAdvertService>(); adverts && kept_.adverts.is_object()) {
    adverts->setTuning(kept_.adverts);
  }
  if (auto* recorder = world_.system<ReplayRecorder>(); recorder && recorder->hooks().restoreGame) {
    recorder->hooks().restoreGame(world_, kept_.game);
  }
  // Pairs with the hold in begin(), on both the failed start and the normal way out.
  world_.settings().release();
}

}  // namespace bs
