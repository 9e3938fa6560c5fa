/*
 * Compares each controller state with the one before it and turns the differences into holds, taps
 * and releases on the on-screen controls. Buttons act on the change alone, while a push past the
 * dead zone keeps a pointer on the pad. releaseAll() forgets both, so the next update() starts as
 * if nothing had been held.
 */
#include "apps/broadside/ControllerControls.h"

#include <glm/geometric.hpp>

#include "apps/broadside/KeyControls.h"
#include "engine/core/World.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"

namespace bs {

void ControllerState::merge(const ControllerState& other) {
  // The longer stick is taken whole, never mixed axis by axis; on a tie the earlier one stays.
  if (glm::length(other.stick) > glm::length(stick)) stick = other.stick;
  fire = fire || other.fire;
  start = start || other.start;
  back = back || other.back;
}

void ControllerControls::update(World& world, const ControllerState& now) {
  const ControllerState was = last_;
  // Stored before the early returns, so the press that ends a replay is not taken as new next
  // frame.
  last_ = now;
  UiSystem* ui = world.system<UiSystem>();
  if (!ui) return;
  const bool pressed =
      (now.fire && !was.fire) || (now.start && !was.start) || (now.back && !was.back);
  if (auto* watch = world.system<ReplayWatch>(); watch && watch->watching()) {
    if (pressed) watch->stop();
    return;
  }

  const float pushed = glm::length(now.stick);
  const TouchPad* pad = world.findFirst<TouchPad>();
  if (pushed > kDeadZone && pad) {
    // A corner push of (1, 1) has length 1.41 and becomes (0.71, 0.71); shorter pushes keep their
    // length.
    const glm::vec2 v = pushed > 1.0f ? now.stick / pushed : now.stick;
    // The pad moves when the stick does: a stick held still adds no pointer events.
    if (!steering_ || glm::length(v - steered_) > kStickStep) {
      steering_ = ui->holdPad(pad->object(), v, kStickPointer);
      steered_ = v;
    }
  } else if (steering_) {
    ui->release(kStickPointer);
    steering_ = false;
  }

  if (now.fire && !was.fire) KeyControls::pressFire(world, kFirePointer);
  if (!now.fire && was.fire) ui->release(kFirePointer);
  if (now.start && !was.start) KeyControls::pauseOrPlayOn(world);
  if (now.back && !was.back) KeyControls::back(world);
}

void ControllerControls::releaseAll(World& world) {
  last_ = {};
  steering_ = false;
  if (UiSystem* ui = world.system<UiSystem>()) {
    ui->release(kFirePointer);
    ui->release(kStickPointer);
  }
}

}  // namespace bs
