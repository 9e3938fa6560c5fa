#pragma once

// Keeps count of the player's shots as the autopilot sees them fly: how many struck something
// worth points and how many struck a bird. A ball is followed from frame
// to frame; the stretch it flew in a frame is tested against the boxes of what it could have
// struck, and a ball that vanishes is taken to have flown one more stretch.

#include <unordered_map>

#include "apps/sim/Sighting.h"

namespace bs::autoplay {

class ShotTally {
 public:
  // Takes in the frame's sight; `dt` is the game time the frame took.
  void see(const Sight& sight, float dt);

  int hits() const { return hits_; }
  int birdHits() const { return birdHits_; }

 private:
  struct Flight {
    ObjectRef ball;
    glm::vec3 center{0.0f};
    glm::vec3 velocity{0.0f};
    float radius = 0.0f;
    bool struckTarget = false;
    bool struckBird = false;
  };
  void strike(Flight& f, const glm::vec3& from, const glm::vec3& to, const Sight& sight);

  std::unordered_map<const Object*, Flight> flights_;
  Sight last_;
  int hits_ = 0;
  int birdHits_ = 0;
};

}  // namespace bs::autoplay
