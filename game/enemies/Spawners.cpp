/*
 * Fills the stage over time by copying templates on a fixed timetable, one table row per spawner.
 * onStart launches a single routine, cycle(), which sleeps for the row's first wait and then
 * alternates between making a copy and sleeping for the period. Between copies the only state is
 * the suspended routine itself, which reads its row and template through the spawner. Positions
 * come from the world's random source, so the order in which copies are made also decides which
 * numbers each one gets.
 */
#include "game/enemies/Spawners.h"

#include <array>
#include <memory>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace bs::game {
namespace {

// clang-format off
constexpr std::array<SpawnerVariant, 40> kSpawners{{
    // name, timed routine, template field, first wait, copy position, period
    {"Barrier01_Source_Script", "Barrier_01_Source", "Barrier_01", 18, {fixed(0.2), fixed(-2.2), fixed(60)}, 18},
    {"Barrier02_Source_Script", "Barrier_02_Source", "Barrier_02", 6, {rnd(-1.5, 1.5), fixed(-2.4), fixed(60)}, 15},
    {"Barrier03_Source_Script", "Barrier_03_Source", "Barrier_03", 40, {fixed(0), fixed(-3), fixed(18)}, 40},
    {"Barrier04_Source_Script", "Barrier_04_Source", "Barrier_04", 12, {fixed(-2), fixed(-2.2), fixed(60)}, 15},
    {"Bird01Source_Script", "Bird01Source", "Bird_01", 7, {fixed(-20), rnd(2, 7), rnd(7, 9)}, 7},
    {"Bird02Source_Script", "Bird02Source", "Bird_02", 8, {fixed(20), rnd(2, 7), rnd(8, 12)}, 12},
    {"Bird03LeftSource_Script", "Bird03_Left_Source", "Bird03_Left", 1, {fixed(-50), rnd(11, 3), rnd(30, 45)}, 1},
    {"Bird03Source_Script", "Bird03_Right_Source", "Bird_03", 60, {fixed(15), rnd(10, 1), rnd(5, 12)}, 1},
    {"Bird04Source_Script", "Bird04Source", "Bird_04", 9, {fixed(20), rnd(1, 9), rnd(10, 13)}, 8},
    {"DragonFireBall_Source_Script", "DragonFireBall_Source", "DragonFireBall", 5.5, {fixed(0), fixed(21), fixed(50)}, 24.5},
    {"DragonFireBall_Source_Script2", "DragonFireBall_Source", "DragonFireBall", 17, {fixed(0), fixed(21), fixed(50)}, 24},
    {"DragonSkull_Source_Script", "DragonSkull_Source", "DragonSkull", 109, {fixed(0), fixed(-0.5), fixed(90)}, 20},
    {"DragonSource_Script", "Dragon_Source", "Dragon_01", 70, {fixed(-90), fixed(10), fixed(50)}, 300},
    {"EnemyBallSource01_Script", "EnemyBallSource_01", "EnemyBallControl_01", 12, {fixed(-4.5), fixed(3.4), fixed(28)}, 10},
    {"EnemyBallSource02_Scripts", "EnemyBallSource_01", "EnemyBallControl_01", 18, {fixed(0.5), fixed(3.4), fixed(28)}, 10},
    {"EnemyBallSource03_Scripts", "EnemyBallSource_03", "EnemyBallControl_01", 97, {fixed(0), fixed(0), fixed(30)}, 2},
    {"EnemyBallSource04_Scripts", "EnemyBallSource_04", "EnemyBallControl_01", 95, {fixed(-5), fixed(0), fixed(30)}, 3},
    {"EnemyBallSource05_Scripts", "EnemyBallSource_05", "EnemyBallControl_01", 6, {fixed(0), fixed(0.6), fixed(15)}, 4},
    {"EnemyBallSource_01B_Script", "EnemyBallSource_01B", "EnemyBallControl_01", 16, {fixed(-1.9), fixed(3.4), fixed(28)}, 10},
    {"EnemyBallSource_02B_Script", "EnemyBallSource_02B", "EnemyBallControl_01", 20, {fixed(3), fixed(3.4), fixed(28)}, 10},
    {"GameNextCube_Source_Script", "GameNext_Cube_Source", "GameNext_Cube", 45, {fixed(0), fixed(0), fixed(80)}, 20},
    {"GhostShip_Stage1_Source_Script", "GhostShip_Stage1_Source", "GhostShip_Stage1", 80, {fixed(-80), fixed(2.4), fixed(50)}, 80},
    {"GhostShip_Stage2_Source_Script", "GhostShip_Stage2_Source", "GhostShip_Stage2", 70, {fixed(22), fixed(6.7), fixed(20)}, 100},
    {"Gold01_Source_Script", "Gold_Source_01", "Gold_01A_Template", 90, {rnd(-1.4, 1.4), rnd(-1.5, 1.5), rnd(30, 29)}, 2},
    {"HeartPlusSource_Script", "HeartPlus_Source", "HeartPlus", 80, {fixed(20), rnd(2, 7), rnd(13, 18)}, 20},
    {"Monster01RightSource_Script", "Monster01RightSource", "Monster_01Right", 6, {fixed(15), rnd(1, 6), rnd(7, 14)}, 7},
    {"Monster01Source_Script", "Monster_01Source", "Monster_01", 4, {fixed(-15), rnd(1, 7), rnd(7, 12)}, 5},
    {"Monster02SourceFX_Script", "Monster02FXSource", "Monster02_SourceFX", 10, {fixed(160), fixed(30), fixed(200)}, 50},
    {"Monster02Source_Script", "Monster_02Source", "Monster_02", 12, {fixed(12), fixed(4), fixed(12)}, 32},
    {"Monster03_Source_Script", "Monster03_Left_Source", "Monster03_Left", 20, {fixed(-20), rnd(2, 7), rnd(12, 14)}, 15},
    {"Monster04_Source_Script", "Monster04_Source", "Monster04", 7, {rnd(-3, 3), rnd(-2, 1.5), rnd(45, 44)}, 6},
    {"Monster05_Source_Script", "Monster05_Source", "Monster_05", 3, {rnd(-1.5, 1.5), fixed(-2.3), rnd(40, 42)}, 9},
    {"Monster06_Source_Script", "Monster06_Source", "Monster_06", 10, {rnd(-3, 3), rnd(0, 1.5), rnd(45, 34)}, 10},
    {"Monster07_Source_Script", "Monster07_Source", "Monster_07", 16, {fixed(0), fixed(-2.2), fixed(15)}, 150},
    {"Tunnel01_Source_Script", "Tunnel_01_Source", "Tunnel_01", 1, {fixed(0), fixed(-0.2), fixed(63)}, 9.5},
    {"Tunnel02_Source_Script", "Tunnel_02_Source", "Tunnel_02", 1, {fixed(0), fixed(-0.2), fixed(99)}, 10},
    {"TunnelGate_Source_Script", "TunnelGate_Source", "TunnelGate_01", 105, {fixed(0), fixed(0), fixed(70)}, 40},
    {"Tunnel_02A_Source_Script", "Tunnel_02_Source_A", "Tunnel_02", 1, {fixed(0), fixed(-0.2), fixed(20)}, 150},
    {"Tunnel_04A_Source_Script", "Tunnel_04A_Source", "Tunnel_04", 1, {fixed(0), fixed(1.2), fixed(20)}, 180},
    {"Tunnel_04B_Source_Script", "Tunnel_04B_Source", "Tunnel_04", 5, {fixed(0), fixed(1.2), fixed(60)}, 12},
}};
// clang-format on

}  // namespace

// The rows sit in a constant array that lasts as long as the program, which matters because each
// Spawner keeps a reference to its row and not a copy.
std::span<const SpawnerVariant> spawnerVariants() { return kSpawners; }

// Nothing is copied at this point, as the routine begins with a wait. There is no count of copies
// to stop it either: a spawner with a first wait of 90 and a period of 2, on an object removed
// after 105 seconds, makes copies at about 90, 92 and so on up to 104, eight in all.
void Spawner::onStart() { startRoutine(cycle()); }

// Copies come at firstWait, then firstWait plus one period, plus two, and so on.
// Barrier02_Source_Script, with 6 and 15, makes them at about 6, 21 and 36 seconds of game time.
Routine Spawner::cycle() {
  co_await WaitSeconds{variant_.firstWait};
  // The template is tested on each round, and first after the initial wait, so one assigned during
  // that wait is still used, while one that is gone by a later round ends the routine before it is
  // dereferenced.
  for (;;) {
    // Without a template there is nothing to copy, now or later: the routine ends here.
    if (!templ) co_return;
    // Resolved inside the loop so that each copy gets fresh draws; outside it, all copies would
    // appear at the same point. Barrier02_Source_Script draws only X, between -1.5 and 1.5, and
    // keeps Y at -2.4 and Z at 60.
    const glm::vec3 at = resolve(variant_.position, world().random());
    world().instantiate(*templ, at);
    // Waiting after the copy keeps the first one at firstWait alone: Bird03Source_Script, with 60
    // and 1, starts at 60 and not 61. This is also where the endless loop gives control back, so a
    // period has to be above zero; the shortest in the table is 1.
    co_await WaitSeconds{variant_.period};
  }
}

}  // namespace bs::game
