#pragma once

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

// A vector picture from assets/icons (see engine/render/Icons.h), drawn in the largest square
// that fits its rectangle, centred, its colours multiplied by `color`. An icon only draws:
// pointers pass through it to the button it lies on.
//
// With `onlyWhenDisabled` it is drawn only while the nearest button at or above its object
// cannot be used (a lock on a stage that is not open yet).
class Icon : public UiElement {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("icon", &Icon::icon_)
        .field("color", &Icon::color_)
        .field("onlyWhenDisabled", &Icon::onlyWhenDisabled_);
  }

  const std::string& icon() const { return icon_; }
  void setIcon(std::string icon) { assign(icon_, std::move(icon)); }
  Color color() const { return color_; }
  void setColor(Color color) { assign(color_, color); }
  bool onlyWhenDisabled() const { return onlyWhenDisabled_; }
  void setOnlyWhenDisabled(bool only) { assign(onlyWhenDisabled_, only); }

  bool raycastTarget() const override { return false; }

  // The icon resolved for a library and a name, kept so that a frame does not look names up.
  struct Slot {
    const void* library = nullptr;
    std::string name;
    const void* icon = nullptr;
  };
  Slot& slot() const { return slot_; }

 private:
  std::string icon_;
  Color color_;
  bool onlyWhenDisabled_ = false;
  mutable Slot slot_;
};

}  // namespace bs
