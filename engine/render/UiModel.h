#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

// A model (assets/models, see Models.h) shown inside the interface, as on a shop's shelf: turned
// by `rotation` (degrees, as objects turn), then spinning `spin` degrees a second about the
// screen's vertical, seen from `tilt` degrees above, and lit from the upper left. It fills the
// largest square that fits its rectangle and draws in the interface's order, like an image. It
// turns in real time, so it still turns while the game is frozen (a shop open over a stage).
// Pointers pass through it.
class UiModel : public UiElement {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("model", &UiModel::model_)
        .field("color", &UiModel::color_)
        .field("rotation", &UiModel::rotation_)
        .field("spin", &UiModel::spin_)
        .field("tilt", &UiModel::tilt_);
  }

  const std::string& model() const { return model_; }
  void setModel(std::string model) { assign(model_, std::move(model)); }
  Color color() const { return color_; }
  glm::vec3 rotation() const { return rotation_; }
  float spin() const { return spin_; }
  void setSpin(float degreesPerSecond) { assign(spin_, degreesPerSecond); }
  float tilt() const { return tilt_; }

  bool raycastTarget() const override { return false; }

  // The model resolved for a library and a name, kept so that a frame does not look names up.
  struct Slot {
    const void* library = nullptr;
    std::string name;
    int index = -1;
  };
  Slot& slot() const { return slot_; }

 private:
  std::string model_;
  Color color_;
  glm::vec3 rotation_{0.0f};
  float spin_ = 40.0f;
  float tilt_ = 20.0f;
  mutable Slot slot_;
};

}  // namespace bs
