#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs::game {

// Tells the end-of-stage panels whether this stage set a new best score: at creation it keeps
// the stored best ("HighScoreBoard") the stage began with, and each frame it shows the panels'
// "NEW BEST" badges once the stored best has risen past it. Presentation only: it changes no
// score and no setting.
class NewBest_Script : public Behaviour {
 public:
  ObjectRef CompletedBadge;  // from the scene data: the badges on the two panels
  ObjectRef OverBadge;
  int BestAtStart = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("CompletedBadge", &NewBest_Script::CompletedBadge)
        .field("OverBadge", &NewBest_Script::OverBadge)
        .state("BestAtStart", "int", [](const NewBest_Script& s) { return s.BestAtStart; });
  }

  void onCreate() override;
  void onUpdate() override;
};

}  // namespace bs::game
