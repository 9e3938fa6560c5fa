/*
 * Maps between the alignment name a Text stores, which reflection can fill with any string, and
 * the TextAlign enum; an unknown name stays stored, is warned about on creation and reads as
 * Center.
 */
#include "engine/ui/Text.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"

namespace bs {

TextAlign Text::alignment() const {
  if (alignment_ == "left") return TextAlign::Left;
  if (alignment_ == "right") return TextAlign::Right;
  return TextAlign::Center;
}

void Text::setAlignment(TextAlign alignment) {
  // Comes before the switch because each case returns from inside it.
  touch();
  switch (alignment) {
    case TextAlign::Left:
      alignment_ = "left";
      return;
    case TextAlign::Center:
      alignment_ = "center";
      return;
    case TextAlign::Right:
      alignment_ = "right";
      return;
  }
}

void Text::onCreate() {
  if (alignment_ != "left" && alignment_ != "center" && alignment_ != "right") {
    world().log().warning("\"" + object().path() + "\": Text alignment \"" + alignment_ +
                          "\" is not left, center or right; centred");
  }
}

}  // namespace bs
