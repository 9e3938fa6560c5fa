#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs {
class Text;
}

namespace bs::game {

// Shows the stored best score ("HighScoreBoard", 0 when never written) in EndScore once, when
// it is created; it does not follow later changes.
class HighScore_Script : public Behaviour {
 public:
  ComponentRef<Text> EndScore;  // from the scene data

  template <class R>
  static void reflect(R& r) {
    r.field("EndScore", &HighScore_Script::EndScore);
  }

  void onStart() override;
};

}  // namespace bs::game
