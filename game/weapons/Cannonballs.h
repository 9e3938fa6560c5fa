#pragma once

// The cannonballs: Ball_Go (general cannon), Ball_Go_Cannon_01, Ball_Go_Cannon_02 and
// Ball_Go_Cannon_03. One implementation; the variants differ only in the muzzle they aim from.
//
// Scene data each cannonball expects:
// - its template: the cannonball behaviour, a Body (its mass, gravity and drag shape the
//   flight), a trigger volume, the tag the bosses tell the cannons apart by ("Player_Ball_01",
//   "Ball_Cannon_01", "Ball_Cannon_02", "Ball_Cannon_03"), Ballspeed, the effect templates of
//   hits (each should remove itself), and a timed remover for balls that miss: the
//   ball never removes itself when it hits nothing.
// - in the scene, active when the ball starts: its muzzle object ("BombFX_CannonG",
//   "Cannon_01_BombFX_Control", "Cannon_02_BombFX_Control" or "Cannon_03_BombFX_Control"),
//   whose forward axis is the launch direction.
// - targets tagged as the kinds with a hit in game/kinds/Kinds.h.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Body.h"
#include "game/kinds/Kinds.h"

namespace bs::game {

using CannonballVariant = BallKind;

// A cannonball in flight. At start it leaves along its muzzle's forward axis at Ballspeed; each
// frame it turns its nose into its flight; each contact is settled by the hit table (effects,
// destruction, score), after which the best score is stored if the running score beat it.
class Cannonball : public Behaviour {
 public:
  Cannonball() : Cannonball(kBallKinds[0]) {}
  explicit Cannonball(const CannonballVariant& variant) : variant_(variant) {}

  int Ballspeed = 0;  // units per second
  // The effects hits leave (HitEffect), by what was hit.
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
    r.objectState("Ballfizik", "Body", [](const C& c) { return c.Ballfizik.object(); })
        .field("Ballspeed", &C::Ballspeed)
        .objectState("Ballcoordinator", "object",
                     [](const C& c) { return c.Ballcoordinator.get(); })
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
  // The hit its kind of target has (game/kinds/Kinds.h), then the best-score rule.
  void onContactBegin(Object& other) override;

 private:
  // `kind` has a hit.
  void hit(const Kind& kind, Object& target);
  void storeBestScore();

  const CannonballVariant& variant_;
  ComponentRef<Body> Ballfizik;
  ObjectRef Ballcoordinator;
  std::int32_t HighScore = 0;  // the stored best score, as read at the last contact
};

}  // namespace bs::game
