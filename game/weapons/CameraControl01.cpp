/*
 * Each physics step runs TrackPlayer: the margin tests choose which axes move, lerp closes part of
 * the gap, and keepWithin bounds the result before a single position write.
 */
#include "game/weapons/CameraControl01.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace bs::game {
namespace {
// Capping t at 1 lands a large step on the target instead of past it.
float lerp(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }

// The minimum wins over the maximum, should the bounds be crossed.
float keepWithin(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
}  // namespace

void CameraControl01::onCreate() { Cannon_Control = world().findByTag("Camera_Control_Tag"); }

bool CameraControl01::CheckXMargin() const {
  return std::abs(object().position().x - Cannon_Control->position().x) > xMargin;
}

bool CameraControl01::CheckYMargin() const {
  return std::abs(object().position().y - Cannon_Control->position().y) > yMargin;
}

void CameraControl01::TrackPlayer() {
  // Must come before the margin checks, which use the target without testing it.
  if (!Cannon_Control) return;
  const float dt = world().time().fixedDeltaTime();
  const glm::vec3 own = object().position();
  const glm::vec3 target = Cannon_Control->position();
  float x = own.x;
  float y = own.y;
  // With own.x 0, target.x 10, xSmooth 5 and a step of 0.02, t is 0.1 and x becomes 1.
  if (CheckXMargin()) x = lerp(own.x, target.x, xSmooth * dt);
  if (CheckYMargin()) y = lerp(own.y, target.y, ySmooth * dt);
  // Applied even when neither axis moved, so a camera placed outside the bounds is brought inside
  // on its first step with a target.
  x = keepWithin(x, minXAndY.x, maxXAndY.x);
  y = keepWithin(y, minXAndY.y, maxXAndY.y);
  object().setPosition({x, y, own.z});
}

}  // namespace bs::game
