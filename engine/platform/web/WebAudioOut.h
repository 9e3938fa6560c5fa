#pragma once

#include <vector>

namespace bs {

class AudioSystem;

// The mixer's sound out through Web Audio: each frame mixes what the next moments need and
// schedules it as a buffer right after the one before, so the mixer runs on the frame thread
// only. Browsers keep sound off until the player touches the page: the audio context is made by
// the first tap, click or key (and resumed by one should the browser suspend it). From then on
// the mixer no longer renders headless frames. The global pause reaches the speakers as silence.
class WebAudioOut {
 public:
  // How far ahead of the speakers the frame keeps sound scheduled, in seconds: enough for a
  // slow frame.
  static constexpr double kLead = 0.1;

  explicit WebAudioOut(AudioSystem& mixer);
  ~WebAudioOut();
  WebAudioOut(const WebAudioOut&) = delete;
  WebAudioOut& operator=(const WebAudioOut&) = delete;

  // False when the browser has no Web Audio; the game then runs silent (as it does when the
  // browser refuses to make an audio context at the first gesture).
  bool isOpen() const { return open_; }
  // True once the first gesture has let sound out.
  bool running() const;
  // Mixes and schedules what the speakers will need before the next frame.
  void pump();

 private:
  AudioSystem& mixer_;
  bool open_ = false;
  bool pulling_ = false;  // the mixer renders for the speakers, not with the frames
  std::vector<float> buffer_;
};

}  // namespace bs
