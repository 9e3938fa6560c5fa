/*
 * Takes menu objects away, by a table of delays, on a button press, or at creation when the story
 * has been seen.
 */
#include "game/menus/Removers.h"

#include <array>

#include "engine/core/World.h"
#include "engine/services/Settings.h"

namespace bs::game {
namespace {

// clang-format off
constexpr std::array<RemoverVariant, 5> kMenuRemovers{{
    // name, delay
    {"PanelHide1_Script", 10},
    {"PanelHide2_Script", 5},
    {"CoverHide_Script", 3},
    {"StoryHide2_Script", 3},
    {"Hide_Panel_03_second", 0.3},
}};
// clang-format on

}  // namespace

std::span<const RemoverVariant> menuRemoverVariants() { return kMenuRemovers; }

void StoryHide1_Script::Skip() { world().destroy(object()); }

void StoryOnce_Script::onCreate() {
  if (world().settings().get(kSeenSetting) != 0) {
    world().destroy(object());
  } else {
    // Marked as the story appears, not when it ends, so a player who leaves halfway does not get
    // it again.
    world().settings().set(kSeenSetting, 1);
  }
}

void imageHide_Script::Hide() { world().destroy(object()); }

}  // namespace bs::game
