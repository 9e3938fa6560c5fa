#include "game/weapons/Cannonballs.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Feedback.h"
#include "engine/core/World.h"
#include "engine/services/Settings.h"
#include "game/options/PlayerOptions.h"
#include "game/stage/Score_Script.h"

namespace bs::game {

namespace {
// What a hit does to the cannonball and to what it hit.
enum class Fate { Kept, Destroyed };
constexpr Fate kKept = Fate::Kept;
constexpr Fate kDestroyed = Fate::Destroyed;
}  // namespace

struct Cannonball::HitRow {
  std::string_view tag;                              // the other object's tag, compared exactly
  std::array<TemplateRef Cannonball::*, 2> effects;  // copied in this order; null: none
  Fate ball;
  Fate target;
  std::int32_t score;            // added to the running score
  void (*scoredBy)() = nullptr;  // or, where set, what scores the hit instead
};

// clang-format off
using C = Cannonball;
using T = Cannonball::HitTag;
const C::HitRow C::kHitTable[25] = {
    // tag                  effects                       cannonball  target      score
    {T::Ground,             {&C::zeminpatlama},           kKept,      kKept,      0},
    {T::Bird01,             {&C::Bird_01BombFX},          kKept,      kKept,      -50},
    {T::Bird02,             {&C::Bird_01BombFX},          kKept,      kKept,      -50},
    {T::Bird03,             {&C::Bird_01BombFX},          kKept,      kKept,      -50},
    {T::Bird04,             {&C::Bird_01BombFX},          kKept,      kKept,      -50},
    {T::Monster01,          {&C::Monster_01Bomb},         kKept,      kKept,      10},
    {T::Monster01Right,     {&C::Monster_01RBomb},        kKept,      kKept,      10},
    {T::Monster02,          {&C::Monster_02Bomb},         kKept,      kKept,      0,
     &C::NewMethod},  // +100
    {T::Monster03Left,      {&C::Monster_03Bomb},         kDestroyed, kDestroyed, 100},
    {T::Monster04,          {&C::Monster_03Bomb},         kKept,      kKept,      100},
    {T::Monster05,          {&C::Monster_03Bomb},         kKept,      kKept,      100},
    {T::Monster06,          {&C::Monster_03Bomb},         kKept,      kKept,      100},
    {T::GhostShipCannon01,  {&C::GhostShip_01Bomb},       kKept,      kKept,      500},
    {T::GhostShipCannon02,  {&C::GhostShip_01Bomb},       kDestroyed, kDestroyed, 500},
    {T::GhostShip2,         {&C::GhostShip2_01Bomb},      kKept,      kKept,      0},
    {T::GhostShip2Cannon,   {&C::GhostShip2_Cannon_Bomb}, kDestroyed, kKept,      100},
    {T::CastleTower,        {&C::Barrier_BombFX},         kDestroyed, kDestroyed, 100},
    {T::Dragon,             {&C::Dragon_BombFX},          kKept,      kKept,      0},
    {T::HeartPlus,          {&C::HeartPlus_ParticleFX,
                             &C::HeartPlus_Effect},       kDestroyed, kDestroyed, 0},
    {T::EnemyBall,          {&C::Barrier_BombFX},         kKept,      kKept,      0},
    {T::WitchBonus,         {&C::Wich_Block_FX},          kDestroyed, kKept,      0},
    {T::GhostShip1,         {&C::Wich_Block_FX},          kKept,      kKept,      0},
    {T::Monster09,          {&C::Monster9_BombFX},        kKept,      kKept,      0},
    {T::MonsterRock,        {&C::Monster_02Bomb},         kKept,      kKept,      100},
    {T::Monster11,          {&C::Monster11_BombFX},       kKept,      kKept,      100},
};
// clang-format on

void Cannonball::NewMethod() { Score_Script::Add(100); }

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
  for (const HitRow& row : kHitTable) {
    if (other.tag() == row.tag) {
      hit(row, other);
      break;  // an object has one tag, so one row at most
    }
  }
  storeBestScore();
}

void Cannonball::hit(const HitRow& row, Object& target) {
  const glm::vec3 position = object().position();
  const glm::quat rotation = object().rotation();
  const std::int64_t before = Score_Script::Score;
  for (TemplateRef Cannonball::*effect : row.effects) {
    if (effect) world().instantiate(this->*effect, position, rotation);
  }
  // Destruction waits for the end of the frame, so the rest of the hit still happens.
  if (row.ball == Fate::Destroyed) world().destroy(object());
  if (row.target == Fate::Destroyed) world().destroy(target);
  if (row.scoredBy) {
    row.scoredBy();
  } else if (row.score != 0) {
    Score_Script::Add(row.score);
  }
  // For the eye: what was hit flashes (not the sea), and the points show where they were won.
  Feedback& feedback = world().feedback();
  if (row.tag != HitTag::Ground) feedback.struck(target);
  feedback.scoreGain(static_cast<std::int32_t>(Score_Script::Score - before), position);
  if (row.scoredBy || row.score != 0) vibrate(world(), PlayerOptions::kHitPulse);
}

void Cannonball::storeBestScore() {
  HighScore = world().settings().get(Score_Script::kBestScoreSetting);
  if (Score_Script::Score > HighScore) {
    raiseBestScore(world());
    HighScore = Score_Script::Score;
  }
}

}  // namespace bs::game
