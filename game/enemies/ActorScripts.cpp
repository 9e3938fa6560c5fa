/*
 * Small behaviours driven by contacts and frame updates, which spawn an effect, set animation
 * flags, play a clip or show an object. Object and component handles are tested at each use, so an
 * empty one skips the work.
 */
#include "game/enemies/ActorScripts.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/NavAgent.h"
#include "engine/render/Animator.h"

namespace bs::game {

void MonsterEnemyBall_Script::onContactBegin(Object& other) {
  if (!other.compareTag("Character")) return;
  world().instantiate(CharacterBombFX, object().position(), object().rotation());
}

void GC1_AnimControl_Script::onStart() {
  // Looked up once, so a component added after the start is not noticed.
  animator_ = object().get<Animator>();
  agent_ = object().get<NavAgent>();
}

void GC1_AnimControl_Script::onUpdate() {
  // Without an agent the first two flags keep their values and still go to the animator.
  if (const NavAgent* agent = agent_.get()) {
    // Slower than 1e-5 units per second counts as standing still.
    const glm::vec3 v = agent->velocity();
    // Compares squares, which saves a root: 1e-5 squared is 1e-10.
    const bool moving = glm::dot(v, v) >= 1e-10f;
    GC1_Waid_01 = moving;
    GC1_Waid_02 = !moving;
  }
  if (Animator* animator = animator_.get()) {
    animator->setBool("GC1_Waid_01", GC1_Waid_01);
    animator->setBool("GC1_Waid_02", GC1_Waid_02);
    animator->setBool("GC1_Waid_03", GC1_Waid_03);
    animator->setBool("GC1_Waid_04", GC1_Waid_04);
  }
}

void PirateSound_Script::onContactBegin(Object& other) { laughAt(other); }
void PirateSound_Script::onContactEnd(Object& other) { laughAt(other); }

void PirateSound_Script::laughAt(const Object& other) {
  if (!other.compareTag("PirateSound_Fire")) return;
  if (AudioSource* source = audioS.get()) source->playOneShot(Pirate_SFX_Mixdown);
}

void Knife_Hide::onCreate() { show(); }
void Knife_Hide::onUpdate() { show(); }
void Knife_Hide::Hide() {
  if (Knifes) Knifes->setActive(false);
}

void Knife_Hide::show() {
  if (Knifes) Knifes->setActive(true);
}

}  // namespace bs::game
