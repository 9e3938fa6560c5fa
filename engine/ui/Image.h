#pragma once

#include <algorithm>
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
// Its outline: `corner` rounds the corners by that radius (canvas units; half the shorter side
// or more makes a pill or a circle), and a `ring` above 0 draws only a band of that width inside
// the edge (a radial fill then sweeps the band: a reload ring). A `depth` above 0 raises it by
// that much on a darker lip, and a button whose image is raised sinks onto the lip, with what
// lies on it, while it is held: the pressed look.
//
// With `fadeOut` above 0 it fades from its colour to nothing over that many seconds of real time
// after it becomes active (real time: it fades while the game is frozen too): a black veil that
// lifts as a scene comes in.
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
        .field("raycastTarget", &Image::raycastTarget_)
        .field("corner", &Image::corner_)
        .field("ring", &Image::ring_)
        .field("depth", &Image::depth_)
        .field("fadeOut", &Image::fadeOut_);
  }

  Color color() const { return color_; }
  void setColor(Color color) { assign(color_, color); }
  // Name of the sprite to draw; empty for a plain colour.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { assign(sprite_, std::move(sprite)); }

  // Within 0..1 whatever was set.
  float fillAmount() const;
  void setFillAmount(float amount);
  // Unknown names (from data) read as None and Left.
  FillMethod fillMethod() const;
  void setFillMethod(FillMethod method);
  FillOrigin fillOrigin() const;
  void setFillOrigin(FillOrigin origin);
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool clockwise) { assign(fillClockwise_, clockwise); }

  // In canvas units, never negative.
  float corner() const { return corner_; }
  void setCorner(float radius) { assign(corner_, std::max(radius, 0.0f)); }
  float ring() const { return ring_; }
  void setRing(float width) { assign(ring_, std::max(width, 0.0f)); }
  float depth() const { return depth_; }
  // What lies on the button of its object moves with its depth.
  void setDepth(float depth);

  // The share of its colour's alpha left at real time `now`: 1 without a fade.
  float fadeLeft(double now) const;
  // Whether it is still fading at real time `now`.
  bool fading(double now) const { return fadeOut_ > 0 && now - shownAt_ < fadeOut_; }

  bool raycastTarget() const override { return raycastTarget_; }
  void setRaycastTarget(bool takesPointers) { raycastTarget_ = takesPointers; }

  // Brings values the data set into range and warns about fill names it does not know.
  void onCreate() override;
  void onActivate() override;
  void onFieldWritten() override;

 private:
  Color color_;
  std::string sprite_;
  std::string fillMethod_ = "none";
  std::string fillOrigin_ = "left";
  bool fillClockwise_ = true;
  float fillAmount_ = 1.0f;
  bool raycastTarget_ = true;
  float corner_ = 0;
  float ring_ = 0;
  float depth_ = 0;
  float fadeOut_ = 0;
  double shownAt_ = 0;  // real time it last became active

  // Marks its look changed, and that of what lies on its object's button (its depth).
  void touchWithButton();
};

}  // namespace bs
