/*
 * Works out bursts of particles and trails of puffs for a given game time. An Emitter fixes its
 * origin and the random traits of its sparks at activation, after which particle() computes any
 * moment directly, with no stepping between frames. A Trail does keep history: puffs() records
 * places in a ring as it is called, so it has to be called regularly while the object moves.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace bs {
namespace {

// Scrambles the bits so that neighbouring salts give unrelated values; equal inputs give equal
// results.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A number in 0..1 from a seed and a salt.
float unit(std::uint64_t seed, std::uint64_t salt) {
  // The shift leaves 24 bits, which a float holds exactly, so the result stays below 1.
  return static_cast<float>(mix(seed ^ mix(salt)) >> 40) / static_cast<float>(1ull << 24);
}

glm::vec4 vec(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

void Emitter::onActivate() {
  born_ = world().time().time();
  origin_ = object().position();
  const std::uint64_t seed = mix(object().serial() ^ std::bit_cast<std::uint64_t>(born_));
  sparkCount_ = std::clamp(count_, 0, kMaxCount);
  const float spread = std::clamp(spread_, 0.0f, 1.0f);
  for (int i = 0; i < sparkCount_; ++i) {
    // Salts go in steps of 8 and a spark uses five of them, so no two sparks share a value.
    const auto salt = static_cast<std::uint64_t>(i) * 8;
    Spark& s = sparks_[static_cast<std::size_t>(i)];
    s.life = life_ * (0.55f + 0.45f * unit(seed, salt));
    // A direction: uniform over the sphere, pulled towards up as the spread narrows.
    const float z = 2 * unit(seed, salt + 1) - 1;
    const float a = 6.2831853f * unit(seed, salt + 2);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    glm::vec3 d(r * std::cos(a), z, r * std::sin(a));
    // The small lift keeps normalize() from a zero vector, as when a spread of 0.5 meets a
    // direction straight down.
    if (spread < 1)
      d = glm::normalize(glm::mix(glm::vec3(0, 1, 0), d, spread) + glm::vec3(0, 1e-4f, 0));
    s.velocity = d * speed_ * (0.35f + 0.65f * unit(seed, salt + 3));
    s.size = size_ * (0.6f + 0.4f * unit(seed, salt + 4));
  }
}

int Emitter::countAt(float density) const {
  const float n =
      static_cast<float>(std::clamp(count_, 0, kMaxCount)) * std::clamp(density, 0.0f, 1.0f);
  // Rounds up, so 10 at density 0.25 gives 3; the small subtraction stops a rounding error from
  // adding one more.
  return static_cast<int>(std::ceil(n - 1e-4f));
}

bool Emitter::over(double now) const {
  // Each particle lives life_ times a share of at most 1 (see particle()).
  const float t = static_cast<float>(now - born_);
  return born_ < 0 || life_ <= 0 || t < 0 || t >= life_;
}

bool Emitter::particle(int i, double now, Particle& out) const {
  if (born_ < 0 || i < 0 || i >= sparkCount_) return false;
  const Spark& s = sparks_[static_cast<std::size_t>(i)];
  const float t = static_cast<float>(now - born_);
  if (t < 0 || t >= s.life || s.life <= 0) return false;
  const float k = t / s.life;
  // Position follows from the age alone, so skipped frames do not change the path.
  out.position = origin_ + s.velocity * t + glm::vec3(0, -0.5f * gravity_ * t * t, 0);
  out.size = s.size * (1 - 0.7f * k);
  out.color = glm::mix(vec(color_), vec(endColor_), k);
  return out.color.w > 0.004f && out.size > 0;
}

void Trail::onActivate() {
  kept_ = 0;
  newest_ = -1;
  // A negative time makes the next puffs() record a place at once.
  lastAt_ = -1;
}

int Trail::puffs(const glm::vec3& at, double now, std::array<Particle, kMaxLength>& out) const {
  const int length = std::clamp(length_, 0, kMaxLength);
  if (length == 0) return 0;
  // Needing time to have moved on stops a paused game from adding puffs, even with no spacing.
  if (lastAt_ < 0 || (now > lastAt_ && now - lastAt_ >= spacing_)) {
    newest_ = (newest_ + 1) % length;
    places_[static_cast<std::size_t>(newest_)] = at;
    kept_ = std::min(kept_ + 1, length);
    lastAt_ = now;
  }
  int n = 0;
  for (int k = 0; k < kept_; ++k) {
    // Walks back from the newest: with length 4 and newest 1, k = 2 reads slot 3.
    const int slot = (newest_ - k + length) % length;
    // With length 4 this runs 0.8, 0.6, 0.4, 0.2, so the oldest puff still shows.
    const float fade = 1 - static_cast<float>(k + 1) / static_cast<float>(length + 1);
    Particle& p = out[static_cast<std::size_t>(n++)];
    p.position = places_[static_cast<std::size_t>(slot)];
    p.size = size_ * (0.4f + 0.6f * fade);
    p.color = vec(color_) * glm::vec4(1, 1, 1, fade);
  }
  return n;
}

void registerParticleTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, Emitter, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Trail, TypeCategory::Engine);
}

}  // namespace bs
