#pragma once

// What the autopilot sees of a stage in one frame: the vessel and everything with a trigger
// volume whose tag a player learns to tell apart — what is worth a shot, what must be spared,
// what hurts on contact and what helps. Shapes are world-space boxes around the volumes;
// velocities come from the bodies that carry the objects.

#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

namespace bs {

class World;

namespace autoplay {

enum class Role {
  Target,  // worth points when hit
  Boss,    // the stage's end: wear it down
  Bird,    // costs points when hit: never fire through one
  Hazard,  // hurts on contact: keep clear (some are worth a shot as well)
  Pickup,  // helps on contact: steer into it
  Spared,  // no use hit (a heart, which a shot only destroys), so kept out of the line of fire
};

struct Sighted {
  ObjectRef object;
  Role role = Role::Target;
  int value = 0;  // points a hit is worth to the pilot
  glm::vec3 center{0.0f};
  glm::vec3 half{0.0f};  // half sizes of the box around its volume
  bool round = false;    // a sphere: `half` is its radius on every axis
  glm::vec3 velocity{0.0f};
};

struct Sight {
  ObjectRef vessel;
  glm::vec3 vesselCenter{0.0f};
  glm::vec3 vesselHalf{0.0f};
  std::vector<Sighted> things;
  // The player's own cannonballs in flight, with their velocities.
  std::vector<Sighted> balls;
};

// Looks at the stage. Remembers positions between calls, so that objects moved without a body
// of their own get a velocity too.
class Sighting {
 public:
  // `alsoSee` is shown every active object on the way, in scene order: whoever else needs a
  // look at the scene this frame takes it in the same walk.
  Sight look(World& world, const std::function<void(Object&)>& alsoSee = {});

 private:
  struct Track {
    ObjectRef object;
    glm::vec3 position{0.0f};
    double time = 0;
  };
  glm::vec3 velocityOf(Object& o, double now);

  std::unordered_map<const Object*, Track> tracks_;
};

// Whether a tag names one of the player's cannonballs.
bool isPlayerBall(std::string_view tag);

}  // namespace autoplay
}  // namespace bs
