#include "apps/sim/StagePilot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace bs::autoplay {
namespace {

// Where the vessel stays: the water the camera shows, clear of the sea and the sky's edge.
constexpr glm::vec2 kLow{-9.0f, -1.5f};
constexpr glm::vec2 kHigh{9.0f, 7.0f};
constexpr glm::vec2 kHome{0.0f, 1.0f};

constexpr float kPlanAhead = 2.0f;  // seconds ahead the pilot plans a shot
constexpr float kPlanStep = 0.1f;
constexpr float kHazardAhead = 4.0f;  // seconds ahead it watches the hazards
constexpr float kHazardStep = 0.05f;
constexpr float kClearance = 0.35f;   // kept between the vessel's box and a hazard's
constexpr float kHitMargin = -0.15f;  // a shot must cross this far inside a target
constexpr float kSpareMargin = 0.4f;  // and pass this far clear of a bird
constexpr float kStickiness = 1.3f;   // the thing already aimed at is worth this much more
constexpr float kDangerCost = 1e6f;   // no shot is worth a knock
// What the danger's shortcuts allow for rounding, far more than the positions' own.
constexpr float kSlack = 1e-3f;

bool inBounds(glm::vec2 p) {
  return p.x >= kLow.x && p.x <= kHigh.x && p.y >= kLow.y && p.y <= kHigh.y;
}

glm::vec2 xy(const glm::vec3& v) { return {v.x, v.y}; }

// Where the vessel is `t` seconds from now when it goes straight to `goal` at full speed and
// stays there.
glm::vec2 along(glm::vec2 from, glm::vec2 goal, float t) {
  const glm::vec2 d = goal - from;
  const float length = glm::length(d);
  const float travelled = StagePilot::kVesselSpeed * t;
  return travelled >= length ? goal : from + d * (travelled / length);
}

// How far a hazard at `hazard` reaches into the room the vessel at `vessel` keeps around itself.
float intrusion(glm::vec2 vessel, const glm::vec3& vesselHalf, const Sighted& h, glm::vec2 hazard) {
  const glm::vec2 gap = glm::abs(vessel - hazard);
  if (h.round) {
    // From the sphere's centre to the vessel's box.
    const glm::vec2 outside = glm::max(gap - xy(vesselHalf), glm::vec2(0.0f));
    return h.half.x + kClearance - glm::length(outside);
  }
  const glm::vec2 room = xy(vesselHalf) + xy(h.half) + kClearance;
  return std::min(room.x - gap.x, room.y - gap.y);
}

}  // namespace

std::optional<float> StagePilot::meets(const glm::vec3& muzzle, float ballSpeed,
                                       const Sighted& thing, float margin, float wait) {
  const glm::vec3 from = thing.center + thing.velocity * wait;
  const float closing = ballSpeed - thing.velocity.z;
  if (closing <= 1.0f) return std::nullopt;
  float t = (from.z - muzzle.z) / closing;
  if (t < 0.0f) {
    if (from.z + thing.half.z + kBallRadius < muzzle.z) return std::nullopt;  // behind the muzzle
    t = 0.0f;
  }
  if (t > kBallLife) return std::nullopt;
  const glm::vec3 at = from + thing.velocity * t;
  const float reach = kBallRadius + margin;
  const float dx = at.x - muzzle.x;
  const float dy = at.y - muzzle.y;
  if (thing.round) {
    const float r = thing.half.x + reach;
    return dx * dx + dy * dy < r * r ? std::optional(t) : std::nullopt;
  }
  return std::abs(dx) < thing.half.x + reach && std::abs(dy) < thing.half.y + reach
             ? std::optional(t)
             : std::nullopt;
}

bool StagePilot::worthAShot(const Sighted& thing, bool bossInSight) {
  if (thing.role == Role::Boss) return true;
  return !bossInSight && thing.value > 0 && thing.role != Role::Pickup;
}

bool StagePilot::bossInSight(const Sight& sight) {
  return std::any_of(sight.things.begin(), sight.things.end(),
                     [](const Sighted& s) { return s.role == Role::Boss; });
}

bool StagePilot::lineFouled(const Sight& sight, const glm::vec3& muzzle, float ballSpeed,
                            float wait) {
  return std::any_of(sight.things.begin(), sight.things.end(), [&](const Sighted& s) {
    return (s.role == Role::Bird || s.role == Role::Spared) &&
           meets(muzzle, ballSpeed, s, kSpareMargin, wait);
  });
}

void StagePilot::aimGoals(const Sight& sight, const Gun& gun, std::vector<Goal>& goals) const {
  const glm::vec2 here = xy(sight.vesselCenter);
  const bool boss = bossInSight(sight);
  for (const Sighted& thing : sight.things) {
    if (!worthAShot(thing, boss)) continue;
    const float closing = gun.ballSpeed - thing.velocity.z;
    if (closing <= 1.0f) continue;
    for (float wait = gun.reloadLeft; wait <= kPlanAhead; wait += kPlanStep) {
      // Fired after `wait`, from the goal: the ball meets the thing `flight` later.
      const glm::vec3 then = thing.center + thing.velocity * wait;
      const float flight = (then.z - (sight.vesselCenter.z + gun.muzzle.z)) / closing;
      if (flight < 0.02f) break;  // past the muzzle by then
      if (flight > kBallLife) continue;
      const glm::vec3 meeting = then + thing.velocity * flight;
      const glm::vec2 goal = xy(meeting) - xy(gun.muzzle);
      if (!inBounds(goal)) continue;
      if (glm::length(goal - here) > kVesselSpeed * wait + 0.2f) continue;
      const glm::vec3 vesselThen(goal, sight.vesselCenter.z);
      if (lineFouled(sight, vesselThen + gun.muzzle, gun.ballSpeed, wait)) continue;
      float utility = float(thing.value) / (wait + flight + 0.5f);
      if (thing.object == aimedAt_) utility *= kStickiness;
      goals.push_back({goal, utility, thing.object});
      break;
    }
  }
}

void StagePilot::pickupGoals(const Sight& sight, std::vector<Goal>& goals) const {
  const glm::vec2 here = xy(sight.vesselCenter);
  for (const Sighted& thing : sight.things) {
    if (thing.role != Role::Pickup || thing.velocity.z >= -0.1f) continue;
    const float t = (thing.center.z - sight.vesselCenter.z) / -thing.velocity.z;
    if (t < 0.0f || t > kHazardAhead) continue;
    const glm::vec2 goal = xy(thing.center + thing.velocity * t);
    if (!inBounds(goal) || glm::length(goal - here) > kVesselSpeed * t) continue;
    goals.push_back({goal, float(thing.value) / (t + 0.5f), thing.object});
  }
}

const std::vector<StagePilot::Goal>& StagePilot::safeGoals(const Sight& sight,
                                                           std::vector<Goal>& goals) {
  // Home, where the vessel stays, and a grid of places to get out of the way to; the nearer
  // home the better.
  const auto homeward = [](Goal& g) { g.utility -= 0.01f * glm::length(g.at - kHome); };
  goals.push_back({kHome, 0.0f, {}});
  goals.push_back({xy(sight.vesselCenter), 0.0f, {}});
  for (Goal& g : goals) {
    if (!g.aim) homeward(g);
  }
  static const std::vector<Goal> grid = [&] {
    std::vector<Goal> places;
    for (float x = kLow.x; x <= kHigh.x; x += 1.0f) {
      for (float y = kLow.y; y <= kHigh.y; y += 1.0f) {
        places.push_back({{x, y}, 0.0f, {}});
        homeward(places.back());
      }
    }
    return places;
  }();
  return grid;
}

std::vector<StagePilot::HazardPath> StagePilot::hazardPaths(const Sight& sight) {
  const glm::vec3& v = sight.vesselCenter;
  const glm::vec3& vh = sight.vesselHalf;
  std::vector<HazardPath> paths;
  for (const Sighted& h : sight.things) {
    if (h.role != Role::Hazard) continue;
    // The span of time the hazard's box shares the vessel's depth.
    const float front = (h.center.z - h.half.z) - (v.z + vh.z);
    const float back = (h.center.z + h.half.z) - (v.z - vh.z);
    float from = 0.0f;
    float to = kHazardAhead;
    if (h.velocity.z < -0.01f) {
      from = std::max(0.0f, front / -h.velocity.z);
      to = std::min(kHazardAhead, back / -h.velocity.z);
    } else if (front > 0.0f || back < 0.0f) {
      continue;  // not coming this way
    }
    HazardPath path{&h, {}, glm::vec2(INFINITY), glm::vec2(-INFINITY), {}};
    // How far apart the vessel's centre and the hazard's must stay for it not to come in.
    path.reach = h.round ? xy(vh) + h.half.x + kClearance : xy(vh) + xy(h.half) + kClearance;
    const glm::vec2 here = xy(v);
    for (float t = from; t <= to; t += kHazardStep) {
      const glm::vec2 at = xy(h.center + h.velocity * t);
      // By `t` the vessel is no further than its speed takes it on either axis: a step out of
      // that reach cannot come in, wherever the vessel goes.
      const glm::vec2 apart = glm::abs(at - here) - (kVesselSpeed * t + kSlack);
      if (apart.x >= path.reach.x || apart.y >= path.reach.y) continue;
      path.steps.push_back({t, at});
      path.low = glm::min(path.low, at);
      path.high = glm::max(path.high, at);
    }
    if (!path.steps.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

float StagePilot::danger(const Sight& sight, const std::vector<HazardPath>& hazards,
                         glm::vec2 goal) {
  const glm::vec3& vh = sight.vesselHalf;
  const glm::vec2 here = xy(sight.vesselCenter);
  // Going straight to the goal the vessel stays within this box; a hazard whose whole path
  // keeps out of reach of it cannot come in at any step, so its steps are not looked at.
  const glm::vec2 low = glm::min(here, goal) - kSlack;
  const glm::vec2 high = glm::max(here, goal) + kSlack;
  float total = 0.0f;
  for (const HazardPath& path : hazards) {
    const glm::vec2 apart = glm::max(path.low - high, low - path.high);
    if (apart.x >= path.reach.x || apart.y >= path.reach.y) continue;
    // How deep and how long it would come into the vessel's room, the sooner the worse: a way
    // out that leaves sooner beats one that stays.
    for (const HazardPath::Step& step : path.steps) {
      const float t = step.t;
      const float depth = intrusion(along(here, goal, t), vh, *path.hazard, step.at);
      if (depth > 0.0f) total += depth * kHazardStep / (1.0f + t);
    }
  }
  return total;
}

Command StagePilot::decide(const Sight& sight, const Gun& gun) {
  Command command;
  if (!sight.vessel) return command;

  const glm::vec3 muzzle = sight.vesselCenter + gun.muzzle;
  const bool boss = bossInSight(sight);
  if (gun.loaded && !lineFouled(sight, muzzle, gun.ballSpeed, 0.0f)) {
    command.fire = std::any_of(sight.things.begin(), sight.things.end(), [&](const Sighted& s) {
      return worthAShot(s, boss) && meets(muzzle, gun.ballSpeed, s, kHitMargin);
    });
  }

  std::vector<Goal> goals;
  goals.reserve(256);
  aimGoals(sight, gun, goals);
  pickupGoals(sight, goals);
  const std::vector<Goal>& grid = safeGoals(sight, goals);
  const std::vector<HazardPath> hazards = hazardPaths(sight);
  const Goal* best = nullptr;
  float bestUtility = 0.0f;
  const auto weigh = [&](const Goal& g) {
    // Danger only ever takes away: a goal worth no more than the best so far cannot beat it.
    if (best && g.utility <= bestUtility) return;
    const float utility = g.utility - kDangerCost * danger(sight, hazards, g.at);
    if (!best || utility > bestUtility) {
      best = &g;
      bestUtility = utility;
    }
  };
  for (const Goal& g : goals) weigh(g);
  for (const Goal& g : grid) weigh(g);
  aimedAt_ = best->aim;

  // Full pad until close, then ease in so as not to overshoot.
  const glm::vec2 offset = best->at - xy(sight.vesselCenter);
  const float length = glm::length(offset);
  constexpr float kEaseDistance = kVesselSpeed * 0.12f;
  if (length > 0.02f) command.pad = offset / std::max(length, kEaseDistance);
  return command;
}

}  // namespace bs::autoplay
