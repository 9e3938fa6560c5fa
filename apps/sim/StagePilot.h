#pragma once

// The autopilot at the helm and the guns during play: from what it sees in a frame, where to
// steer with the touch pad and whether to fire.
//
// Cannonballs fly straight along +z from the muzzle at the cannon's ball speed, so a shot hits a
// thing when the thing's box, carried on by its velocity, is on the muzzle's line at the moment
// the ball reaches its depth. The pilot looks for the thing most worth a shot that it can line
// up with in time (value over the time until the hit), steers the muzzle onto that line, and
// fires when the cannon is loaded, something worth points (or, while a boss is in sight, the
// boss) is on the line and no bird (nor a heart) is. Every goal it might steer to is weighed
// against the hazards: where the vessel would be, going straight there at full speed, when each
// hazard reaches the vessel's depth.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "apps/sim/Sighting.h"

namespace bs::autoplay {

// What the pilot knows of the cannon in use.
struct Gun {
  glm::vec3 muzzle{0.0f, 0.6f, 1.7f};  // from the vessel's centre
  float ballSpeed = 40.0f;             // until a ball in flight shows the real one
  float reloadLeft = 0.0f;             // seconds until loaded, as the reload gauge shows
  bool loaded = false;                 // the shot button is on screen
};

struct Command {
  glm::vec2 pad{0.0f};  // the touch pad's vector: x right, y up, length at most 1
  bool fire = false;
};

class StagePilot {
 public:
  static constexpr float kVesselSpeed = 5.0f;  // units a second at full pad
  static constexpr float kBallRadius = 0.3f;
  static constexpr float kBallLife = 4.0f;  // seconds before a ball that hits nothing is removed

  Command decide(const Sight& sight, const Gun& gun);

  // How long a ball fired from `muzzle` after `wait` seconds would fly to reach `thing`, if it
  // would: the thing's centre, carried on, comes within its half sizes (or radius) plus the
  // ball's radius plus `margin` of the ball's line.
  static std::optional<float> meets(const glm::vec3& muzzle, float ballSpeed, const Sighted& thing,
                                    float margin, float wait = 0.0f);

 private:
  struct Goal {
    glm::vec2 at{0.0f};
    float utility = 0.0f;
    ObjectRef aim;  // the thing it lines up with, if any
  };

  void aimGoals(const Sight& sight, const Gun& gun, std::vector<Goal>& goals) const;
  void pickupGoals(const Sight& sight, std::vector<Goal>& goals) const;
  // Adds home and staying put; returns the grid of places to get out of the way to, weighed
  // after them.
  static const std::vector<Goal>& safeGoals(const Sight& sight, std::vector<Goal>& goals);
  // Where a hazard that comes to the vessel's depth will be at each step the pilot watches.
  struct HazardPath {
    struct Step {
      float t;
      glm::vec2 at;
    };
    const Sighted* hazard;
    std::vector<Step> steps;
    glm::vec2 low;  // the box around every step's position
    glm::vec2 high;
    glm::vec2 reach;  // how close the vessel's centre and the hazard's may come before it is in
  };
  static std::vector<HazardPath> hazardPaths(const Sight& sight);
  // How badly the hazards threaten a vessel steering straight to `goal`: 0 when they all miss.
  static float danger(const Sight& sight, const std::vector<HazardPath>& hazards, glm::vec2 goal);
  // Whether a ball fired from `muzzle` would pass through a bird or a heart.
  static bool lineFouled(const Sight& sight, const glm::vec3& muzzle, float ballSpeed, float wait);
  // With a boss in sight only the boss is: its fall wins the stage, and a reload spent on
  // anything else puts that off by a second.
  static bool worthAShot(const Sighted& thing, bool bossInSight);
  static bool bossInSight(const Sight& sight);

  ObjectRef aimedAt_;  // kept between frames so that the pilot sticks to its choice
};

}  // namespace bs::autoplay
