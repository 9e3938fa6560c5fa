#pragma once

#include <span>

#include "engine/core/Component.h"
#include "game/enemies/TimedRemovers.h"

namespace bs::game {

// Removers take their own scene object away, and everything below it: a panel with its
// contents, a cover, a story screen, an image.

// The menus' timed removers. They are the stage's TimedRemover with delays of their own: the
// object goes its delay of game time after the remover's first frame, frozen time holds the
// delay, and an object that starts hidden has no frames, so its delay begins when it is shown.
std::span<const RemoverVariant> menuRemoverVariants();

// Removers on a button press: the object goes at the end of the frame.
class StoryHide1_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("Skip", &StoryHide1_Script::Skip);
  }
  void Skip();
};

// The story told once: at creation it takes its object away for a player who has seen it (a
// returning player reaches the menu past the cover alone), and otherwise marks it seen in the
// stored settings.
class StoryOnce_Script : public Behaviour {
 public:
  static constexpr const char* kSeenSetting = "Menu_StorySeen";
  template <class R>
  static void reflect(R&) {}
  void onCreate() override;
};

class imageHide_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("Hide", &imageHide_Script::Hide);
  }
  void Hide();
};

}  // namespace bs::game
