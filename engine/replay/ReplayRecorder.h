#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/System.h"
#include "engine/replay/Recording.h"
#include "engine/replay/ReplayHooks.h"

namespace bs {

class UiSystem;

// Records every run of a scene the game records (its stages) at the engine's input step, the
// same for every front end: the state the scene started from, each frame's real time, every
// pointer event routed, key presses for reading, the screen's size and insets, and a state hash per
// second of game time. A run ends when the game reports its ending (a panel shows), when the
// scene is left, or when the world goes; it is then saved in the settings folder's replays/
// (ReplayStore), or only kept in memory when the settings are. Made with a settings folder, it
// first clears what runs being written when a game was killed left there.
//
// Add it after the user interface system, whose input it taps.
class ReplayRecorder : public System {
 public:
  ReplayRecorder(World& world, ReplayHooks hooks);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  void input(World& world) override;
  void lateUpdate(World& world) override;
  void sceneReplaced(World& world) override;

  // A key as the player pressed it: front ends call this as they turn a key into pointers.
  void key(const std::string& name, bool down);

  // The run being recorded, if any.
  const Recording* current() const { return recording_ ? &*recording_ : nullptr; }
  // The run recorded last, once it ended (in memory, also when nothing is saved).
  const Recording* last() const { return last_ ? &*last_ : nullptr; }
  // Where the last run was saved, if it was; else why it could not be (empty when it was, or
  // when the settings, and so the runs, are kept in memory only).
  const std::optional<std::filesystem::path>& lastSaved() const { return lastSaved_; }
  const std::string& lastSaveError() const { return lastSaveError_; }
  // While watching (a replay played in this world, see ReplayWatch), runs are recorded as ever,
  // so that the replay can be compared with its recording, but none is saved or becomes last():
  // the one that ends goes to watched(). Turning it on first ends a run in progress as usual.
  void setWatching(bool watching);
  bool watching() const { return watching_; }
  const Recording* watched() const { return watched_ ? &*watched_ : nullptr; }
  // The run that ended last here: watched() while watching, else last().
  const Recording* ended() const { return watching_ ? watched() : last(); }
  // Called after each save (the web front end syncs its store then).
  void setOnSaved(std::function<void(const std::filesystem::path&)> f) { onSaved_ = std::move(f); }

  const ReplayHooks& hooks() const { return hooks_; }

 private:
  void beginFrame();
  void finish(Json end);

  World& world_;
  ReplayHooks hooks_;
  UiSystem* ui_ = nullptr;
  std::optional<Recording::Start> pendingStart_;  // taken at a scene load, before its creation
  std::optional<Recording> recording_;
  std::optional<Recording> last_;
  std::optional<Recording> watched_;
  bool watching_ = false;
  std::optional<std::filesystem::path> lastSaved_;
  std::string lastSaveError_;
  std::function<void(const std::filesystem::path&)> onSaved_;
  std::uint64_t frameSeen_ = 0;
  double lastDt_ = std::nan("");
  glm::vec2 lastScreen_{0.0f};
  Insets lastInsets_;
  int nextHashSecond_ = 1;
};

}  // namespace bs
