#include "engine/replay/ReplayRecorder.h"

#include "engine/adverts/LocalAdvertService.h"
#include "engine/core/World.h"
#include "engine/replay/ReplayStore.h"
#include "engine/replay/StateHash.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {
// Game time is a sum of frame times: a second due "at 3 s" must not slip a frame for 2.9999999.
constexpr double kTimeSlack = 1e-6;
}  // namespace

ReplayRecorder::ReplayRecorder(World& world, ReplayHooks hooks)
    : world_(world), hooks_(std::move(hooks)), ui_(world.system<UiSystem>()) {
  if (world.settings().persistent()) ReplayStore(world.settings().directory()).removeLeftovers();
  if (ui_) {
    ui_->setInputTap([this](UiSystem::PointerAction action, const PointerEvent& pointer) {
      beginFrame();
      if (!recording_) return;
      Recording::Event e;
      e.frame = world_.time().frameCount();
      e.kind = Recording::Kind::Pointer;
      e.action = action;
      e.pointer = pointer;
      recording_->events.push_back(e);
    });
  }
}

ReplayRecorder::~ReplayRecorder() {
  // The user interface, added before, is gone already: its tap is never called again.
  try {
    if (recording_) finish({{"outcome", "left"}});
  } catch (...) {
    // A run that cannot be saved as the game closes is lost; closing goes on.
  }
}

void ReplayRecorder::setWatching(bool watching) {
  if (watching == watching_) return;
  if (recording_) finish({{"outcome", "left"}});
  watching_ = watching;
  watched_.reset();
}

void ReplayRecorder::sceneReplaced(World& world) {
  if (recording_) finish({{"outcome", "left"}});
  // The clock may have been put back (a replay begins): the next frame is a new one whatever
  // its number.
  frameSeen_ = world.time().frameCount();
  Recording::Start s;
  s.seed = world.random().seed();
  s.random = world.random().state();
  s.clock = world.time().state();
  for (auto& [name, value] : world.settings().all()) {
    if (!hooks_.recordsSetting || hooks_.recordsSetting(name)) s.settings.emplace(name, value);
  }
  s.quality = world.quality().level();
  s.screen = ui_ ? ui_->screenSize() : glm::vec2(0.0f);
  if (ui_) s.insets = ui_->insets();
  if (const auto* adverts = world.system<LocalAdvertService>()) {
    s.adverts = adverts->tuning();
  }
  if (hooks_.captureGame) s.game = hooks_.captureGame(world);
  pendingStart_ = std::move(s);
}

void ReplayRecorder::beginFrame() {
  const std::uint64_t frame = world_.time().frameCount();
  if (frame == frameSeen_) return;
  frameSeen_ = frame;
  if (pendingStart_) {
    // The scene named now is the one loaded at the end of the frame before.
    if (hooks_.records && hooks_.records(world_)) {
      recording_.emplace();
      recording_->start = std::move(*pendingStart_);
      recording_->start.scene = world_.sceneName();
      recording_->start.buildIndex = world_.buildIndex();
      lastDt_ = std::nan("");
      lastScreen_ = recording_->start.screen;
      lastInsets_ = recording_->start.insets;
      nextHashSecond_ = 1;
    }
    pendingStart_.reset();
  }
  if (!recording_) return;
  const double dt = world_.time().realFrameSeconds();
  if (!(dt == lastDt_)) {
    Recording::Event e;
    e.frame = frame;
    e.kind = Recording::Kind::FrameTime;
    e.seconds = dt;
    recording_->events.push_back(e);
    lastDt_ = dt;
  }
  if (ui_ && ui_->screenSize() != lastScreen_) {
    Recording::Event e;
    e.frame = frame;
    e.kind = Recording::Kind::Screen;
    e.screen = lastScreen_ = ui_->screenSize();
    recording_->events.push_back(e);
  }
  if (ui_ && ui_->insets() != lastInsets_) {
    Recording::Event e;
    e.frame = frame;
    e.kind = Recording::Kind::Insets;
    e.insets = lastInsets_ = ui_->insets();
    recording_->events.push_back(e);
  }
}

void ReplayRecorder::input(World&) { beginFrame(); }

void ReplayRecorder::key(const std::string& name, bool down) {
  if (!recording_) return;
  Recording::Event e;
  e.frame = world_.time().frameCount() + 1;  // routed at the next frame's input step
  e.kind = Recording::Kind::Key;
  e.key = name;
  e.down = down;
  recording_->events.push_back(e);
}

void ReplayRecorder::lateUpdate(World& world) {
  if (!recording_) return;
  const auto hash = [&] {
    return stateHash(world, hooks_.hashExtra ? hooks_.hashExtra(world) : std::string());
  };
  const double played = world.time().time() - recording_->start.clock.time;
  if (played + kTimeSlack >= nextHashSecond_) {
    recording_->hashes.push_back({world.time().frameCount(), nextHashSecond_, hash()});
    nextHashSecond_ = static_cast<int>(std::floor(played + kTimeSlack)) + 1;
  }
  if (!hooks_.ending) return;
  if (std::optional<Json> ending = hooks_.ending(world)) {
    // The last word: the state as the run ends, for a replay to match.
    ending->emplace("hash", hashText(hash()));
    finish(std::move(*ending));
  }
}

void ReplayRecorder::finish(Json end) {
  Recording run = std::move(*recording_);
  recording_.reset();
  end["frame"] = world_.time().frameCount();
  end["seconds"] = std::round((world_.time().time() - run.start.clock.time) * 1e3) / 1e3;
  run.end = std::move(end);
  if (watching_) {
    watched_ = std::move(run);
    return;
  }
  lastSaved_.reset();
  lastSaveError_.clear();
  if (world_.settings().persistent()) {
    ReplayStore store(world_.settings().directory());
    ReplayStore::Saved saved = store.save(run);
    for (const std::string& warning : saved.warnings) world_.log().warning("Replays: " + warning);
    lastSaved_ = std::move(saved.file);
    if (!lastSaved_) {
      lastSaveError_ =
          "Could not save the replay in " + store.directory().string() + ": " + saved.error;
      world_.log().warning(lastSaveError_);
    } else if (onSaved_) {
      onSaved_(*lastSaved_);
    }
  }
  last_ = std::move(run);
}

}  // namespace bs
