#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

enum class TextAlign { Left, Center, Right };

// A label: text in a font at a size (canvas units, the height of a line), aligned "left",
// "center" or "right" within its rectangle and centred vertically. An empty font name means the
// game's default font. Text only draws: pointers pass through it unless raycastTarget is set.
//
// `text` is the game's own words, in English: what behaviours write and compare. A text with a
// `key` shows the words of the language in use for that key instead (see Languages), the same
// values filled into a format's places; the English words where the language lacks the key.
class Languages;

// Words the code says: the key of a language table and the English format.
struct Phrase {
  std::string_view key;
  std::string_view english;
};

class Text : public UiElement {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("text", &Text::text_)
        .field("key", &Text::key_)
        .field("color", &Text::color_)
        .field("size", &Text::size_)
        .field("alignment", &Text::alignment_)
        .field("font", &Text::font_)
        .field("raycastTarget", &Text::raycastTarget_);
  }

  const std::string& text() const { return text_; }
  // Plain words, the same in every language (a number, a score): the key is dropped.
  void setText(std::string text);
  // Words from a format: `english` with `args` filled in, shown in the language in use as its
  // words for `key` with the same values.
  void setPhrase(std::string key, std::string_view english, std::vector<std::string> args = {});
  void setPhrase(const Phrase& phrase, std::vector<std::string> args = {}) {
    setPhrase(std::string(phrase.key), phrase.english, std::move(args));
  }
  const std::string& key() const { return key_; }
  // The key of the words `text` holds, as the data names it.
  void setKey(std::string key);
  // What the player reads: the words in the language in use.
  const std::string& shown() const { return localised_ ? shown_ : text_; }
  // Takes the words of the language in use again (null: English).
  void relabel(const Languages* languages);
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

  // Warns about an alignment name the data set that is not known, and takes its language.
  void onCreate() override;

 private:
  std::string text_;
  std::string key_;
  bool fromFormat_ = false;        // set by setPhrase: args_ are the values
  std::vector<std::string> args_;  // the values filled into a format
  std::string shown_;
  bool localised_ = false;
  Color color_;
  float size_ = 36.0f;
  std::string alignment_ = "center";
  std::string font_;
  bool raycastTarget_ = false;
};

}  // namespace bs
