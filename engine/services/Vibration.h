#pragma once

#include <functional>
#include <utility>

namespace bs {

// The device's vibration, where the platform has one (the web front end hands it the browser's
// vibration call); the desktop has none, and a pulse then does nothing.
class Vibration {
 public:
  using Device = std::function<void(int milliseconds)>;

  void setDevice(Device device) { device_ = std::move(device); }
  bool available() const { return static_cast<bool>(device_); }
  void pulse(int milliseconds) {
    if (device_ && milliseconds > 0) device_(milliseconds);
  }

 private:
  Device device_;
};

}  // namespace bs
