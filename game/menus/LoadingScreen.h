#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace bs::game {

// The loading panel of a menu scene and its orange bar. Behaviours that use the panel find it
// and the bar by name at creation, so both must be active when the scene starts; preparing
// hides the panel until a load begins.
class LoadingScreen : public Behaviour {
 public:
  static constexpr float kInitialFill = 0.15f;
  static constexpr const char* kBarName = "OrangeLoading";

  ObjectRef LoadingPanel;
  ObjectRef OrangePanel;
  ComponentRef<Image> OrangeControl;
  bool filling = false;  // the bar is filling (data knows it as "animacontrol")

  template <class R>
  static void reflect(R& r) {
    r.field("LoadingPanel", &LoadingScreen::LoadingPanel)
        .field("OrangePanel", &LoadingScreen::OrangePanel)
        .field("OrangeControl", &LoadingScreen::OrangeControl)
        .field("animacontrol", &LoadingScreen::filling);
  }

 protected:
  // Finds the panel named `panelName` and the bar, puts the bar at its initial fill, hides the
  // panel and stops the filling.
  void prepare(std::string_view panelName);
};

// A scene to load: a build index or a scene name.
using SceneTarget = std::variant<int, std::string>;

// A loading screen whose bar fills at a fixed pace of game time once a load begins. The bar
// shows time passing, not the progress of the load: a quick load replaces the scene with the bar
// part-filled, and while time is frozen the bar stands still although the load goes on.
class PacedLoadingScreen : public LoadingScreen {
 public:
  void onCreate() override;
  void onUpdate() override;

 protected:
  // The bar grows by frame time / `fillDivisor` per frame, so it is full
  // (1 - kInitialFill) × fillDivisor seconds after the load begins.
  PacedLoadingScreen(const char* panelName, float fillDivisor)
      : panelName_(panelName), fillDivisor_(fillDivisor) {}

  // Shows the panel, starts the bar, and loads `target` in the background from the next frame
  // on, so that the panel is drawn before the load starts. Each call starts another load.
  void beginLoad(SceneTarget target);

 private:
  Routine loadAfterAFrame(SceneTarget target);

  const char* panelName_;
  float fillDivisor_;
};

}  // namespace bs::game
