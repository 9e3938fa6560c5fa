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

// The language tables under `assetsDir`/text against the texts that use them: the scenes
// `scenes` (templates come in through them) and the code's phrases. Finds a table that cannot be
// read, a text a player reads that names no key, a key the English table lacks or whose English
// is not the text's, a key missing from a language, a key no text uses, a format whose places
// differ from the English, a character the font has no glyph for, and a text that does not fit
// its box in some language at the canvas's reference size, measured with the font it is drawn
// in. A text's variants, the code's other words for the same label, fit its box too: its key
// plus a part ("shop.locked.more"), or for a key of three parts its siblings the data does not
// name ("options.vibration.none" beside "options.vibration.on"). A behaviour's text field NAME
// beside a field NAMEKey is words of the data under that key too (a sound's caption). Without a
// list of languages there is nothing to check. A phrase of the code that the English table lacks
// goes to `unsaid` (a folder of test data says few of the game's words). Returns the files read.
int checkTexts(const TypeRegistry& types, AssetLibrary& assets,
               const std::vector<std::string>& scenes, const std::vector<CodePhrase>& code,
               std::vector<std::string>& errors, std::vector<std::string>& unsaid);

}  // namespace bs
