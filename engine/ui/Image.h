#pragma once

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

enum class FillMethod { None, Horizontal, Vertical, Radial };
enum class FillOrigin { Left, Right, Bottom, Top };

// A filled rectangle: a solid colour, or a sprite tinted by it. A gauge shows part of it.
//
// fillMethod "none" draws it whole; "horizontal" and "vertical" draw the fillAmount share of it
// from the fillOrigin side ("left"/"right", "bottom"/"top"; a side of the other axis counts as
// left or bottom); "radial" sweeps fillAmount of a full turn from the direction of fillOrigin
// ("top" is twelve o'clock), clockwise unless fillClockwise is false.
//
// By default an image takes pointers, so a panel blocks clicks to what lies below it; set
// raycastTarget false for one that only decorates.
class Image : public UiElement {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("color", &Image::color_)
        .field("sprite", &Image::sprite_)
        .field("fillMethod", &Image::fillMethod_)
        .field("fillOrigin", &Image::fillOrigin_)
        .field("fillClockwise", &Image::fillClockwise_)
        .field("fillAmount", &Image::fillAmount_)
        .field("raycastTarget", &Image::raycastTarget_);
  }

  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  // Name of the sprite to draw; empty for a plain colour.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { sprite_ = std::move(sprite); }

  // Within 0..1 whatever was set.
  float fillAmount() const;
  void setFillAmount(float amount);
  // Unknown names (from data) read as None and Left.
  FillMethod fillMethod() const;
  void setFillMethod(FillMethod method);
  FillOrigin fillOrigin() const;
  void setFillOrigin(FillOrigin origin);
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

  bool raycastTarget() const override { return raycastTarget_; }
  void setRaycastTarget(bool takesPointers) { raycastTarget_ = takesPointers; }

  // Brings values the data set into range and warns about fill names it does not know.
  void onCreate() override;

 private:
  Color color_;
  std::string sprite_;
  std::string fillMethod_ = "none";
  std::string fillOrigin_ = "left";
  bool fillClockwise_ = true;
  float fillAmount_ = 1.0f;
  bool raycastTarget_ = true;
};

}  // namespace bs
