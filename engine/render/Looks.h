#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

enum class ShapeKind { Box, Sphere, Cylinder, Cone, Plane };

// How an object looks: a primitive of a size and colour, drawn at the object's transform
// (its scale multiplies `size`). Cylinders and cones stand along y; a plane lies in x-z. With
// `model` set it draws that model (assets/models, see Models.h) instead of the primitive, its
// colours multiplied by `color`.
//
// Motion for the eye only, driven by game time (so it stands still while the game does) and
// never seen by behaviours or contacts: `spin` turns the look by so many degrees a second about
// each axis; `swing` rocks it to and fro by up to so many degrees, and `bob` lifts it up and down
// by up to so many units, both `rate` times a second, each object at its own phase. A `shadow`
// above 0 lays a soft round shadow of that radius on the sea under the object; while the object
// travels under the surface (down to DrawListBuilder::kWaterMarkDepth) the sea shows a boil of
// foam over it instead, so that nothing within reach goes unseen. A `wake` above 0 (the vessel's)
// trails foam of that width behind the object while it sits on the water, and rings the water
// under it once it rises.
//
// An effect fades: with `fade` > 0 the shape's alpha falls from its colour's to 0 over that many
// seconds of game time after the object becomes active, while its size grows to `grow` times
// itself. `emissive` shapes ignore the light (flashes, fire, glowing pickups).
class Shape : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("kind", &Shape::kind_)
        .field("size", &Shape::size_)
        .field("color", &Shape::color_)
        .field("emissive", &Shape::emissive_)
        .field("fade", &Shape::fade_)
        .field("grow", &Shape::grow_)
        .field("model", &Shape::model_)
        .field("spin", &Shape::spin_)
        .field("swing", &Shape::swing_)
        .field("bob", &Shape::bob_)
        .field("rate", &Shape::rate_)
        .field("shadow", &Shape::shadow_)
        .field("wake", &Shape::wake_);
  }

  // Unknown names (from data) read as Box.
  ShapeKind kind() const;
  const glm::vec3& size() const { return size_; }
  Color color() const { return color_; }
  bool emissive() const { return emissive_; }
  bool fades() const { return fade_ > 0; }
  const std::string& model() const { return model_; }
  const std::string& kindName() const { return kind_; }
  bool moves() const { return spin_ != glm::vec3(0) || swing_ != glm::vec3(0) || bob_ != 0; }
  glm::vec3 spin() const { return spin_; }
  glm::vec3 swing() const { return swing_; }
  float bob() const { return bob_; }
  float rate() const { return rate_; }
  float shadow() const { return shadow_; }
  float wake() const { return wake_; }
  // Whether `name` is a primitive kind Shape draws.
  static bool isKind(std::string_view name);

  // The model index resolved for a library, kept so that a frame does not look names up.
  struct ModelSlot {
    const void* library = nullptr;
    int index = -1;
  };
  ModelSlot& modelSlot() const { return modelSlot_; }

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
  std::string model_;
  glm::vec3 spin_{0, 0, 0};
  glm::vec3 swing_{0, 0, 0};
  float bob_ = 0;
  float rate_ = 0.5f;
  float shadow_ = 0;
  float wake_ = 0;
  double shownAt_ = 0;
  mutable ModelSlot modelSlot_;
};

// The view the renderer draws from: a perspective camera at its object's transform, looking along
// its forward (z) axis. The first active camera in scene order is used. Behind everything is a
// sky that shades from `background` at the horizon (the colour far things fog into) to `zenith`
// overhead, with a sun towards `sun` glowing `sunColor` (a moon, in a night's colours). Things are
// lit by a key light of `lightColor` shining from `light` (a direction towards it; from behind the
// camera, so that what faces the player is lit) and by the sky around them. Far things fade into
// the horizon's colour, whole at `fog` times the far plane (below 1: a foggy day). `lightning`
// flashes the sky that many times a minute on average (a storm), in game time; reduced motion
// stills it.
class Camera : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("fieldOfView", &Camera::fieldOfView_)
        .field("near", &Camera::near_)
        .field("far", &Camera::far_)
        .field("background", &Camera::background_)
        .field("zenith", &Camera::zenith_)
        .field("sun", &Camera::sun_)
        .field("light", &Camera::light_)
        .field("sunColor", &Camera::sunColor_)
        .field("lightColor", &Camera::lightColor_)
        .field("fog", &Camera::fog_)
        .field("lightning", &Camera::lightning_);
  }

  // Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  float nearPlane() const { return near_; }
  float farPlane() const { return far_; }
  Color background() const { return background_; }
  Color zenith() const { return zenith_; }
  glm::vec3 sun() const { return sun_; }
  glm::vec3 light() const { return light_; }
  Color sunColor() const { return sunColor_; }
  Color lightColor() const { return lightColor_; }
  float fog() const { return fog_; }
  float lightning() const { return lightning_; }

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 600;
  Color background_{0.45f, 0.68f, 0.86f, 1};
  Color zenith_{0.16f, 0.38f, 0.72f, 1};
  glm::vec3 sun_{0.45f, 0.16f, 1.0f};
  glm::vec3 light_{0.35f, 1.0f, -0.55f};
  Color sunColor_{1.0f, 0.85f, 0.55f, 1};
  Color lightColor_{0.72f, 0.69f, 0.62f, 1};
  float fog_ = 1;
  float lightning_ = 0;
};

// The sea: water to the horizon, `surface` above its object, drawn by the renderer around the
// camera with waves moving in game time (finer at higher quality). `color` is the water near by,
// `deep` towards the horizon; `waveHeight` is the waves' height from trough to crest (a look
// only: nothing floats on them). The first active Sea in scene order is drawn.
class Sea : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("surface", &Sea::surface_)
        .field("color", &Sea::color_)
        .field("deep", &Sea::deep_)
        .field("waveHeight", &Sea::waveHeight_);
  }
  float surface() const { return surface_; }
  Color color() const { return color_; }
  Color deep() const { return deep_; }
  float waveHeight() const { return waveHeight_; }

 private:
  float surface_ = 0;
  Color color_{0.1f, 0.42f, 0.62f, 1};
  Color deep_{0.04f, 0.2f, 0.4f, 1};
  float waveHeight_ = 0.5f;
};

// Registers Animator (the parameters the renderer animates by), Shape, Camera and Sea.
void registerLookTypes(TypeRegistry& registry);

}  // namespace bs
