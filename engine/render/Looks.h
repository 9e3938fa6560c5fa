#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

enum class ShapeKind { Box, Sphere, Cylinder, Cone, Plane };

// How an object looks: a primitive of a size and colour, drawn at the object's transform
// (its scale multiplies `size`). Cylinders and cones stand along y; a plane lies in x-z.
//
// An effect fades: with `fade` > 0 the shape's alpha falls from its colour's to 0 over that many
// seconds of game time after the object becomes active, while its size grows to `grow` times
// itself. `emissive` shapes ignore the light (flashes, fire, glowing pickups).
class Shape : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("kind", &Shape::kind_)
        .field("size", &Shape::size_).nonNegative()
        .field("color", &Shape::color_)
        .field("emissive", &Shape::emissive_)
        .field("fade", &Shape::fade_)
        .field("grow", &Shape::grow_);
  }

  // Unknown names (from data) read as Box.
  ShapeKind kind() const;
  const glm::vec3& size() const { return size_; }
  Color color() const { return color_; }
  bool emissive() const { return emissive_; }
  bool fades() const { return fade_ > 0; }

  // How far the fade has gone, 0..1, at game time `now`; 0 for a shape that does not fade.
  float fadeProgress(double now) const;
  // The size and colour to draw at game time `now`, fade and growth applied.
  glm::vec3 sizeAt(double now) const;
  Color colorAt(double now) const;

  void setColor(Color color) { color_ = color; }

  void onCreate() override;
  void onActivate() override;

 private:
  std::string kind_ = "box";
  glm::vec3 size_{1, 1, 1};
  Color color_;
  bool emissive_ = false;
  float fade_ = 0;
  float grow_ = 1;
  double shownAt_ = 0;
};

// The view the renderer draws from: a perspective camera at its object's transform, looking along
// its forward (z) axis. The first active camera in scene order is used.
class Camera : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("fieldOfView", &Camera::fieldOfView_)
        .field("near", &Camera::near_)
        .field("far", &Camera::far_)
        .field("background", &Camera::background_);
  }

  // Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  float nearPlane() const { return near_; }
  float farPlane() const { return far_; }
  Color background() const { return background_; }

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 600;
  Color background_{0.45f, 0.68f, 0.86f, 1};
};

// Registers Animator (the parameters the renderer animates by), Shape and Camera.
void registerLookTypes(TypeRegistry& registry);

}  // namespace bs
