#include "apps/check/TextCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/adverts/AdvertOverlay.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Font.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/LandscapeCard.h"
#include "engine/ui/Languages.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace bs {
namespace {

// A place of a code variant filled in for measuring: the widest digits, as many as a score.
const std::string kSampleValue = "8888";

// A text of the data that names a key, where it is drawn.
struct KeyedText {
  std::string where;  // file and object
  std::string text;   // its English words
  glm::vec2 box;      // canvas units at the reference size
  float size = 0;
  std::string font;
};

bool hasLetters(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || u >= 0x80;
  });
}

// The data's words that the game draws in a text line of its own, and that line's first text
// found, by the line's name.
struct LineTexts {
  std::map<std::string, KeyedText> boxes;
  std::map<std::string, std::map<std::string, std::string>> words;  // key: English
};

void collectTexts(const Object& o, const std::string& file, const std::vector<TextLine>& lines,
                  std::map<std::string, std::vector<KeyedText>>& keyed,
                  std::vector<CodePhrase>& formats, LineTexts& drawn,
                  std::vector<std::string>& errors) {
  for (const auto& c : o.components()) {
    // A behaviour's words from the data: a text field NAME beside NAMEKey, its key.
    if (const TypeInfo* type = c->type()) {
      for (const FieldInfo& keyField : type->fields()) {
        const std::string& name = keyField.name;
        if (name.size() <= 3 || !name.ends_with("Key")) continue;
        const std::string base = name.substr(0, name.size() - 3);
        for (const FieldInfo& words : type->fields()) {
          if (words.name != base) continue;
          const Json key = keyField.get(*c), english = words.get(*c);
          if (!key.is_string() || !english.is_string() || key.get<std::string>().empty()) continue;
          formats.push_back({key.get<std::string>(), english.get<std::string>()});
          for (const TextLine& line : lines)
            if (line.behaviour == type->name() && line.field == base)
              drawn.words[line.line].emplace(key.get<std::string>(), english.get<std::string>());
        }
      }
    }
    // A grid's page label says the grid's format, under its own key.
    if (const auto* grid = c->as<GridLayout>(); grid && !grid->pageKey().empty()) {
      formats.push_back({grid->pageKey(), grid->pagePhrase()});
      if (const Text* label = grid->pageLabel()) {
        const std::string widest = formatText(grid->pagePhrase(), {"8", "8"});  // under ten pages
        keyed[grid->pageKey()].push_back({file + ": \"" + label->object().path() + "\"", widest,
                                          placementOf(label->object()).units.size(), label->size(),
                                          label->font()});
      }
    }
    const auto* t = c->as<Text>();
    if (!t) continue;
    const std::string where = file + ": \"" + o.path() + "\"";
    for (const TextLine& line : lines)
      if (line.line == o.name())
        drawn.boxes.emplace(
            line.line, KeyedText{where, "", placementOf(o).units.size(), t->size(), t->font()});
    if (t->key().empty()) {
      if (hasLetters(t->text()))
        errors.push_back(where + ": the text \"" + t->text() + "\" names no key");
      continue;
    }
    const ScreenRect box = placementOf(o).units;
    keyed[t->key()].push_back({where, t->text(), box.size(), t->size(), t->font()});
  }
  for (const auto& child : o.children())
    collectTexts(*child, file, lines, keyed, formats, drawn, errors);
}

std::multiset<int> placesOf(const std::string& format) {
  const std::vector<int> p = placeholdersOf(format);
  return {p.begin(), p.end()};
}

// How far the words reach past their box, in canvas units (0 when they fit): the widest line's
// width, or the lines' height, beyond the box's.
glm::vec2 overflow(const Font& font, const std::string& words, const KeyedText& use) {
  const float k = use.size / Font::kBakedSize;
  const FontFace face = use.font == "display" ? FontFace::Display : FontFace::Body;
  float widest = 0;
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= words.size(); ++lines) {
    const std::size_t end = std::min(words.find('\n', start), words.size());
    widest = std::max(widest,
                      font.measure(std::string_view(words).substr(start, end - start), face) * k);
    start = end + 1;
  }
  // One line may stand taller than a snug box (its size is the font's line, accents and all).
  const float tall =
      lines > 1 ? static_cast<float>(lines) * (font.ascent(face) + font.descent(face)) * k : 0;
  const float slack = 0.5f;  // canvas units: rounding, not room
  return {widest > use.box.x + slack ? widest : 0, tall > use.box.y + slack ? tall : 0};
}

}  // namespace

int checkTexts(const TypeRegistry& types, AssetLibrary& assets,
               const std::vector<std::string>& scenes, const std::vector<CodePhrase>& code,
               const std::vector<TextLine>& lines, std::vector<std::string>& errors,
               std::vector<std::string>& unsaid) {
  const std::filesystem::path& assetsDir = assets.dir();
  std::error_code ec;
  if (!std::filesystem::exists(assetsDir / kTextFolder / "languages.json", ec)) return 0;
  const LanguageFiles files = loadLanguageFiles(assetsDir);
  errors.insert(errors.end(), files.errors.begin(), files.errors.end());
  const auto shown = [&](const std::string& tag) {
    return (assetsDir.filename() / kTextFolder / (tag + ".json")).generic_string();
  };
  const LanguageTable* english = nullptr;
  for (const LanguageTable& t : files.tables)
    if (t.tag == kEnglish) english = &t;
  if (!english) {
    errors.push_back(shown(kEnglish) + ": no English table: it holds the game's own words");
    return 1 + static_cast<int>(files.tables.size());
  }
  const auto englishOf = [&](const std::string& key) -> const std::string* {
    const auto it = english->texts.find(key);
    return it == english->texts.end() ? nullptr : &it->second;
  };

  // Every text of the data that names a key, as laid out in its scene.
  std::map<std::string, std::vector<KeyedText>> keyed;
  std::vector<CodePhrase> said = code;  // and the formats of the data's grids
  LineTexts drawn;
  World world(types, WorldOptions{assetsDir, {}, 0});
  installScenes(world);  // the advert overlay takes the data's styles
  for (const std::string& scene : scenes) {
    std::shared_ptr<const SceneDesc> desc;
    try {
      desc = assets.loadScene(scene);
    } catch (const LoadError&) {
      continue;  // reported by the data checks
    }
    for (const auto& root : buildTrees(world, desc->roots, true))
      collectTexts(*root, shownRelative(assetsDir / "scenes" / (scene + ".json"), assetsDir), lines,
                   keyed, said, drawn, errors);
  }
  // The data's words on the lines the game fills, each once, in the line's box.
  for (const auto& [line, words] : drawn.words) {
    const auto box = drawn.boxes.find(line);
    if (box == drawn.boxes.end()) continue;
    for (const auto& [key, english] : words) {
      KeyedText use = box->second;
      use.text = english;
      keyed[key].push_back(use);
    }
  }
  // The advert card in both its showings, with a two-digit countdown, and the landscape card; a
  // text once, as first seen.
  {
    AdvertOverlay overlay(world, {});
    std::map<std::string, std::vector<KeyedText>> card;
    std::vector<CodePhrase> unused;
    LineTexts none;
    for (const bool rewarded : {true, false}) {
      if (rewarded) {
        overlay.showRewarded(88);
      } else {
        overlay.showInterstitial(5);
      }
      collectTexts(*overlay.root(), "the advert overlay", {}, card, unused, none, errors);
    }
    // And the card a portrait screen shows, in its lines' boxes.
    LandscapeCard landscape(world);
    landscape.show(true);
    collectTexts(*landscape.shown(), "the landscape card", {}, card, unused, none, errors);
    for (auto& [key, uses] : card)
      if (englishOf(key) && !keyed.count(key)) keyed[key].push_back(uses.front());
  }

  std::set<std::string> used{std::string(kLanguageNameKey)};
  for (const auto& [key, uses] : keyed) {
    used.insert(key);
    const std::string* en = englishOf(key);
    for (const KeyedText& use : uses) {
      if (!en) {
        errors.push_back(use.where + ": key \"" + key + "\" is not in " + shown(kEnglish));
        break;
      }
      if (!matchFormat(*en, use.text))
        errors.push_back(use.where + ": says \"" + use.text + "\" where " + shown(kEnglish) +
                         " says \"" + *en + "\" for \"" + key + "\"");
    }
  }
  for (const CodePhrase& p : said) {
    used.insert(p.key);
    const std::string* en = englishOf(p.key);
    if (!en) {
      unsaid.push_back(shown(kEnglish) + ": no text for \"" + p.key +
                       "\", which the game says (\"" + p.english + "\")");
    } else if (*en != p.english) {
      errors.push_back(shown(kEnglish) + ": \"" + p.key + "\" must say \"" + p.english +
                       "\", as the game does (it says \"" + *en + "\")");
    }
  }

  std::vector<std::string_view> allWords;
  for (const LanguageTable& t : files.tables) {
    for (const std::string& key : used) {
      const std::string* en = englishOf(key);
      if (en && !t.texts.count(key))
        errors.push_back(shown(t.tag) + ": no text for \"" + key + "\" (English: \"" + *en + "\")");
    }
    for (const auto& [key, words] : t.texts) {
      allWords.push_back(words);
      if (!used.count(key)) {
        errors.push_back(shown(t.tag) + ": \"" + key + "\" is used by no text");
        continue;
      }
      const std::string* en = englishOf(key);
      if (en && placesOf(words) != placesOf(*en))
        errors.push_back(shown(t.tag) + ": \"" + key + "\" must fill the places of \"" + *en +
                         "\": \"" + words + "\"");
    }
  }

  // The font must draw every letter, and every text must fit its box in every language.
  const std::filesystem::path fontFile = Font::defaultPath();
  const std::vector<char32_t> past = charactersPastLatin1(allWords);
  for (char32_t c : Font::missing(fontFile, past)) {
    errors.push_back(fontFile.string() + " has no glyph for U+" + [](char32_t v) {
      char b[16];
      std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(v));
      return std::string(b);
    }(c) + ", which the language tables use");
  }
  const std::unique_ptr<Font> font = Font::load(fontFile, Font::displayPath(), past);
  if (!font) {
    errors.push_back(fontFile.string() + ": no font to measure the texts with");
    return 1 + static_cast<int>(files.tables.size());
  }
  const std::set<std::string> codeOnly = [&] {
    std::set<std::string> out;
    for (const CodePhrase& p : code)
      if (!keyed.count(p.key)) out.insert(p.key);
    return out;
  }();
  for (const auto& [key, uses] : keyed) {
    // The label's own key, and the code's other words for it.
    std::vector<std::string> variants{key};
    const std::size_t lastDot = key.rfind('.');
    const bool threeParts = std::count(key.begin(), key.end(), '.') >= 2;
    for (const std::string& other : codeOnly) {
      if (other.starts_with(key + ".") ||
          (threeParts && other.compare(0, lastDot + 1, key, 0, lastDot + 1) == 0))
        variants.push_back(other);
    }
    for (const KeyedText& use : uses) {
      for (const std::string& variant : variants) {
        const std::string* en = englishOf(variant);
        if (!en) continue;
        std::vector<std::string> values =
            variant == key ? matchFormat(*en, use.text).value_or(std::vector<std::string>())
                           : std::vector<std::string>(placeholdersOf(*en).size(), kSampleValue);
        for (const LanguageTable& t : files.tables) {
          const auto it = t.texts.find(variant);
          const std::string words = formatText(it != t.texts.end() ? it->second : *en, values);
          const glm::vec2 over = overflow(*font, words, use);
          if (over.x > 0 || over.y > 0) {
            const auto whole = [](float v) {
              return std::to_string(static_cast<int>(std::ceil(v)));
            };
            errors.push_back(use.where + ": \"" + words + "\" (" + t.tag + ", \"" + variant +
                             "\") does not fit its box of " + whole(use.box.x) + "x" +
                             whole(use.box.y) + " at size " + whole(use.size) + ": it is " +
                             (over.x > 0 ? whole(over.x) + " wide" : whole(over.y) + " tall"));
          }
        }
      }
    }
  }
  return 1 + static_cast<int>(files.tables.size());
}

}  // namespace bs
