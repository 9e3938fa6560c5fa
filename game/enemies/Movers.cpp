/*
 * Sets objects going at a constant velocity taken from a table of named variants. Each Mover works
 * from its own row: onStart resolves the row's velocity once and hands it to the body, after which
 * onUpdate only compares the position with the row's bound and destroys the object once it is
 * reached. Three rows have a bound; objects of the other rows are left for other code to remove.
 */
#include "game/enemies/Movers.h"

#include <array>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"

namespace bs::game {
namespace {

using Axis = MoverBound::Axis;
using Compare = MoverBound::Compare;
// Axis::None makes holds() return before it reads the default limit of 0, which would otherwise
// act as a real edge.
constexpr MoverBound kNoBound{};

// clang-format off
constexpr std::array<MoverVariant, 29> kMovers{{
    // name, velocity, removed when
    {"Bird01Go_Script", {fixed(5), fixed(0), fixed(0)}, kNoBound},
    {"Bird02Go_Script", {fixed(-5), fixed(0), fixed(0)}, kNoBound},
    {"Bird03Go_Script", {fixed(-5), fixed(0), fixed(0)}, kNoBound},
    {"Bird03LeftGo_Script", {fixed(5), fixed(0), fixed(0)}, kNoBound},
    {"Bird04Go_Script", {fixed(-4), fixed(0), fixed(0)}, kNoBound},
    {"Dragon01Go_Script", {fixed(20), fixed(0), fixed(0)}, kNoBound},
    {"Dragon01Go_Script_2", {fixed(-20), fixed(0), fixed(0)}, kNoBound},
    {"DragonFireBall_Go_Script", {fixed(-0.5), fixed(-1.5), fixed(-12)}, kNoBound},
    {"EnemyBallGo01_Script", {fixed(0), fixed(0), fixed(-16)}, kNoBound},
    {"FlyShipGo_Script", {fixed(0), fixed(0), fixed(-5)}, kNoBound},
    {"GoldTunnel01_Go_Script", {fixed(0), fixed(0), fixed(-5)}, kNoBound},
    {"HeartPlusGo_Script", {fixed(-6), fixed(0), fixed(0)}, {Axis::X, Compare::AtMost, -20}},
    {"Monster01AFXGo_Script", {fixed(12), fixed(0), fixed(0)}, kNoBound},
    {"Monster01Go_Script", {rnd(4, 6), rnd(0, 1), fixed(0)}, kNoBound},
    {"Monster01RFXGo_Script", {fixed(-12), fixed(0), fixed(0)}, kNoBound},
    {"Monster01RightGo_Script", {rnd(-3, -5), rnd(0, -1), fixed(0)}, kNoBound},
    {"Monster02Go_Script", {fixed(-5), fixed(0), fixed(0)}, kNoBound},
    {"Monster03_Go_Script", {fixed(4), fixed(0), fixed(0)}, {Axis::X, Compare::AtLeast, 20}},
    {"Monster04_Go_Script", {fixed(0), fixed(0), fixed(-8)}, kNoBound},
    {"Monster11A_Go_Script", {fixed(1), fixed(0), fixed(0)}, kNoBound},
    {"Monster11B_Go_Script", {fixed(-1), fixed(0), fixed(0)}, kNoBound},
    {"Monster11_Enemy_A_Go", {fixed(0), fixed(0), fixed(-10)}, kNoBound},
    {"Monster11_Enemy_B_Go", {fixed(-3), fixed(0), fixed(-9)}, kNoBound},
    {"Monster11_Enemy_C_Go", {fixed(3), fixed(0), fixed(-8)}, kNoBound},
    {"MonsterRockFireBall_Go", {fixed(0), fixed(-3), fixed(-16)}, kNoBound},
    {"Monster_Go_01_Script", {fixed(0), fixed(0), fixed(-10)}, kNoBound},
    {"ScaryPath_Go_Script", {fixed(0), fixed(0), fixed(-5)}, kNoBound},
    {"Tunnel04_Go_Script", {fixed(0), fixed(0), fixed(-5)}, kNoBound},
    {"Tunnel_02_Go_Script", {fixed(0), fixed(0), fixed(-5)}, {Axis::Z, Compare::AtMost, -50}},
}};
// clang-format on

}  // namespace

// The limit itself counts as passed, and so does any overshoot, since a frame's step seldom lands
// on the exact value: with X AtMost -20, an object at -19.9 stays, one at -20 or -20.3 goes.
bool MoverBound::holds(const glm::vec3& position) const {
  if (axis == Axis::None) return false;
  // Anything but X is read as Z here, so a further axis would need its own branch.
  const float v = axis == Axis::X ? position.x : position.z;
  return compare == Compare::AtMost ? v <= limit : v >= limit;
}

std::span<const MoverVariant> moverVariants() { return kMovers; }

void Mover::onStart() {
  body_ = object().get<Body>();
  if (!body_) return;
  // Resolved once per object, so two copies of a variant can differ: Monster01Go_Script draws X
  // from 4 to 6, then Y from 0 to 1.
  body_->setVelocity(resolve(variant_.velocity, world().random()));
}

void Mover::onUpdate() {
  if (variant_.bound.holds(object().position())) world().destroy(object());
}

}  // namespace bs::game
