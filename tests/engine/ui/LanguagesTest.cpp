/*
 * Checks the path from a language preference to the words on screen. Plain functions are tested
 * first: filling and reading back formats, choosing a shipped language, and reading the desktop's
 * locale. The LanguagesWorld tests then run the Languages system with small English and German
 * tables, and watch Text components change what they show while their own text stays English. The
 * last test checks that the font can draw the letters needed.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/ui/Languages.h"
#include "engine/ui/Text.h"

namespace bs::test {
namespace {

// Filling and reading back are inverses, so each row is checked in both directions. Places go by
// number, not position: "{1} of {0}" with 5 and 3 gives "3 of 5", and reading that returns 5, 3.
TEST(LanguagesTest, FormatsFillTheirPlacesAndAreReadBack) {
  using Values = std::vector<std::string>;
  const struct {
    const char* format;
    Values values;
    const char* text;
  } cases[] = {
      {"MUSIC: {0}%", {"70"}, "MUSIC: 70%"},       {"{0} MORE", {"2500"}, "2500 MORE"},
      {"{1} of {0}", {"5", "3"}, "3 of 5"},        {"PLAY", {}, "PLAY"},
      {"BEST {0} LOST", {"-40"}, "BEST -40 LOST"}, {"{0}", {""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(formatText(c.format, c.values), c.text);
    EXPECT_EQ(matchFormat(c.format, c.text), c.values);
  }
  // A place with no value stays as written; words that are not the format's read as nothing.
  EXPECT_EQ(formatText("{0} and {1}", {"x"}), "x and {1}");
  // No match is nullopt, which differs from a match without values: "PLAY" against itself gives an
  // empty list.
  EXPECT_EQ(matchFormat("MUSIC: {0}%", "EFFECTS: 70%"), std::nullopt);
  EXPECT_EQ(matchFormat("PLAY", "QUIT"), std::nullopt);
  // A place may stand for no characters at all, which reads as one empty value.
  EXPECT_EQ(matchFormat("{0}%", "%"), (Values{""}));
  // Numbers come in the order written, not sorted; {x} and {} are not places.
  EXPECT_EQ(placeholdersOf("{1} {x} {0} {} {12}"), (std::vector<int>{1, 0, 12}));
}

// Preferences are tried in order, and a shared base language is enough: pt-PT takes pt-BR, and
// en-US takes en even though de, next in the list, is an exact match. Case, underscores and an
// encoding suffix do not matter, and an empty entry is passed over.
TEST(LanguagesTest, TheDevicesLanguageChoosesTheNearestShippedOne) {
  const std::vector<std::string> shipped{"en", "es", "pt-BR", "de", "fr", "ru"};
  const struct {
    std::vector<std::string> preferred;
    std::optional<std::string> chosen;
  } cases[] = {
      {{"de-AT"}, "de"},       {{"pt-PT"}, "pt-BR"},         {{"PT-br"}, "pt-BR"},
      {{"ja", "fr-CA"}, "fr"}, {{"ja", "zh"}, std::nullopt}, {{"ru_RU.UTF-8"}, "ru"},
      {{"en-US", "de"}, "en"}, {{}, std::nullopt},           {{"", "es-419"}, "es"},
  };
  for (const auto& c : cases) {
    // front() on an empty list is undefined, hence the check for the row without preferences.
    SCOPED_TRACE(c.preferred.empty() ? "none" : c.preferred.front());
    EXPECT_EQ(bestLanguage(c.preferred, shipped), c.chosen);
  }
}

// The locale as the C library reads it: LC_ALL over LC_MESSAGES over LANG, LANGUAGE's list first
// but only under a real locale.
TEST(LanguagesTest, TheDesktopsLocaleNamesItsLanguages) {
  using Env = std::map<std::string, std::string>;
  const struct {
    Env env;
    std::vector<std::string> languages;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, {"de-DE"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}}, {"fr-FR"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU"}}, {"ru-RU"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pt_BR:en"}}, {"pt-BR", "en", "de-DE"}},
      {{{"LANG", "sr_RS@latin"}}, {"sr-RS"}},
      {{{"LANG", "C"}, {"LANGUAGE", "de"}}, {}},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {}},
      {{{"LANG", "POSIX"}}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    // Static, so the lambda can use it without a capture and stays convertible to a plain function
    // pointer. It is pointed at the current row on every pass.
    static const Env* env = nullptr;
    env = &c.env;
    const auto lookup = [](const char* name) -> const char* {
      const auto it = env->find(name);
      // An unset variable reads as null, as with getenv.
      return it == env->end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(localeLanguages(lookup), c.languages);
  }
}

class LanguagesWorld : public ::testing::Test {
 protected:
  LanguagesWorld() {
    LanguageFiles files;
    // Only German has shop.more, so in English that phrase has to come from the format passed to
    // setPhrase.
    files.tables = {
        {"en", {{"menu.play", "PLAY"}, {"options.music", "MUSIC: {0}%"}}},
        {"de",
         {{"menu.play", "SPIELEN"}, {"options.music", "MUSIK: {0} %"}, {"shop.more", "NOCH {0}"}}}};
    languages = &world.addSystem<Languages>(world, files);
  }
  // The words must be set before the key, because setText drops any key the text has.
  Text& text(const std::string& words, const std::string& key) {
    Object& o = world.createObject(words);
    Text& t = o.add<Text>();
    t.setText(words);
    t.setKey(key);  // as the data names one
    return t;
  }

  // Declared before world, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  TypeRegistry types;
  World world{types};
  Languages* languages = nullptr;
};

TEST_F(LanguagesWorld, ChangingTheLanguageRelabelsEveryTextAtOnce) {
  Text& play = text("PLAY", "menu.play");
  // No values are given here, so the 70 has to be read back out of the words through the English
  // format before it can go into the German one.
  Text& music = text("MUSIC: 70%", "options.music");
  Text& plain = text("940", "");
  Text& unknown = text("QUIT", "menu.quit");  // no table has it: English
  Text& more = world.createObject("More").add<Text>();
  more.setPhrase("shop.more", "{0} MORE", {"2500"});
  EXPECT_EQ(play.shown(), "PLAY");
  EXPECT_EQ(more.shown(), "2500 MORE");

  languages->choose("de");
  EXPECT_EQ(languages->current(), "de");
  EXPECT_EQ(play.shown(), "SPIELEN");
  EXPECT_EQ(music.shown(), "MUSIK: 70 %");
  EXPECT_EQ(plain.shown(), "940");
  EXPECT_EQ(unknown.shown(), "QUIT");
  EXPECT_EQ(more.shown(), "NOCH 2500");
  // What behaviours read and compare stays English.
  EXPECT_EQ(play.text(), "PLAY");
  EXPECT_EQ(more.text(), "2500 MORE");

  // A phrase set while German is chosen shows in German at once, with no further call to choose.
  more.setPhrase("shop.more", "{0} MORE", {"100"});
  EXPECT_EQ(more.shown(), "NOCH 100");
  more.setText("FPS: 30");  // plain words drop the key
  EXPECT_EQ(more.shown(), "FPS: 30");
  EXPECT_TRUE(more.key().empty());

  languages->choose("");  // follow the device, which says nothing: English
  EXPECT_EQ(play.shown(), "PLAY");
  EXPECT_EQ(music.shown(), "MUSIC: 70%");
}

TEST_F(LanguagesWorld, TheDeviceIsFollowedUntilTheLanguageIsChosen) {
  Text& play = text("PLAY", "menu.play");
  languages->setDevicePreferences({"de-CH", "en"});
  EXPECT_EQ(play.shown(), "SPIELEN");
  languages->choose("en");
  // An explicit choice hides this change, but the preference is still remembered: the unknown "xx"
  // below falls back to it.
  languages->setDevicePreferences({"de"});
  EXPECT_EQ(play.shown(), "PLAY");
  languages->choose("xx");  // not shipped: the device again
  EXPECT_EQ(languages->current(), "de");
}

// The bundled font draws every letter of the shipped languages, and the atlas bakes the ones
// past Latin-1 that the texts use.
TEST(FontTest, TheGameFontCoversLatin1AndCyrillic) {
  std::vector<char32_t> letters;
  // Starts at 0xA1 because 0xA0 is the no-break space, which has nothing to draw.
  for (char32_t c = 0xA1; c <= 0xFF; ++c) letters.push_back(c);
  for (char32_t c = 0x400; c <= 0x45F; ++c) letters.push_back(c);
  if (!Font::load(Font::defaultPath())) GTEST_SKIP() << "no font at " << Font::defaultPath();
  EXPECT_EQ(Font::missing(Font::defaultPath(), letters), std::vector<char32_t>{});

  const auto font = Font::load(Font::defaultPath(), {}, charactersPastLatin1({"ЁЖЯ ё — œ"}));
  ASSERT_TRUE(font);
  // é and A were not in the requested text; Latin-1 is baked regardless.
  for (char32_t c : {U'Ж', U'ё', U'—', U'œ', U'é', U'A'}) {
    EXPECT_TRUE(font->has(c)) << static_cast<unsigned>(c);
    EXPECT_GT(font->glyph(c).advance, 0) << static_cast<unsigned>(c);
  }
  EXPECT_FALSE(font->has(U'Ω'));  // not asked for: drawn as '?'
  EXPECT_EQ(font->glyph(U'Ω').advance, font->glyph('?').advance);
  // Letters within Latin-1 are left out and repeats are merged, so only one Ж remains.
  EXPECT_EQ(charactersPastLatin1({"aé", "Жa", "ЖЖ"}), (std::vector<char32_t>{U'Ж'}));
}

}  // namespace
}  // namespace bs::test
