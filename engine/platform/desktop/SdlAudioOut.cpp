/*
 * Feeds the mixer's sound to an SDL device by queueing samples instead of by callback. pump() does
 * nothing until open() has succeeded; after that each call renders just the shortfall against a
 * fixed lead.
 */
#include "engine/platform/desktop/SdlAudioOut.h"

#include <SDL.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Sound.h"

namespace bs {

SdlAudioOut::SdlAudioOut(AudioSystem& mixer) : mixer_(mixer) {}

SdlAudioOut::~SdlAudioOut() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    mixer_.setDevicePulls(false);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOut::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // The final 0 permits no change of format, so SDL converts for the hardware and the queue keeps
  // taking mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error_ = SDL_GetError();
    return false;
  }
  mixer_.setDevicePulls(true);
  // SDL opens a device paused; without this the queue would never drain.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOut::pump() {
  if (!device_) return;
  const auto queued = static_cast<std::size_t>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
  // At a rate of 48000, for example, the lead is 3840 samples; with 1000 still queued, 2840 are
  // rendered.
  const auto lead = static_cast<std::size_t>(kLead * kAudioSampleRate);
  if (queued >= lead) return;
  buffer_.resize(lead - queued);
  mixer_.render(buffer_.data(), buffer_.size());
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace bs
