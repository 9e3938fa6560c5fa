#include "game/weapons/Cannonballs.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Feedback.h"
#include "engine/core/World.h"
#include "engine/services/Settings.h"
#include "game/options/PlayerOptions.h"
#include "game/score/Score_Script.h"

namespace bs::game {

namespace {
// The template field of each HitEffect, in the enumeration's order.
using C = Cannonball;
constexpr std::array<TemplateRef C::*, 17> kEffectFields{
    nullptr,  // None
    &C::zeminpatlama,
    &C::Bird_01BombFX,
    &C::Monster_01Bomb,
    &C::Monster_01RBomb,
    &C::Monster_02Bomb,
    &C::Monster_03Bomb,
    &C::GhostShip_01Bomb,
    &C::GhostShip2_01Bomb,
    &C::GhostShip2_Cannon_Bomb,
    &C::HeartPlus_ParticleFX,
    &C::HeartPlus_Effect,
    &C::Wich_Block_FX,
    &C::Barrier_BombFX,
    &C::Monster9_BombFX,
    &C::Monster11_BombFX,
    &C::Dragon_BombFX,
};
static_assert(kEffectFields.size() == static_cast<std::size_t>(HitEffect::Dragon) + 1);

constexpr const Kind& kGround = kind("zemin");
}  // namespace

void Cannonball::onStart() {
  Ballcoordinator = world().findByName(variant_.muzzle);
  Ballfizik = object().get<Body>();
  if (Ballcoordinator && Ballfizik) {
    Ballfizik->setVelocity(Ballcoordinator->forward() * static_cast<float>(Ballspeed));
  }
}

namespace {
// The shortest turn that brings unit vector `from` onto unit vector `to`; about `aside` (a unit
// vector across `from`) when they point opposite ways.
glm::quat turnBetween(const glm::vec3& from, const glm::vec3& to, const glm::vec3& aside) {
  const float cosine = glm::dot(from, to);
  if (cosine < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), aside);
  return glm::normalize(glm::quat(1.0f + cosine, glm::cross(from, to)));
}
}  // namespace

void Cannonball::onUpdate() {
  if (!Ballfizik) return;
  // Blending the nose towards the velocity by the frame time turns a fast ball quickly and a
  // slow one gently, so a falling shot points along its curve.
  const float t = glm::clamp(world().time().deltaTime(), 0.0f, 1.0f);
  const glm::vec3 nose = object().forward();
  const glm::vec3 aim = nose + (Ballfizik->velocity() - nose) * t;
  const float length = glm::length(aim);
  if (!(length > 1e-6f)) return;  // no direction to point along
  object().setRotation(turnBetween(nose, aim / length, object().up()) * object().rotation());
}

void Cannonball::onContactBegin(Object& other) {
  if (const Kind* kind = findKind(other.tag()); kind && kind->hit) hit(*kind, other);
  storeBestScore();
}

void Cannonball::hit(const Kind& kind, Object& target) {
  const Hit& row = *kind.hit;
  const glm::vec3 position = object().position();
  const glm::quat rotation = object().rotation();
  const std::int64_t before = Score_Script::Score;
  for (HitEffect effect : row.effects) {
    if (TemplateRef C::*field = kEffectFields[static_cast<std::size_t>(effect)]) {
      world().instantiate(this->*field, position, rotation);
    }
  }
  // Destruction waits for the end of the frame, so the rest of the hit still happens.
  if (row.ball == Fate::Destroyed) world().destroy(object());
  if (row.target == Fate::Destroyed) world().destroy(target);
  if (row.score != 0) Score_Script::Add(row.score);
  // For the eye: what was hit flashes (not the sea), and the points show where they were won.
  Feedback& feedback = world().feedback();
  if (&kind != &kGround) feedback.struck(target);
  feedback.scoreGain(static_cast<std::int32_t>(Score_Script::Score - before), position);
  if (row.score != 0) vibrate(world(), PlayerOptions::kHitPulse);
}

void Cannonball::storeBestScore() {
  HighScore = world().settings().get(Score_Script::kBestScoreSetting);
  if (Score_Script::Score > HighScore) {
    raiseBestScore(world());
    HighScore = Score_Script::Score;
  }
}

}  // namespace bs::game
