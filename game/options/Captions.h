#pragma once

// Captions for the sounds that warn, for players who play muted: with the captions option on,
// a short line of text near the top of the screen says what the sound said ("BOSS AHEAD").
//
// - SoundCaption_Script, beside a warning's AudioSource: whenever that source starts its sound
//   (played, played once on top, or played by its activation after its delay), it puts Caption
//   on the caption line. It watches the source rather than its callers, so every way the game
//   sounds the warning is captioned.
// - CaptionLine_Script, on the caption line (a Text, kept active with no text), found by its
//   name kLineName: shows a caption for kSeconds of real time, then clears it. A newer caption
//   replaces the one on show. With the option off it shows nothing. `Back`, a dark band drawn
//   under the line, shows only with a caption, so that the words read over a bright sky.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace bs {
class AudioSource;
}

namespace bs::game {

class CaptionLine_Script : public Behaviour {
 public:
  static constexpr const char* kLineName = "Sound_Caption";
  static constexpr float kSeconds = 3.0f;

  ObjectRef Back;

  template <class R>
  static void reflect(R& r) {
    r.field("Back", &CaptionLine_Script::Back)
        .valueState("showing", [](const CaptionLine_Script& c) { return c.left_; });
  }

  // Puts `caption` on the scene's caption line, if the scene has one and the option is on.
  static void say(World& world, const std::string& caption);

  void onStart() override { clear(); }
  void onUpdate() override;

 private:
  void show(const std::string& caption);
  void clear();

  float left_ = 0;  // real seconds the caption on show has still to stay
};

class SoundCaption_Script : public Behaviour {
 public:
  std::string Caption;

  template <class R>
  static void reflect(R& r) {
    r.field("Caption", &SoundCaption_Script::Caption);
  }

  void onStart() override;
  void onUpdate() override;

 private:
  ComponentRef<AudioSource> source_;
  int sounds_ = 0;  // the source's plays and one-shots when last looked at
};

}  // namespace bs::game
