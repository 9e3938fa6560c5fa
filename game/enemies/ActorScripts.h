#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"

namespace bs {
class Animator;
class AudioSource;
class NavAgent;
}  // namespace bs

namespace bs::game {

// An enemy ball: every contact with the vessel that begins leaves an impact effect where the
// ball is. The ball flies on; what it does to the vessel is the vessel's own business.
class MonsterEnemyBall_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("CharacterBombFX", &MonsterEnemyBall_Script::CharacterBombFX);
  }

  void onContactBegin(Object& other) override;

  TemplateRef CharacterBombFX;
};

// A character that walks by navigation agent: each frame its walk flags follow whether the agent
// moves, and all four flags go to its animation controller.
class GC1_AnimControl_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    using C = GC1_AnimControl_Script;
    r.field("GC1_Waid_01", &C::GC1_Waid_01)
        .field("GC1_Waid_02", &C::GC1_Waid_02)
        .field("GC1_Waid_03", &C::GC1_Waid_03)
        .field("GC1_Waid_04", &C::GC1_Waid_04);
  }

  void onStart() override;
  void onUpdate() override;

  bool GC1_Waid_01 = false;  // walking
  bool GC1_Waid_02 = false;  // standing
  bool GC1_Waid_03 = false;  // set by the stage, passed on as it is
  bool GC1_Waid_04 = false;

 private:
  ComponentRef<Animator> animator_;
  ComponentRef<NavAgent> agent_;
};

// Laughs as pirate fire passes: the clip plays once on entry and once on exit of every
// "PirateSound_Fire" object, mixed over whatever the source already plays.
class PirateSound_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("Pirate_SFX_Mixdown", &PirateSound_Script::Pirate_SFX_Mixdown)
        .field("audioS", &PirateSound_Script::audioS);
  }

  void onContactBegin(Object& other) override;
  void onContactEnd(Object& other) override;

  std::string Pirate_SFX_Mixdown;  // clip name
  ComponentRef<AudioSource> audioS;

 private:
  void laughAt(const Object& other);
};

// Keeps the knives shown: activates them at creation and every frame. Hide takes them away
// until the next frame's step.
class Knife_Hide : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("Knifes", &Knife_Hide::Knifes).op("Hide", &Knife_Hide::Hide);
  }

  void onCreate() override;
  void onUpdate() override;
  void Hide();

  ObjectRef Knifes;

 private:
  void show();
};

}  // namespace bs::game
