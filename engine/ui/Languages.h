#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"

namespace bs {

class World;

// The languages the interface speaks: a table per language, assets/text/TAG.json, mapping each
// key a text names to its words ("menu.play": "SPIELEN"; "language.name" is the language's own
// name), and assets/text/languages.json listing the tags in the order the options offer them
// ({"languages": ["en", "es", ...]}; a new language goes at the end, as a stored choice is its
// place there). English is the game's own words: the data's texts and the code's formats are
// English, so a key a table lacks shows the English words.
//
// Words built from a format name their values "{0}", "{1}", ... in any order.
struct LanguageTable {
  std::string tag;
  std::map<std::string, std::string, std::less<>> texts;
};

struct LanguageFiles {
  std::vector<LanguageTable> tables;  // in the list's order
  std::vector<std::string> errors;    // one line per file that could not be used
};

inline constexpr const char* kTextFolder = "text";
inline constexpr const char* kEnglish = "en";
inline constexpr std::string_view kLanguageNameKey = "language.name";

// Reads the list and every table it names under `assetsDir`/text. No folder: no tables.
LanguageFiles loadLanguageFiles(const std::filesystem::path& assetsDir);
// The same, read once per process for each folder (every world of a run shares them).
const LanguageFiles& sharedLanguageFiles(const std::filesystem::path& assetsDir);

// Every text of every table.
std::vector<std::string_view> languageTexts(const LanguageFiles& files);

// `format` with each "{N}" replaced by args[N]; a placeholder past the args stays as written.
std::string formatText(std::string_view format, const std::vector<std::string>& args);
// The placeholders a format names, in order of appearance ("{1} of {0}": 1, 0).
std::vector<int> placeholdersOf(std::string_view format);
// The values that make `format` read as `text` ("MUSIC: {0}%" and "MUSIC: 70%": {"70"}), or
// nullopt when it cannot.
std::optional<std::vector<std::string>> matchFormat(std::string_view format, std::string_view text);

// The best of `shipped` (tags) for a device's preferred languages, most preferred first
// ("de-AT", "pt_PT", "ru"): the same tag, else the same language; nullopt when none is shipped.
std::optional<std::string> bestLanguage(const std::vector<std::string>& preferred,
                                        const std::vector<std::string>& shipped);
// A desktop's preferred languages from its locale environment, as the C library reads it:
// LANGUAGE's list (when a locale is set at all), then the first of LC_ALL, LC_MESSAGES and LANG
// that is set ("de_DE.UTF-8" reads "de-DE"; "C" and "POSIX" name no language).
std::vector<std::string> localeLanguages(const char* (*getenv)(const char*));

// The languages of a world: which one is in use and its words. Changing it relabels every text
// of the world at once.
class Languages : public System {
 public:
  Languages(World& world, const LanguageFiles& files);

  // Tags in the options' order.
  const std::vector<std::string>& tags() const { return tags_; }
  const std::string& current() const { return current_; }
  // The words of a key in the language in use, or null when its table lacks it.
  const std::string* find(std::string_view key) const;
  // The same in a given language.
  const std::string* find(std::string_view tag, std::string_view key) const;

  // The device's preferred languages, most preferred first; followed while nothing is chosen.
  void setDevicePreferences(std::vector<std::string> preferred);
  // A language chosen by the player (a tag of tags()); empty or unknown: follow the device.
  void choose(const std::string& tag);

 private:
  void use(const std::string& tag);
  const LanguageTable* table(std::string_view tag) const;

  World& world_;
  std::vector<LanguageTable> tables_;
  std::vector<std::string> tags_;
  std::vector<std::string> device_;
  std::string chosen_;
  std::string current_ = kEnglish;
  const LanguageTable* currentTable_ = nullptr;
};

}  // namespace bs
