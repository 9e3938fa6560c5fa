#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

// The on-screen steering pad. While a finger holds it, vector() is the finger's offset from the
// pad's centre divided by the pad's radius (half its smaller side), clamped to length 1, so a
// finger at the rim or beyond steers at full strength; released, it is (0, 0). One finger holds
// it at a time: others that land on it while it is held are ignored (and do not reach what is
// below). x is right and y is up.
class TouchPad : public Control {
 public:
  static void reflect(TypeBuilder<TouchPad>& r);

  glm::vec2 vector() const { return vector_; }
  float horizontal() const { return vector_.x; }
  float vertical() const { return vector_.y; }
  bool held() const { return finger_.has_value(); }

  // The pad's centre and radius on screen, in pixels.
  glm::vec2 center() const { return screenRect().center(); }
  float radius() const;

  void pointerDown(const PointerEvent& e) override;
  void pointerMove(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e, bool over) override;

 protected:
  void pointersLost() override;

 private:
  void steerTo(glm::vec2 position);

  glm::vec2 vector_{0.0f};
  std::optional<int> finger_;
};

}  // namespace bs
