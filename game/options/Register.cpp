// Registers the behaviours of this folder.
#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/options/Captions.h"
#include "game/options/Options_Script.h"

namespace bs::game {

// Adds the option panel's, HUD's and captions' behaviours to the registry the caller passes in;
// PlayerOptions is absent because it is a plain struct, put into effect through
// installPlayerOptions instead.
void registerOptionsTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, Options_Script);
  BS_ADD_TYPE(registry, Options_Hud_Script);
  BS_ADD_TYPE(registry, Sound_Toggle_Script);
  BS_ADD_TYPE(registry, FrameRateLabel_Script);
  BS_ADD_TYPE(registry, CaptionLine_Script);
  BS_ADD_TYPE(registry, SoundCaption_Script);
  BS_ADD_TYPE(registry, ColourSafe_Look);
}

}  // namespace bs::game
