#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace bs::game {

// A click sound for the button on its own object. Every click plays the sound once on a source
// of its own, on top of any click still sounding. Clicks under the global audio pause make no
// sound, then or later.
class ButtonClick_01_Script : public Behaviour {
 public:
  std::string sound;  // clip name

  template <class R>
  static void reflect(R& r) {
    r.field("sound", &ButtonClick_01_Script::sound);
  }

  // The button on its own object, and the source it added there; null when missing.
  Button* button() const { return object().get<Button>(); }
  AudioSource* source() const { return source_.get(); }

  void onCreate() override;

 private:
  void click();

  ComponentRef<AudioSource> source_;
};

}  // namespace bs::game
