#pragma once

// Every kind of thing on the water, one row each: what a cannonball's hit on it does, what
// touching it does to the vessel, what it costs the health enemies among them by ball, and what
// a player (the pilot) makes of it. Scene data gives each thing its kind by its tag. The hit
// table (weapons/Cannonballs), the vessel's contacts (stage/CharacterControl_Script), the
// health enemies (enemies/HealthEnemies) and the pilot (apps/sim/Sighting) all read this table.
//
// A new kind of thing is a row here and its data: the templates that carry its tag.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bs::game {

// The player's cannonballs, one per cannon: the behaviour that flies it, the muzzle it leaves
// from (the scene object whose forward axis launches it) and the tag its template gives it.
struct BallKind {
  std::string_view name;
  std::string_view muzzle;
  std::string_view tag;
};

inline constexpr std::array<BallKind, 4> kBallKinds{{
    {"Ball_Go", "BombFX_CannonG", "Player_Ball_01"},
    {"Ball_Go_Cannon_01", "Cannon_01_BombFX_Control", "Ball_Cannon_01"},
    {"Ball_Go_Cannon_02", "Cannon_02_BombFX_Control", "Ball_Cannon_02"},
    {"Ball_Go_Cannon_03", "Cannon_03_BombFX_Control", "Ball_Cannon_03"},
}};

// Damage by ball, in the order of kBallKinds.
using BallDamage = std::array<int, kBallKinds.size()>;

// The effects a hit leaves, each a template field of the cannonballs (see Cannonball).
enum class HitEffect : std::uint8_t {
  None,
  Ground,
  Bird,
  Monster01,
  Monster01Right,
  Monster02,
  Monster03,
  GhostShip,
  GhostShip2,
  GhostShip2Cannon,
  HeartParticles,
  Heart,
  WitchBlock,
  Barrier,
  Monster9,
  Monster11,
  Dragon,
};

// What a hit does to the cannonball and to what it hit.
enum class Fate : std::uint8_t { Kept, Destroyed };

struct Hit {
  std::array<HitEffect, 2> effects{};  // copied in this order where the ball was
  Fate ball = Fate::Kept;
  Fate target = Fate::Kept;
  std::int32_t score = 0;  // added to the running score
};

// What touching the thing does to the vessel.
enum class Touch : std::uint8_t { None, Gold, Hazard, HeartPickup, NextStageCube };

// What a player makes of the thing.
enum class Seen : std::uint8_t {
  Ignored,
  Target,   // worth its hit's points
  Bird,     // costs points when hit: never fire through one
  Hazard,   // hurts on contact: keep clear (some are worth a shot as well)
  Pickup,   // helps on contact: steer into it
  Spared,   // no use hit (a shot only destroys it): kept out of the line of fire
  Boss,     // the stage's end, known by its health behaviour: wear it down
  BigShip,  // a big ship known by its health behaviour, worth wearing down
};

struct Kind {
  std::string_view tag;         // compared exactly
  std::optional<Hit> hit{};     // none: a cannonball passes it by
  Touch touch = Touch::None;    // on contact with the vessel
  float health = 0;             // the vessel's change of health on that contact
  std::int32_t touchScore = 0;  // added to the running score on that contact
  BallDamage damage{};          // what each ball costs it, where it has a health behaviour
  Seen seen = Seen::Ignored;
};

// clang-format off
inline constexpr std::array kKinds{
    Kind{.tag = "zemin", .hit = Hit{.effects = {HitEffect::Ground}}},
    Kind{.tag = "Bird01_Template", .hit = Hit{.effects = {HitEffect::Bird}, .score = -50}, .seen = Seen::Bird},
    Kind{.tag = "Bird_02", .hit = Hit{.effects = {HitEffect::Bird}, .score = -50}, .seen = Seen::Bird},
    Kind{.tag = "Bird03_Tag", .hit = Hit{.effects = {HitEffect::Bird}, .score = -50}, .seen = Seen::Bird},
    Kind{.tag = "Bird_04", .hit = Hit{.effects = {HitEffect::Bird}, .score = -50}, .seen = Seen::Bird},
    Kind{.tag = "Monster_01", .hit = Hit{.effects = {HitEffect::Monster01}, .score = 10}, .seen = Seen::Target},
    Kind{.tag = "Monster_01Right", .hit = Hit{.effects = {HitEffect::Monster01Right}, .score = 10},
         .seen = Seen::Target},
    Kind{.tag = "Monster_02", .hit = Hit{.effects = {HitEffect::Monster02}, .score = 100}, .seen = Seen::Target},
    Kind{.tag = "Monster03_Left_Tag",
         .hit = Hit{.effects = {HitEffect::Monster03}, .ball = Fate::Destroyed, .target = Fate::Destroyed, .score = 100},
         .seen = Seen::Target},
    Kind{.tag = "Monster_04", .hit = Hit{.effects = {HitEffect::Monster03}, .score = 100},
         .touch = Touch::Hazard, .health = -20, .seen = Seen::Hazard},
    Kind{.tag = "Monster_05", .hit = Hit{.effects = {HitEffect::Monster03}, .score = 100},
         .touch = Touch::Hazard, .health = -20, .seen = Seen::Hazard},
    Kind{.tag = "Monster_06", .hit = Hit{.effects = {HitEffect::Monster03}, .score = 100},
         .touch = Touch::Hazard, .health = -20, .damage = {10, 25, 50, 100}, .seen = Seen::Hazard},
    Kind{.tag = "GhostShipCannon_01", .hit = Hit{.effects = {HitEffect::GhostShip}, .score = 500},
         .seen = Seen::Target},
    Kind{.tag = "GhostShipCannon_02",
         .hit = Hit{.effects = {HitEffect::GhostShip}, .ball = Fate::Destroyed, .target = Fate::Destroyed, .score = 500},
         .seen = Seen::Target},
    Kind{.tag = "GhostShip2", .hit = Hit{.effects = {HitEffect::GhostShip2}},
         .damage = {50, 100, 100, 150}, .seen = Seen::BigShip},
    Kind{.tag = "GhostShip2_Cannon_Tag",
         .hit = Hit{.effects = {HitEffect::GhostShip2Cannon}, .ball = Fate::Destroyed, .score = 100},
         .seen = Seen::Target},
    Kind{.tag = "Castle_Tower_01_Tag",
         .hit = Hit{.effects = {HitEffect::Barrier}, .ball = Fate::Destroyed, .target = Fate::Destroyed, .score = 100},
         .seen = Seen::Target},
    Kind{.tag = "Dragon_01_Tag", .hit = Hit{.effects = {HitEffect::Dragon}}, .damage = {40, 60, 60, 80},
         .seen = Seen::Boss},
    Kind{.tag = "HeartPlus_Tag",
         .hit = Hit{.effects = {HitEffect::HeartParticles, HitEffect::Heart}, .ball = Fate::Destroyed,
                    .target = Fate::Destroyed},
         .touch = Touch::HeartPickup, .health = 20, .seen = Seen::Spared},
    Kind{.tag = "EnemyBall1", .hit = Hit{.effects = {HitEffect::Barrier}},
         .touch = Touch::Hazard, .health = -40, .seen = Seen::Hazard},
    Kind{.tag = "Wich_Bonus_Tag", .hit = Hit{.effects = {HitEffect::WitchBlock}, .ball = Fate::Destroyed},
         .damage = {20, 40, 40, 60}, .seen = Seen::Boss},
    Kind{.tag = "GhostShip1", .hit = Hit{.effects = {HitEffect::WitchBlock}}},
    Kind{.tag = "Monster_09_Tag", .hit = Hit{.effects = {HitEffect::Monster9}}, .damage = {50, 75, 75, 100},
         .seen = Seen::Boss},
    Kind{.tag = "MonsterRock_Tag", .hit = Hit{.effects = {HitEffect::Monster02}, .score = 100},
         .touch = Touch::Hazard, .health = -20, .seen = Seen::Hazard},
    Kind{.tag = "Monster_11", .hit = Hit{.effects = {HitEffect::Monster11}, .score = 100}, .seen = Seen::Target},
    Kind{.tag = "Gold_01_Tag", .touch = Touch::Gold, .touchScore = 10, .seen = Seen::Pickup},
    Kind{.tag = "GameNext_Cube", .touch = Touch::NextStageCube},
};
// clang-format on

// The row of a tag, or null.
constexpr const Kind* findKind(std::string_view tag) {
  for (const Kind& kind : kKinds) {
    if (kind.tag == tag) return &kind;
  }
  return nullptr;
}

// The row of a tag that the table must have (a kind named in code).
consteval const Kind& kind(std::string_view tag) {
  const Kind* found = findKind(tag);
  if (!found) throw "no kind has this tag";
  return *found;
}

// Each tag names one kind, so a thing has at most one row.
constexpr bool tagsAreUnique() {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    for (std::size_t j = i + 1; j < kKinds.size(); ++j) {
      if (kKinds[i].tag == kKinds[j].tag) return false;
    }
  }
  return true;
}
static_assert(tagsAreUnique(), "two kinds have the same tag");

// Which of kBallKinds carries the tag, or none.
constexpr std::optional<std::size_t> ballIndex(std::string_view tag) {
  for (std::size_t i = 0; i < kBallKinds.size(); ++i) {
    if (kBallKinds[i].tag == tag) return i;
  }
  return std::nullopt;
}

}  // namespace bs::game
