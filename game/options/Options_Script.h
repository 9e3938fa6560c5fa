#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace bs::game {

struct PlayerOptions;

// The options panel, reached from the main menu and from a stage's pause layer: each button
// changes one option, which is stored at once, takes effect at once (the mixer, the quality,
// the HUD of the scene) and shows on its label.
class Options_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("LeftHanded_Text", &Options_Script::LeftHanded_Text)
        .field("Music_Slider", &Options_Script::Music_Slider)
        .field("Music_Text", &Options_Script::Music_Text)
        .field("Effects_Slider", &Options_Script::Effects_Slider)
        .field("Effects_Text", &Options_Script::Effects_Text)
        .field("Vibration_Text", &Options_Script::Vibration_Text)
        .field("ReducedMotion_Text", &Options_Script::ReducedMotion_Text)
        .field("HighContrast_Text", &Options_Script::HighContrast_Text)
        .field("Quality_Text", &Options_Script::Quality_Text)
        .field("FrameRate_Text", &Options_Script::FrameRate_Text)
        .field("AutoFire_Text", &Options_Script::AutoFire_Text)
        .field("ColourSafe_Text", &Options_Script::ColourSafe_Text)
        .field("Captions_Text", &Options_Script::Captions_Text)
        .field("InterfaceSize_Text", &Options_Script::InterfaceSize_Text)
        .op("Options_Open", &Options_Script::Options_Open)
        .op("Options_Close", &Options_Script::Options_Close)
        .op("LeftHanded_Toggle", &Options_Script::LeftHanded_Toggle)
        .op("Vibration_Toggle", &Options_Script::Vibration_Toggle)
        .op("ReducedMotion_Toggle", &Options_Script::ReducedMotion_Toggle)
        .op("HighContrast_Toggle", &Options_Script::HighContrast_Toggle)
        .op("Quality_Next", &Options_Script::Quality_Next)
        .op("FrameRate_Toggle", &Options_Script::FrameRate_Toggle)
        .op("Language_Next", &Options_Script::Language_Next)
        .op("AutoFire_Toggle", &Options_Script::AutoFire_Toggle)
        .op("ColourSafe_Toggle", &Options_Script::ColourSafe_Toggle)
        .op("Captions_Toggle", &Options_Script::Captions_Toggle)
        .op("InterfaceSize_Next", &Options_Script::InterfaceSize_Next);
  }

  ComponentRef<Text> LeftHanded_Text;
  // The volumes' sliders, 0 to 100: a drag stores the volume in steps of 10 as it goes.
  ComponentRef<Slider> Music_Slider;
  ComponentRef<Text> Music_Text;
  ComponentRef<Slider> Effects_Slider;
  ComponentRef<Text> Effects_Text;
  ComponentRef<Text> Vibration_Text;
  ComponentRef<Text> ReducedMotion_Text;
  ComponentRef<Text> HighContrast_Text;
  ComponentRef<Text> Quality_Text;
  ComponentRef<Text> FrameRate_Text;
  ComponentRef<Text> AutoFire_Text;
  ComponentRef<Text> ColourSafe_Text;
  ComponentRef<Text> Captions_Text;
  ComponentRef<Text> InterfaceSize_Text;

  void onActivate() override { showLabels(); }
  void onUpdate() override;

  void Options_Open();
  void Options_Close();
  void LeftHanded_Toggle();
  void Vibration_Toggle();
  void ReducedMotion_Toggle();
  void HighContrast_Toggle();
  // Automatic, then each level from the lowest up, then automatic again.
  void Quality_Next();
  void FrameRate_Toggle();
  // Each language of the list in turn; the whole interface says its words at once (the button
  // says the language's own name, its key "language.name").
  void Language_Next();
  void AutoFire_Toggle();
  void ColourSafe_Toggle();
  void Captions_Toggle();
  // 100%, 125%, 150%, then 100% again.
  void InterfaceSize_Next();

 private:
  template <class Change>
  void change(Change&& f);
  // Flips one on/off option: the toggles' rows.
  void toggle(bool PlayerOptions::*option);
  void showLabels();
};

// The options' part in a stage's HUD, at creation and whenever the options panel changes an
// option: the left-handed layout and the high-contrast colours.
//
// Left-handed: the pad and the firing hand's controls (the shot buttons, the reload gauge and
// the turn buttons beside them, which would otherwise sit under the pad) change sides. Each
// group's box is mirrored about the screen's middle, keeping its distance from the edge, and
// its members keep their places within it, so the turn arrows keep their order. Everything
// else keeps its corner.
//
// High contrast: every label of the HUD turns bright and opaque, and every see-through back
// (the pad, the small buttons, the panels) turns dark and nearly opaque, so the labels read
// over the sea and the sky.
//
// Colour-safe palette: every element of the HUD (the shop's too) that carries a ColourSafe_Look
// takes the look's colour instead of its own, so that what its colour says reads for players
// who tell red from green badly. High contrast, where it recolours, comes on top.
class Options_Hud_Script : public Behaviour {
 public:
  struct HandedControl {
    std::string_view name;
    int group;  // the controls of a group move as one
  };
  static constexpr std::array<HandedControl, 11> kHandedControls{{{"Pad", 0},
                                                                  {"Shot_Button", 1},
                                                                  {"Shot_Button_Speed", 2},
                                                                  {"Shot_Button_Cannon_01", 3},
                                                                  {"Shot_Button_Cannon_02", 4},
                                                                  {"Shot_Button_Cannon_03", 5},
                                                                  {"Green_Image", 6},
                                                                  {"Left", 7},
                                                                  {"Right", 7},
                                                                  {"Up", 7},
                                                                  {"Down", 7}}};
  static constexpr Color kContrastText{1.0f, 0.95f, 0.2f, 1.0f};
  static constexpr Color kContrastBack{0.03f, 0.03f, 0.06f, 0.9f};

  template <class R>
  static void reflect(R&) {}

  void onCreate() override;
  void apply();
  // Every Options_Hud_Script of the scene applies the stored options again.
  static void applyAll(World& world);

 private:
  struct Placed {
    ComponentRef<Rect> rect;
    glm::vec2 anchorMin, anchorMax, position;
    float leftHandedX;  // the position along x in the left-handed layout
  };
  struct Coloured {
    ComponentRef<Text> text;
    ComponentRef<Image> image;
    ComponentRef<Icon> icon;
    Color color;
    std::optional<Color> safe;  // its colour in the colour-safe palette, if it has one
  };
  void recolour();

  std::vector<Placed> handed_;
  std::vector<Coloured> coloured_;
  bool leftHanded_ = false;
  bool contrast_ = false;
  bool colourSafe_ = false;
};

// An element's colour in the colour-safe palette (see Options_Hud_Script): on an object with an
// Image, a Text or an Icon, whose colour it replaces while the option is on.
class ColourSafe_Look : public Behaviour {
 public:
  Color color{1, 1, 1, 1};

  template <class R>
  static void reflect(R& r) {
    r.field("color", &ColourSafe_Look::color);
  }
};

// The main menu's sound switch: one button that turns all sound off and on again, shows which
// on its label and is kept with the options (sound off leaves the volumes as they were).
class Sound_Toggle_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("Label", &Sound_Toggle_Script::Label)
        .op("Sound_Toggle", &Sound_Toggle_Script::Sound_Toggle);
  }

  ComponentRef<Text> Label;

  void onStart() override { showLabel(); }
  void Sound_Toggle();

 private:
  void showLabel();
};

// On the frame-rate label: the label goes on counting, as it does, but is drawn only while the
// player's options show the frame rate (hidden, its rectangle has no size).
class FrameRateLabel_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R&) {}

  void onStart() override;
  void onUpdate() override;

 private:
  float width_ = 0;
  float height_ = 0;
};

}  // namespace bs::game
