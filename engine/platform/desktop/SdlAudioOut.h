#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bs {

class AudioSystem;

// The mixer's sound out through SDL's audio device: mono float samples at the mixer's rate,
// queued from the frame thread a little ahead of the device, so the mixer is never touched from
// SDL's audio thread. While it is open the mixer no longer renders headless frames. The global
// pause reaches the device as silence.
class SdlAudioOut {
 public:
  // How far ahead of the device the frame keeps the queue, in seconds: enough for a slow frame.
  static constexpr double kLead = 0.08;

  explicit SdlAudioOut(AudioSystem& mixer);
  ~SdlAudioOut();
  SdlAudioOut(const SdlAudioOut&) = delete;
  SdlAudioOut& operator=(const SdlAudioOut&) = delete;

  // False (with error() saying why) when no device could be opened; the game then runs silent.
  bool open();
  bool isOpen() const { return device_ != 0; }
  const std::string& error() const { return error_; }
  // Mixes and queues what the device will need before the next frame.
  void pump();

 private:
  AudioSystem& mixer_;
  std::uint32_t device_ = 0;
  std::string error_;
  std::vector<float> buffer_;
};

}  // namespace bs
