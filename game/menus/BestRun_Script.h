#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs {
class Text;
}

namespace bs::game {

// A stage's best run on the stage panel, on the button under its stage button that plays it: the
// score it was played to in Score_Text ("BEST 940", or "BEST 310 LOST" for a stage never won), read
// from the recordings kept in the settings folder. Without a best run (never played, or settings
// kept in memory only) the button and its label are hidden.
class BestRun_Script : public Behaviour {
 public:
  std::string Stage_No;  // the stage's scene name, as its stage button loads it
  ComponentRef<Text> Score_Text;

  template <class R>
  static void reflect(R& r) {
    r.field("Stage_No", &BestRun_Script::Stage_No)
        .field("Score_Text", &BestRun_Script::Score_Text)
        .op("Watch_Best", &BestRun_Script::Watch_Best);
  }

  void onStart() override;
  // Plays the best run, then takes the player back to the stage panel.
  void Watch_Best();

  // The label's text for a best run.
  static std::string scoreText(int score, bool won);
};

}  // namespace bs::game
