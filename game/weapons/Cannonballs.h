#pragma once

// The cannonballs: Ball_Go (general cannon), Ball_Go_Cannon_01, Ball_Go_Cannon_02 and
// Ball_Go_Cannon_03. One implementation; the variants differ only in the muzzle they aim from.
//
// Scene data each cannonball expects:
// - its template: the cannonball behaviour, a Body (its mass, gravity and drag shape the
//   flight), a trigger volume, the tag the bosses tell the cannons apart by ("Player_Ball_01",
//   "Ball_Cannon_01", "Ball_Cannon_02", "Ball_Cannon_03"), Ballspeed, the effect templates of
//   the hit table (each should remove itself), and a timed remover for balls that miss: the
//   ball never removes itself when it hits nothing.
// - in the scene, active when the ball starts: its muzzle object ("BombFX_CannonG",
//   "Cannon_01_BombFX_Control", "Cannon_02_BombFX_Control" or "Cannon_03_BombFX_Control"),
//   whose forward axis is the launch direction.
// - targets tagged as the hit table in Cannonballs.cpp lists.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Body.h"

namespace bs::game {

struct CannonballVariant {
  std::string_view name;
  std::string_view muzzle;  // the scene object whose forward axis launches the ball
};

inline constexpr std::array<CannonballVariant, 4> kCannonballVariants{{
    {"Ball_Go", "BombFX_CannonG"},
    {"Ball_Go_Cannon_01", "Cannon_01_BombFX_Control"},
    {"Ball_Go_Cannon_02", "Cannon_02_BombFX_Control"},
    {"Ball_Go_Cannon_03", "Cannon_03_BombFX_Control"},
}};

// A cannonball in flight. At start it leaves along its muzzle's forward axis at Ballspeed; each
// frame it turns its nose into its flight; each contact is settled by the hit table (effects,
// destruction, score), after which the best score is stored if the running score beat it.
class Cannonball : public Behaviour {
 public:
  // The tags the hit table knows, one constant each for every place that tells targets apart.
  struct HitTag {
    static constexpr std::string_view Ground = "zemin";
    static constexpr std::string_view Bird01 = "Bird01_Template";
    static constexpr std::string_view Bird02 = "Bird_02";
    static constexpr std::string_view Bird03 = "Bird03_Tag";
    static constexpr std::string_view Bird04 = "Bird_04";
    static constexpr std::string_view Monster01 = "Monster_01";
    static constexpr std::string_view Monster01Right = "Monster_01Right";
    static constexpr std::string_view Monster02 = "Monster_02";
    static constexpr std::string_view Monster03Left = "Monster03_Left_Tag";
    static constexpr std::string_view Monster04 = "Monster_04";
    static constexpr std::string_view Monster05 = "Monster_05";
    static constexpr std::string_view Monster06 = "Monster_06";
    static constexpr std::string_view GhostShipCannon01 = "GhostShipCannon_01";
    static constexpr std::string_view GhostShipCannon02 = "GhostShipCannon_02";
    static constexpr std::string_view GhostShip2 = "GhostShip2";
    static constexpr std::string_view GhostShip2Cannon = "GhostShip2_Cannon_Tag";
    static constexpr std::string_view CastleTower = "Castle_Tower_01_Tag";
    static constexpr std::string_view Dragon = "Dragon_01_Tag";
    static constexpr std::string_view HeartPlus = "HeartPlus_Tag";
    static constexpr std::string_view EnemyBall = "EnemyBall1";
    static constexpr std::string_view WitchBonus = "Wich_Bonus_Tag";
    static constexpr std::string_view GhostShip1 = "GhostShip1";
    static constexpr std::string_view Monster09 = "Monster_09_Tag";
    static constexpr std::string_view MonsterRock = "MonsterRock_Tag";
    static constexpr std::string_view Monster11 = "Monster_11";
  };

  Cannonball() : Cannonball(kCannonballVariants[0]) {}
  explicit Cannonball(const CannonballVariant& variant) : variant_(variant) {}

  int Ballspeed = 0;  // units per second
  // Effects of the hit table, by what was hit.
  TemplateRef zeminpatlama;  // the ground
  TemplateRef Bird_01BombFX;
  TemplateRef Monster_01Bomb;
  TemplateRef Monster_01RBomb;
  TemplateRef Monster_02Bomb;
  TemplateRef GhostShip_01Bomb;
  TemplateRef GhostShip2_01Bomb;
  TemplateRef GhostShip2_Cannon_Bomb;
  TemplateRef Monster_03Bomb;
  TemplateRef HeartPlus_Effect;
  TemplateRef HeartPlus_ParticleFX;
  TemplateRef Wich_Block_FX;
  TemplateRef Barrier_BombFX;
  TemplateRef Monster9_BombFX;
  TemplateRef Monster11_BombFX;
  TemplateRef Dragon_BombFX;

  template <class R>
  static void reflect(R& r) {
    using C = Cannonball;
    r.state("Ballfizik", "Body",
            [](const C& c) { return reflect_detail::objectPathOrNull(c.Ballfizik.object()); })
        .field("Ballspeed", &C::Ballspeed)
        .state("Ballcoordinator", "object",
               [](const C& c) { return reflect_detail::objectPathOrNull(c.Ballcoordinator.get()); })
        .field("zeminpatlama", &C::zeminpatlama)
        .field("Bird_01BombFX", &C::Bird_01BombFX)
        .field("Monster_01Bomb", &C::Monster_01Bomb)
        .field("Monster_01RBomb", &C::Monster_01RBomb)
        .field("Monster_02Bomb", &C::Monster_02Bomb)
        .field("GhostShip_01Bomb", &C::GhostShip_01Bomb)
        .field("GhostShip2_01Bomb", &C::GhostShip2_01Bomb)
        .field("GhostShip2_Cannon_Bomb", &C::GhostShip2_Cannon_Bomb)
        .field("Monster_03Bomb", &C::Monster_03Bomb)
        .field("HeartPlus_Effect", &C::HeartPlus_Effect)
        .field("HeartPlus_ParticleFX", &C::HeartPlus_ParticleFX)
        .field("Wich_Block_FX", &C::Wich_Block_FX)
        .field("Barrier_BombFX", &C::Barrier_BombFX)
        .field("Monster9_BombFX", &C::Monster9_BombFX)
        .field("Monster11_BombFX", &C::Monster11_BombFX)
        .field("Dragon_BombFX", &C::Dragon_BombFX)
        .state("HighScore", "int", [](const C& c) { return c.HighScore; });
  }

  const CannonballVariant& variant() const { return variant_; }

  // The launch.
  void onStart() override;
  // Turns the nose towards the flight.
  void onUpdate() override;
  // The hit table, then the best-score rule.
  void onContactBegin(Object& other) override;

 private:
  struct HitRow;
  // The hit table, one row per tag, in the order the rows are tried.
  static const HitRow kHitTable[25];

  // The score of a hit on a "Monster_02".
  static void NewMethod();
  void hit(const HitRow& row, Object& target);
  void storeBestScore();

  const CannonballVariant& variant_;
  ComponentRef<Body> Ballfizik;
  ObjectRef Ballcoordinator;
  std::int32_t HighScore = 0;  // the stored best score, as read at the last contact
};

}  // namespace bs::game
