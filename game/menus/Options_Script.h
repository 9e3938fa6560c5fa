#pragma once

#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/menus/PlayerOptions.h"

namespace bs::game {

// The options panel, reached from the main menu and from a stage's pause layer: each button
// changes one option, which is stored at once, takes effect at once (the mixer, the quality,
// the HUD of the scene) and shows on its label.
class Options_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("LeftHanded_Text", &Options_Script::LeftHanded_Text)
        .field("Music_Text", &Options_Script::Music_Text)
        .field("Effects_Text", &Options_Script::Effects_Text)
        .field("Vibration_Text", &Options_Script::Vibration_Text)
        .field("ReducedMotion_Text", &Options_Script::ReducedMotion_Text)
        .field("HighContrast_Text", &Options_Script::HighContrast_Text)
        .field("Quality_Text", &Options_Script::Quality_Text)
        .op("Options_Open", &Options_Script::Options_Open)
        .op("Options_Close", &Options_Script::Options_Close)
        .op("LeftHanded_Toggle", &Options_Script::LeftHanded_Toggle)
        .op("Music_Down", &Options_Script::Music_Down)
        .op("Music_Up", &Options_Script::Music_Up)
        .op("Effects_Down", &Options_Script::Effects_Down)
        .op("Effects_Up", &Options_Script::Effects_Up)
        .op("Vibration_Toggle", &Options_Script::Vibration_Toggle)
        .op("ReducedMotion_Toggle", &Options_Script::ReducedMotion_Toggle)
        .op("HighContrast_Toggle", &Options_Script::HighContrast_Toggle)
        .op("Quality_Next", &Options_Script::Quality_Next);
  }

  ComponentRef<Text> LeftHanded_Text;
  ComponentRef<Text> Music_Text;
  ComponentRef<Text> Effects_Text;
  ComponentRef<Text> Vibration_Text;
  ComponentRef<Text> ReducedMotion_Text;
  ComponentRef<Text> HighContrast_Text;
  ComponentRef<Text> Quality_Text;

  void onActivate() override { showLabels(); }

  void Options_Open();
  void Options_Close();
  void LeftHanded_Toggle();
  void Music_Down();
  void Music_Up();
  void Effects_Down();
  void Effects_Up();
  void Vibration_Toggle();
  void ReducedMotion_Toggle();
  void HighContrast_Toggle();
  // Automatic, then each level from the lowest up, then automatic again.
  void Quality_Next();

 private:
  template <class Change>
  void change(Change&& f);
  void showLabels();
};

// Puts the stored options into effect in its scene: the engine's part (PlayerOptions::apply)
// and, on a HUD, the left-handed layout (the pad and the shot buttons change sides, each
// mirrored about the screen's middle; everything else keeps its corner) and the high-contrast
// colours (every label bright and opaque, every image opaque). At creation, and again whenever
// the options panel changes an option.
class Options_Apply_Script : public Behaviour {
 public:
  // The controls that change sides for a left-handed player: the touch pad, the shot buttons
  // (one of which shows, for the cannon in use) and the reload gauge beside them.
  static constexpr std::array<std::string_view, 7> kHandedControls{"Pad",
                                                                   "Shot_Button",
                                                                   "Shot_Button_Speed",
                                                                   "Shot_Button_Cannon_01",
                                                                   "Shot_Button_Cannon_02",
                                                                   "Shot_Button_Cannon_03",
                                                                   "Green_Image"};
  static constexpr Color kContrastText{1.0f, 0.95f, 0.2f, 1.0f};

  template <class R>
  static void reflect(R&) {}

  void onCreate() override;
  void apply();
  // Every Options_Apply_Script of the scene applies the stored options again.
  static void applyAll(World& world);

 private:
  struct Placed {
    ComponentRef<Rect> rect;
    glm::vec2 anchorMin, anchorMax, pivot, position;
  };
  struct Coloured {
    ComponentRef<Text> text;
    ComponentRef<Image> image;
    Color color;
  };
  std::vector<Placed> handed_;
  std::vector<Coloured> coloured_;
};

}  // namespace bs::game
