#pragma once

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

enum class TextAlign { Left, Center, Right };

// A label: text in a font at a size (canvas units, the height of a line), aligned "left",
// "center" or "right" within its rectangle and centred vertically. An empty font name means the
// game's default font. Text only draws: pointers pass through it unless raycastTarget is set.
class Text : public UiElement {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("text", &Text::text_)
        .field("color", &Text::color_)
        .field("size", &Text::size_)
        .field("alignment", &Text::alignment_)
        .field("font", &Text::font_)
        .field("raycastTarget", &Text::raycastTarget_);
  }

  const std::string& text() const { return text_; }
  void setText(std::string text) { assign(text_, std::move(text)); }
  Color color() const { return color_; }
  void setColor(Color color) { assign(color_, color); }
  float size() const { return size_; }
  void setSize(float size) { assign(size_, size); }
  // An unknown name (from data) reads as Center.
  TextAlign alignment() const;
  void setAlignment(TextAlign alignment);
  const std::string& font() const { return font_; }
  void setFont(std::string font) { assign(font_, std::move(font)); }

  bool raycastTarget() const override { return raycastTarget_; }
  void setRaycastTarget(bool takesPointers) { raycastTarget_ = takesPointers; }

  // Warns about an alignment name the data set that is not known.
  void onCreate() override;

 private:
  std::string text_;
  Color color_;
  float size_ = 36.0f;
  std::string alignment_ = "center";
  std::string font_;
  bool raycastTarget_ = false;
};

}  // namespace bs
