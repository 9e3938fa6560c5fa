#pragma once

#include <string>

#include "engine/core/Component.h"

namespace bs::game {

// Changes the scene on its own after a countdown of game time (a story screen that moves on to
// the menu, for example). Frozen time holds the countdown.
class ChangeSceneCountdown : public Behaviour {
 public:
  float waitForSeconds = 5;
  std::string sceneToLoad = "New Scene";

  template <class R>
  static void reflect(R& r) {
    r.field("waitForSeconds", &ChangeSceneCountdown::waitForSeconds)
        .field("sceneToLoad", &ChangeSceneCountdown::sceneToLoad);
  }

  void onCreate() override;

 private:
  Routine countdown();
};

}  // namespace bs::game
