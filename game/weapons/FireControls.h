#pragma once

// The fire controls of the vessel's four cannons: BomFx_Script (the general cannon),
// BombFX_Cannon_01, BombFX_Cannon_02 and BombFX_Cannon_03. One implementation; the table below
// gives what each cannon names differently.
//
// Scene data each control expects:
// - on its own object: the control, and for the general cannon an AudioSource with the firing
//   sound (BombFXSound1). The object's position and rotation place the flash and the cannonball.
// - fields: the muzzle-flash template (BombFX, Cannon_0n_BombFX), which should remove itself
//   (a timed remover); the cannonball template (Ball_01, Ball_Cannon_0n), which carries its
//   cannonball behaviour and tag; for cannons 2 and 3 the two ammunition props (Arrow_Hide and
//   Rope_Hide, Knife_01 and Knife_02), objects of the scene.
// - active when the control starts: the shot button named "Shot_Button" (general cannon) or
//   "Shot_Button_Cannon_0n", and the reload gauge "Green_Image", an object with an Image that
//   every control shares. The shot button's Button binds its press to this control's Fire.
// - only the control of the cannon in use should be active: each active control fills the gauge.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace bs::game {

// What one cannon's fire control names differently: its registered type name, the scene-data
// names of its fields and the shot button it looks up.
struct FireControlVariant {
  std::string_view name;
  std::string_view flashField;
  std::string_view soundField;                 // empty: the cannon makes no sound of its own
  std::array<std::string_view, 2> propFields;  // empty: the cannon shows no ammunition
  std::string_view ballField;
  std::string_view buttonField;
  std::string_view buttonName;  // the shot button, found by name at start
};

// clang-format off
inline constexpr std::array<FireControlVariant, 4> kFireControlVariants{{
    // name               flash               sound           ammunition props
    //   cannonball        shot button field        shot button object
    {"BomFx_Script",      "BombFX",           "BombFXSound1", {},
     "Ball_01",           "ShotButton",            "Shot_Button"},
    {"BombFX_Cannon_01",  "Cannon_01_BombFX", "",             {},
     "Ball_Cannon_01",    "Shot_Button_Cannon_01", "Shot_Button_Cannon_01"},
    {"BombFX_Cannon_02",  "Cannon_02_BombFX", "",             {"Arrow_Hide", "Rope_Hide"},
     "Ball_Cannon_02",    "Shot_Button_Cannon_02", "Shot_Button_Cannon_02"},
    {"BombFX_Cannon_03",  "Cannon_03_BombFX", "",             {"Knife_01", "Knife_02"},
     "Ball_Cannon_03",    "Shot_Button_Cannon_03", "Shot_Button_Cannon_03"},
}};
// clang-format on

// A cannon's fire control. Loaded, its shot button shows and the gauge is full; a shot hides the
// button for a second of game time while the gauge fills again at one unit per second.
class FireControl : public Behaviour {
 public:
  static constexpr float kReloadSeconds = 1.0f;
  // The reload gauge every control fills, found by name at start.
  static constexpr const char* kGauge = "Green_Image";

  TemplateRef Flash;
  TemplateRef Ball;
  ObjectRef FirstProp;  // the loaded ammunition on show (cannons 2 and 3)
  ObjectRef SecondProp;

  // The press of the shot button. Fires even while reloading, should anything call it then;
  // each shot then brings the button back a second after itself.
  void Fire();
  // The reload wait: a second of game time, then the shot button shows again, whatever has
  // happened to it meanwhile. Only Fire starts it.
  Routine RefreshButton();

  void onStart() override;
  // The gauge step: the gauge gains the frame's game time, full or not, and the ammunition is
  // put back on show.
  void onUpdate() override;

  explicit FireControl(const FireControlVariant& variant) : variant_(variant) {}

  const FireControlVariant& variant() const { return variant_; }

  // The fields and operations of one cannon's control, under that cannon's names.
  template <class R>
  static void reflectVariant(R& r, const FireControlVariant& v) {
    r.valueState("Seconds", [](const FireControl&) { return kReloadSeconds; });
    r.field(std::string(v.flashField), &FireControl::Flash);
    if (!v.soundField.empty()) {
      r.objectState(std::string(v.soundField), "AudioSource",
                    [](const FireControl& c) { return c.sound_.object(); });
    }
    for (std::size_t i = 0; i < v.propFields.size(); ++i) {
      if (!v.propFields[i].empty()) r.field(std::string(v.propFields[i]), propMembers()[i]);
    }
    r.field(std::string(v.ballField), &FireControl::Ball);
    r.objectState(std::string(v.buttonField), "object",
                  [](const FireControl& c) { return c.shotButton_.get(); });
    r.objectState("Green_Image", "Image", [](const FireControl& c) { return c.gauge_.object(); });
    r.op("Fire", &FireControl::Fire);
  }

 private:
  static std::array<ObjectRef FireControl::*, 2> propMembers() {
    return {&FireControl::FirstProp, &FireControl::SecondProp};
  }
  void showProps(bool shown);

  const FireControlVariant& variant_;
  ComponentRef<AudioSource> sound_;
  ObjectRef shotButton_;
  ComponentRef<Image> gauge_;
};

}  // namespace bs::game
