/*
 * Gives objects a limited life, with the delay taken from a table row. The first onUpdate hands a
 * delayed destroy request to the world, which does the counting; the remover keeps no timer, only
 * a flag that the request was made.
 */
#include "game/enemies/TimedRemovers.h"

#include <array>
#include <memory>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace bs::game {
namespace {

// clang-format off
constexpr std::array<RemoverVariant, 22> kRemovers{{
    // name, delay
    {"Bird03LeftSourceHide_Script", 40},
    {"Bird03RightSourceHide_Script", 80},
    {"Dragon01_Hide_Script", 120},
    {"DragonBallHide1_Script", 5},
    {"DragonTurn_Hide_Scipt", 40},
    {"Dragon_Hide_Script", 50},
    {"EnemyBall_Hide_01", 35},
    {"FXHide_Script", 4},
    {"FXHideLarge_Script", 10},
    {"FXHideXLarge_Script", 14},
    {"FlyShip_Hide_01_Script", 7},
    {"GhostShip01SourceFXHide_Script", 30},
    {"GhostShip02SourceFXHide_Script", 168},
    {"GoldSourceHide_Script", 105},
    {"HeartPlusParticleFXHide_Script", 1},
    {"RopesLeft_Hide_Script", 6},
    {"SourceHide_Script", 90},
    {"SourceHide2_Script", 70},
    {"SourceHide3_Script", 115},
    {"Tunnel01_Hide_Script", 30},
    {"Tunnel_02B_Hide_Script", 20},
    {"WitchHide1_Script", 15},
}};
// clang-format on

}  // namespace

std::span<const RemoverVariant> removerVariants() { return kRemovers; }

// Asking here and not at start makes the delay run from the first frame: with a delay of 5, an
// object first updated at 12 seconds goes at 17.
void TimedRemover::onUpdate() {
  if (armed_) return;
  armed_ = true;
  world().destroy(object(), variant_.delay);
}

}  // namespace bs::game
