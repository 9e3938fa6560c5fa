#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

// Moves its object straight towards `destination` at `speed` units per second of game time,
// and halts once within `stoppingDistance` of it. There is no path finding: the stages are open
// water. An agent heads for its destination from its first frame; stop() holds it until a new
// destination is given, and setVelocity() steers it by hand until then.
class NavAgent : public Component {
 public:
  float speed = 3.5f;
  glm::vec3 destination{0.0f};
  float stoppingDistance = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("speed", &NavAgent::speed)
        .field("destination", &NavAgent::destination)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .valueState("velocity", [](const NavAgent& a) { return a.velocity(); })
        .state("stopped", "bool", [](const NavAgent& a) { return a.stopped(); })
        .op("stop", &NavAgent::stop);
  }

  // Heads for `point` (ending a stop or steering by hand).
  void setDestination(const glm::vec3& point);
  // The velocity the agent moves at: towards the destination at `speed`, zero once it has
  // arrived or while it is stopped.
  glm::vec3 velocity() const { return velocity_; }
  // Moves the object at `v` each frame instead of heading for the destination.
  void setVelocity(const glm::vec3& v);
  // Halts where it is until setDestination().
  void stop();
  bool stopped() const { return mode_ == Mode::Stopped; }
  // Within `stoppingDistance` of the destination (as of the last frame).
  bool arrived() const;

  void onUpdate() override;

 private:
  enum class Mode { Heading, Steered, Stopped };
  Mode mode_ = Mode::Heading;
  glm::vec3 velocity_{0.0f};
};

}  // namespace bs
