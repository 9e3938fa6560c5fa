#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs {
class Text;
}

namespace bs::game {

// Keeps a panel's label showing the running score: each frame it copies the text of the score
// label ("MenuScoreText") into GameComplateScoreText.
class PanelScoreUpdate_Script : public Behaviour {
 public:
  ComponentRef<Text> GameComplateScoreText;  // from the scene data
  ComponentRef<Text> Scoring;                // the score label, found at creation

  template <class R>
  static void reflect(R& r) {
    r.field("GameComplateScoreText", &PanelScoreUpdate_Script::GameComplateScoreText)
        .field("Scoring", &PanelScoreUpdate_Script::Scoring);
  }

  void onStart() override;
  void onUpdate() override;
};

}  // namespace bs::game
