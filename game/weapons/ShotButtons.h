#pragma once

#include <array>
#include <string_view>

#include "game/weapons/FireControls.h"
#include "game/weapons/RapidFireControl.h"

namespace bs::game {

// The HUD's shot buttons, in the order to look for the one to press (the desktop's space key,
// the pilot): the bought cannons' own, rapid fire's, then the general cannon's. The cannon in use
// shows its button while it is loaded; with rapid fire both general buttons may show.
inline constexpr std::array<std::string_view, 5> kShotButtonsToPress{
    kFireControlVariants[3].buttonName, kFireControlVariants[2].buttonName,
    kFireControlVariants[1].buttonName, BombFx_Speed_Script::kShotButton,
    kFireControlVariants[0].buttonName};

}  // namespace bs::game
