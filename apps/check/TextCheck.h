#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bs {

class AssetLibrary;
class TypeRegistry;

// Words the code says (a behaviour's label, the advert's title), as the language tables must
// hold them: the key and the English.
struct CodePhrase {
  std::string key, english;
};

// Words of the data that the game puts in a text of its own at run time: the field `field` of
// every `behaviour` (beside its key, `field` + "Key") is drawn in the text of the object named
// `line` (a sound's caption on the caption line).
struct TextLine {
  std::string behaviour, field, line;
};

// The language tables under `assetsDir`/text against the texts that use them: the scenes
// `scenes` (templates come in through them) and the code's phrases. Finds a table that cannot be
// read, a text a player reads that names no key, a key the English table lacks or whose English
// is not the text's, a key missing from a language, a key no text uses, a format whose places
// differ from the English, a character the font has no glyph for, and a text that does not fit
// its box in some language at the canvas's reference size, measured with the font it is drawn
// in. A text's variants, the code's other words for the same label, fit its box too: its key
// plus a part ("shop.locked.more"), or for a key of three parts its siblings the data does not
// name ("options.vibration.none" beside "options.vibration.on"). A behaviour's text field NAME
// beside a field NAMEKey is words of the data under that key too (a sound's caption), and fits
// the box of its `lines` entry's text. The advert overlay's card and the landscape card, as the
// engine builds them, are measured too, for the keys the English table has. Without a list of
// languages there is nothing to check. A phrase of the code that the English table lacks goes to
// `unsaid` (a folder of test data says few of the game's words). Returns the files read.
int checkTexts(const TypeRegistry& types, AssetLibrary& assets,
               const std::vector<std::string>& scenes, const std::vector<CodePhrase>& code,
               const std::vector<TextLine>& lines, std::vector<std::string>& errors,
               std::vector<std::string>& unsaid);

}  // namespace bs
