#include "engine/ui/Text.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/ui/Languages.h"

namespace bs {

TextAlign Text::alignment() const {
  if (alignment_ == "left") return TextAlign::Left;
  if (alignment_ == "right") return TextAlign::Right;
  return TextAlign::Center;
}

void Text::setAlignment(TextAlign alignment) {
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
  relabel(world().system<Languages>());
}

void Text::setText(std::string text) {
  if (text == text_ && key_.empty() && !localised_) return;  // said already
  text_ = std::move(text);
  key_.clear();
  fromFormat_ = false;
  args_.clear();
  localised_ = false;
  touch();
}

void Text::setKey(std::string key) {
  key_ = std::move(key);
  fromFormat_ = false;
  args_.clear();
  relabel(world().system<Languages>());
}

void Text::setPhrase(std::string key, std::string_view english, std::vector<std::string> args) {
  if (fromFormat_ && key == key_ && args == args_) return;  // said already
  text_ = formatText(english, args);
  touch();
  key_ = std::move(key);
  fromFormat_ = true;
  args_ = std::move(args);
  relabel(world().system<Languages>());
}

void Text::relabel(const Languages* languages) {
  touch();  // the words may have changed
  localised_ = false;
  if (key_.empty() || !languages) return;
  const std::string* words = languages->find(key_);
  if (!words) return;
  if (fromFormat_) {
    shown_ = formatText(*words, args_);
  } else {
    // Words from the data: a format's values are read back from its English words.
    const std::string* english = languages->find(kEnglish, key_);
    std::optional<std::vector<std::string>> values =
        english ? matchFormat(*english, text_) : std::nullopt;
    if (!values) return;
    shown_ = formatText(*words, *values);
  }
  localised_ = true;
}

}  // namespace bs
