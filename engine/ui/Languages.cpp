/*
 * Reads the interface's language tables from disk, picks the one that suits the player or the
 * device, and fills or takes apart texts with numbered places. The loader turns each rejected file
 * into an error line, which a Languages object logs when it is built from the result. From then on
 * a player's choice and the device's preferences both go through choose() and use(), which
 * switches the current table and relabels the world's texts. Lookups answer null rather than fall
 * back to another language, so the caller supplies the words then.
 */
#include "engine/ui/Languages.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"

namespace bs {
namespace {

constexpr std::size_t kMaxLanguages = 64;
constexpr std::size_t kMaxKeys = 4096;
constexpr std::size_t kMaxWords = 1024;  // bytes of one text

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which bytes above 127 are where char is signed,
  // hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "de_DE.UTF-8@euro" -> "de-DE"; a tag as browsers give it stays as it is.
std::string normalTag(std::string_view tag) {
  std::string out(tag.substr(0, tag.find_first_of(".@")));
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

std::string primary(std::string_view tag) { return lower(tag.substr(0, tag.find('-'))); }

// A tag becomes a file name, so dots and slashes are refused: tag + ".json" stays directly inside
// the text folder.
bool plainTag(const std::string& tag) {
  return !tag.empty() && tag.size() <= 16 && std::all_of(tag.begin(), tag.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  });
}

// One bad entry throws and so rejects the whole table; the error names the entry by its path, such
// as "/menu.play".
LanguageTable readTable(const std::filesystem::path& file, const std::string& shown,
                        const std::string& tag) {
  const Json j = AssetLibrary::readJson(file, shown);
  if (!j.is_object()) throw LoadError(shown, "", "expected an object of texts by key");
  if (j.size() > kMaxKeys)
    throw LoadError(shown, "", "more than " + std::to_string(kMaxKeys) + " texts");
  LanguageTable table{tag, {}};
  for (const auto& [key, words] : j.items()) {
    if (!words.is_string()) throw LoadError(shown, "/" + key, "expected a text");
    const std::string& s = words.get_ref<const std::string&>();
    if (s.size() > kMaxWords)
      throw LoadError(shown, "/" + key, "longer than " + std::to_string(kMaxWords) + " bytes");
    table.texts.emplace(key, s);
  }
  return table;
}

}  // namespace

// A missing list gives an empty result without an error. A bad list gives one error and no tables,
// since the tags cannot be relied on; a bad table costs just that language, and the rest still
// load in order.
LanguageFiles loadLanguageFiles(const std::filesystem::path& assetsDir) {
  LanguageFiles out;
  const std::filesystem::path dir = assetsDir / kTextFolder;
  std::error_code ec;
  if (assetsDir.empty() || !std::filesystem::exists(dir / "languages.json", ec)) return out;
  const std::string listShown = (dir / "languages.json").string();
  std::vector<std::string> tags;
  try {
    const Json list = AssetLibrary::readJson(dir / "languages.json", listShown);
    // A list that is not an object gets end() here, and the test below stops before it
    // dereferences that.
    const auto it = list.is_object() ? list.find("languages") : list.end();
    if (!list.is_object() || it == list.end() || !it->is_array())
      throw LoadError(listShown, "/languages", "expected a list of language tags");
    if (it->size() > kMaxLanguages)
      throw LoadError(listShown, "/languages",
                      "more than " + std::to_string(kMaxLanguages) + " languages");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& tag = (*it)[i];
      const std::string where = "/languages/" + std::to_string(i);
      if (!tag.is_string() || !plainTag(tag.get<std::string>()))
        throw LoadError(listShown, where, "expected a language tag (letters, digits and '-')");
      if (std::find(tags.begin(), tags.end(), tag.get<std::string>()) != tags.end())
        throw LoadError(listShown, where, "\"" + tag.get<std::string>() + "\" is listed twice");
      tags.push_back(tag.get<std::string>());
    }
  } catch (const LoadError& e) {
    out.errors.push_back(e.what());
    return out;
  }
  for (const std::string& tag : tags) {
    const std::filesystem::path file = dir / (tag + ".json");
    try {
      out.tables.push_back(readTable(file, file.string(), tag));
    } catch (const LoadError& e) {
      out.errors.push_back(e.what());
    }
  }
  return out;
}

const LanguageFiles& sharedLanguageFiles(const std::filesystem::path& assetsDir) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, LanguageFiles> loaded;
  // Held through the load as well, so two worlds starting together read a folder once. The
  // reference returned outlives the lock because map entries stay put when others are added, and
  // none is erased.
  const std::lock_guard lock(mutex);
  const auto it = loaded.find(assetsDir);
  if (it != loaded.end()) return it->second;
  return loaded.emplace(assetsDir, loadLanguageFiles(assetsDir)).first->second;
}

// The views point into `files`, which must outlive them unchanged.
std::vector<std::string_view> languageTexts(const LanguageFiles& files) {
  std::vector<std::string_view> out;
  for (const LanguageTable& t : files.tables)
    for (const auto& entry : t.texts) out.push_back(entry.second);
  return out;
}

// A place is one or two digits in braces: "{12}" has close - i = 3 and counts, "{123}" has 4 and
// is copied as written. Inserted values are not scanned again, so a value holding "{0}" stays
// literal.
std::string formatText(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const std::size_t close = format[i] == '{' ? format.find('}', i) : std::string_view::npos;
    if (close != std::string_view::npos && close > i + 1 && close - i <= 3 &&
        std::all_of(format.begin() + static_cast<long>(i) + 1,
                    format.begin() + static_cast<long>(close),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      const auto n = std::stoul(std::string(format.substr(i + 1, close - i - 1)));
      if (n < args.size()) {
        out += args[n];
        i = close + 1;
        continue;
      }
    }
    // Copies just this character, so a place right after a stray brace is still found: "{{0}" with
    // "x" gives "{x".
    out += format[i++];
  }
  return out;
}

namespace {

// A format cut at its places: literal pieces, and between each two the value it names.
struct FormatPieces {
  std::vector<std::string_view> literals;  // one more than places
  std::vector<int> places;
};

// Must accept the same places as formatText. "MUSIC: {0}%" gives the literals "MUSIC: " and "%"
// and the place 0; literals may be empty, and they are views into `format`.
FormatPieces piecesOf(std::string_view format) {
  FormatPieces out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '{') continue;
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos || close == i + 1 || close - i > 3) continue;
    const std::string_view digits = format.substr(i + 1, close - i - 1);
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    out.literals.push_back(format.substr(from, i - from));
    out.places.push_back(std::stoi(std::string(digits)));
    from = close + 1;
    i = close;
  }
  out.literals.push_back(format.substr(from));
  return out;
}

}  // namespace

std::vector<int> placeholdersOf(std::string_view format) { return piecesOf(format).places; }

std::optional<std::vector<std::string>> matchFormat(std::string_view format,
                                                    std::string_view text) {
  const FormatPieces f = piecesOf(format);
  if (f.places.empty())
    return text == format ? std::optional(std::vector<std::string>()) : std::nullopt;
  const std::string_view first = f.literals.front(), last = f.literals.back();
  // The length test keeps the first and last pieces from sharing characters: "a{0}a" must not
  // match "a".
  if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last))
    return std::nullopt;
  // Sized by the highest number named, so numbers the format skips stay empty strings.
  std::vector<std::string> values(
      static_cast<std::size_t>(*std::max_element(f.places.begin(), f.places.end()) + 1));
  // Each value runs to where the next piece is first found; the last one to the final piece.
  std::size_t at = first.size();
  const std::size_t stop = text.size() - last.size();
  for (std::size_t i = 0; i < f.places.size(); ++i) {
    const bool final = i + 1 == f.places.size();
    const std::size_t end = final ? stop : text.find(f.literals[i + 1], at);
    if (end == std::string_view::npos || end > stop) return std::nullopt;
    values[static_cast<std::size_t>(f.places[i])] = std::string(text.substr(at, end - at));
    at = end + (final ? 0 : f.literals[i + 1].size());
  }
  return values;
}

// Each wish tries its exact tag and then its language before the next wish is looked at: "de-AT",
// "en" against shipped "en", "de" gives "de". Case is ignored, and the tag comes back as shipped.
std::optional<std::string> bestLanguage(const std::vector<std::string>& preferred,
                                        const std::vector<std::string>& shipped) {
  for (const std::string& want : preferred) {
    const std::string tag = lower(normalTag(want));
    if (tag.empty()) continue;
    for (const std::string& s : shipped)
      if (lower(s) == tag) return s;
    for (const std::string& s : shipped)
      if (primary(s) == primary(tag)) return s;
  }
  return std::nullopt;
}

// LANGUAGE "de_AT:en" with LANG "de_DE.UTF-8" gives "de-AT", "en", "de-DE". A variable set to
// nothing counts as unset, and repeats are kept.
std::vector<std::string> localeLanguages(const char* (*getenv)(const char*)) {
  auto set = [&](const char* name) -> std::string_view {
    const char* v = getenv(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!set(name).empty()) {
      locale = set(name);
      break;
    }
  }
  std::vector<std::string> out;
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return out;
  // The C library reads LANGUAGE only under a real locale.
  for (std::string_view list = set("LANGUAGE"); !list.empty();) {
    const std::size_t colon = list.find(':');
    if (const std::string tag = normalTag(list.substr(0, colon)); !tag.empty()) out.push_back(tag);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  out.push_back(normalTag(locale));
  return out;
}

// currentTable_ points into this object's own copy of the tables, so tables_ must not change after
// this. Without an English table it starts null.
Languages::Languages(World& world, const LanguageFiles& files)
    : world_(world), tables_(files.tables) {
  for (const std::string& error : files.errors) world_.log().warning(error);
  for (const LanguageTable& t : tables_) tags_.push_back(t.tag);
  currentTable_ = table(kEnglish);
}

// Matches case exactly, unlike bestLanguage: "DE" does not find "de".
const LanguageTable* Languages::table(std::string_view tag) const {
  for (const LanguageTable& t : tables_)
    if (t.tag == tag) return &t;
  return nullptr;
}

const std::string* Languages::find(std::string_view key) const {
  if (!currentTable_) return nullptr;
  const auto it = currentTable_->texts.find(key);
  return it == currentTable_->texts.end() ? nullptr : &it->second;
}

const std::string* Languages::find(std::string_view tag, std::string_view key) const {
  const LanguageTable* t = table(tag);
  if (!t) return nullptr;
  const auto it = t->texts.find(key);
  return it == t->texts.end() ? nullptr : &it->second;
}

void Languages::setDevicePreferences(std::vector<std::string> preferred) {
  device_ = std::move(preferred);
  // Runs the choice again: a chosen language stays, otherwise the new preferences decide.
  choose(chosen_);
}

void Languages::choose(const std::string& tag) {
  // `tag` may be chosen_ itself, from setDevicePreferences; the conditional makes a new string
  // before the assignment, so that works.
  chosen_ = table(tag) ? tag : std::string();
  use(!chosen_.empty() ? chosen_ : bestLanguage(device_, tags_).value_or(kEnglish));
}

void Languages::use(const std::string& tag) {
  // Avoids a walk over the whole world when nothing changes.
  if (tag == current_ && currentTable_ == table(tag)) return;
  current_ = tag;
  currentTable_ = table(tag);
  world_.visit([this](Object& o) {
    for (const auto& c : o.components())
      if (auto* text = c->as<Text>()) text->relabel(this);
    return false;
  });
}

}  // namespace bs
