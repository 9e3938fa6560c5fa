#pragma once

#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/enemies/TableVector.h"

namespace bs {
class Body;
}

namespace bs::game {

// Where a mover's object leaves the stage: it is removed in the first frame in which the world
// coordinate `axis` is at most (or at least) `limit`.
struct MoverBound {
  enum class Axis { None, X, Z };
  enum class Compare { AtMost, AtLeast };
  Axis axis = Axis::None;
  Compare compare = Compare::AtMost;
  float limit = 0;
  bool holds(const glm::vec3& position) const;
};

// One mover: what scene data calls it, its velocity and its bound, if any.
struct MoverVariant {
  std::string_view name;
  TableVector velocity;  // units per second of game time; drawn coordinates once per copy
  MoverBound bound;
};

// Every mover of the game.
std::span<const MoverVariant> moverVariants();

// Sets its object's body going at a constant velocity once, before its first frame; from then on
// the physics carries it, and whatever else acts on the body later wins. A mover with a bound
// also removes its object when it passes it. Without a body the object stays put and only the
// bound is watched.
class Mover : public Behaviour {
 public:
  explicit Mover(const MoverVariant& variant) : variant_(variant) {}

  const MoverVariant& variant() const { return variant_; }
  void onStart() override;
  void onUpdate() override;

 private:
  const MoverVariant& variant_;
  ComponentRef<Body> body_;
};

}  // namespace bs::game
