#include "apps/sim/ShotTally.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace bs::autoplay {
namespace {

// How long a ball may have flown unseen in its last frame: physics runs in fixed steps of 0.02 s
// of game time, and a frame may hold two.
constexpr float kLastStretch = 0.04f;

// Whether the segment from `a` to `b` comes within `radius` of the thing's sphere or box.
bool segmentMeets(const glm::vec3& a, const glm::vec3& b, float radius, const Sighted& s) {
  const glm::vec3 d = b - a;
  if (s.round) {
    const float length2 = glm::dot(d, d);
    const float t = length2 > 0 ? std::clamp(glm::dot(s.center - a, d) / length2, 0.0f, 1.0f) : 0;
    const float reach = s.half.x + radius;
    const glm::vec3 gap = a + d * t - s.center;
    return glm::dot(gap, gap) <= reach * reach;
  }
  // Slabs of the box grown by the radius.
  float enter = 0.0f;
  float leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float lo = s.center[i] - s.half[i] - radius;
    const float hi = s.center[i] + s.half[i] + radius;
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo || a[i] > hi) return false;
      continue;
    }
    float t0 = (lo - a[i]) / d[i];
    float t1 = (hi - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

void ShotTally::strike(Flight& f, const glm::vec3& from, const glm::vec3& to, const Sight& sight) {
  for (const Sighted& s : sight.things) {
    if (!segmentMeets(from, to, f.radius, s)) continue;
    if (s.role == Role::Bird) {
      if (!f.struckBird) ++birdHits_;
      f.struckBird = true;
    } else if (s.role == Role::Boss || (s.value > 0 && s.role != Role::Pickup)) {
      if (!f.struckTarget) ++hits_;
      f.struckTarget = true;
    }
  }
}

void ShotTally::see(const Sight& sight, float dt) {
  // Balls gone since the last frame first, before a new ball can take over a gone one's place:
  // the hits that remove a ball happen in its last stretch.
  for (auto it = flights_.begin(); it != flights_.end();) {
    Flight& f = it->second;
    const bool seen = f.ball && std::any_of(sight.balls.begin(), sight.balls.end(),
                                            [&](const Sighted& b) { return b.object == f.ball; });
    if (seen) {
      ++it;
      continue;
    }
    strike(f, f.center, f.center + f.velocity * std::max(dt, kLastStretch), last_);
    it = flights_.erase(it);
  }
  for (const Sighted& ball : sight.balls) {
    auto [it, fresh] = flights_.try_emplace(ball.object.get());
    Flight& f = it->second;
    if (fresh) f = {ball.object, ball.center, ball.velocity, ball.half.x};
    // Against where things were and where they are: what the ball struck may be gone now.
    strike(f, f.center, ball.center, last_);
    strike(f, f.center, ball.center, sight);
    f.center = ball.center;
    f.velocity = ball.velocity;
  }
  last_ = sight;
}

}  // namespace bs::autoplay
