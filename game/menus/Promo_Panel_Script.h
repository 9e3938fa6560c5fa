#pragma once

#include "game/menus/LoadingScreen.h"

namespace bs::game {

// A promotional panel over the stage panel, hidden until its button opens it. It prepares the
// stage panel's loading screen like StageGo_Script does, but never loads or fills the bar.
class Promo_Panel_Script : public LoadingScreen {
 public:
  static constexpr const char* kPanelName = "LoadingScreen2";

  ObjectRef Promo_Panel;

  template <class R>
  static void reflect(R& r) {
    LoadingScreen::reflect(r);
    r.field("Promo_Panel", &Promo_Panel_Script::Promo_Panel)
        .op("Promo_Panel_Open", &Promo_Panel_Script::Promo_Panel_Open);
  }

  void onCreate() override;
  void Promo_Panel_Open();
};

}  // namespace bs::game
