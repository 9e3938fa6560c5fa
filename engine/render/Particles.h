#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

// One particle as drawn: where, how big, what colour.
struct Particle {
  glm::vec3 position{0.0f};
  float size = 0;
  glm::vec4 color{1.0f};
};

// A burst of particles (sparks, smoke, splashes) thrown from where its object is when it becomes
// active. Presentation only: every particle is a function of the burst's start, its own seed
// and game time, so bursts freeze with the game, are the same however often they are drawn, and
// change nothing a behaviour can see (they never draw on the game's random source). The seed
// comes from the object's serial and the start, so two runs of the same game draw alike; what
// is constant in a particle (its life, velocity and size) is worked out once, as the burst
// starts.
//
// `count` particles fly out at up to `speed` units a second, in every direction (`spread` 1) or
// in a cone about up (`spread` towards 0), fall with `gravity`, and fade and shrink from `size`
// over up to `life` seconds, their colour going from `color` to `endColor`. The quality's effect
// density thins the count.
class Emitter : public Component {
 public:
  static constexpr int kMaxCount = 64;

  template <class R>
  static void reflect(R& r) {
    r.field("count", &Emitter::count_)
        .field("speed", &Emitter::speed_)
        .field("spread", &Emitter::spread_)
        .field("gravity", &Emitter::gravity_)
        .field("life", &Emitter::life_)
        .field("size", &Emitter::size_)
        .field("color", &Emitter::color_)
        .field("endColor", &Emitter::endColor_);
  }

  void onActivate() override;

  // How many particles to draw at an effect density of 0..1 (at most kMaxCount).
  int countAt(float density) const;
  // Particle `i` at game time `now`; false once it has faded (or before the burst).
  bool particle(int i, double now, Particle& out) const;
  // Whether no particle shows at `now`: before the burst, or after the longest life.
  bool over(double now) const;

 private:
  int count_ = 12;
  float speed_ = 5;
  float spread_ = 1;
  float gravity_ = 6;
  float life_ = 0.8f;
  float size_ = 0.3f;
  Color color_{1, 0.8f, 0.3f, 1};
  Color endColor_{0.5f, 0.5f, 0.5f, 0};
  double born_ = -1;
  glm::vec3 origin_{0.0f};
  // Each particle's constants, from the seed, for the burst's count of them.
  struct Spark {
    glm::vec3 velocity;
    float life;
    float size;
  };
  std::array<Spark, kMaxCount> sparks_{};
  int sparkCount_ = 0;
};

// A fading trail behind a moving thing (a cannonball): the last places it has been, drawn as
// shrinking `color` puffs of `size`, one every `spacing` seconds of game time, `length` of them.
class Trail : public Component {
 public:
  static constexpr int kMaxLength = 16;

  template <class R>
  static void reflect(R& r) {
    r.field("length", &Trail::length_)
        .field("spacing", &Trail::spacing_)
        .field("size", &Trail::size_)
        .field("color", &Trail::color_);
  }

  void onActivate() override;

  // Notes the object's place at game time `now` (the renderer calls this as it draws; places are
  // kept only as game time moves on, so a frozen game keeps its trails), then gives the puffs.
  int puffs(const glm::vec3& at, double now, std::array<Particle, kMaxLength>& out) const;

 private:
  int length_ = 8;
  float spacing_ = 0.03f;
  float size_ = 0.3f;
  Color color_{0.9f, 0.9f, 0.9f, 0.6f};
  // Where it has been: a look's own memory, kept by the renderer.
  mutable std::array<glm::vec3, kMaxLength> places_{};
  mutable int kept_ = 0;
  mutable int newest_ = -1;
  mutable double lastAt_ = -1;
};

// Registers Emitter and Trail.
void registerParticleTypes(TypeRegistry& registry);

}  // namespace bs
