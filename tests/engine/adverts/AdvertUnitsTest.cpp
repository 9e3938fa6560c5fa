// The advert unit identifiers come from a config file, the environment, or the samples.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/adverts/AdvertUnits.h"
#include "engine/adverts/LocalAdvertService.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// Isolates each test from the machine it runs on: the constructor saves and unsets the two unit
// variables, and the destructor puts them back. The folder name holds the process id, so test
// processes running side by side do not write to the same files.
class AdvertUnitsTest : public ::testing::Test {
 protected:
  AdvertUnitsTest()
      : dir_(fs::temp_directory_path() / ("advert-units-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    for (const char* name : {kInterstitialUnitVariable, kRewardedUnitVariable}) {
      const char* value = std::getenv(name);
      // The value is copied into a string because unsetenv may invalidate what getenv returned.
      // nullopt means the variable was not set, which is kept apart from set but empty, so the
      // destructor can restore either state.
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
      ::unsetenv(name);
    }
  }
  ~AdvertUnitsTest() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    // The error_code form reports a failed removal instead of throwing, since an exception leaving
    // a destructor would end the process.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Writes to the same adverts.json each time, so a later call replaces the text behind a path
  // returned earlier. The temporary stream closes at the end of its statement, so the text is on
  // disk before the path is handed back.
  fs::path config(const std::string& text) {
    const fs::path file = dir_ / "adverts.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  fs::path dir_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(AdvertUnitsTest, FileThenEnvironmentThenSamples) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    // Null leaves the variable unset, while "" sets it to an empty string, which must count as
    // unset too.
    const char* interstitialEnv;
    const char* rewardedEnv;
    AdvertUnits expected;
  };
  const std::string sampleI = LocalAdvertService::kSampleInterstitialUnit;
  const std::string sampleR = LocalAdvertService::kSampleRewardedUnit;
  const std::string both = R"({"interstitialUnit": "fi", "rewardedUnit": "fr"})";
  const std::vector<Case> cases = {
      {"neither: the samples", "", nullptr, nullptr, {sampleI, sampleR}},
      {"file", both, nullptr, nullptr, {"fi", "fr"}},
      {"file names one", R"({"rewardedUnit": "fr"})", nullptr, nullptr, {sampleI, "fr"}},
      {"environment over file", both, "ei", nullptr, {"ei", "fr"}},
      {"environment alone", "", "ei", "er", {"ei", "er"}},
      {"empty variable is unset", R"({"interstitialUnit": "fi"})", "", "", {"fi", sampleR}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // missing.json is never created, so these rows pass a path that leads to nothing. The last
    // check of the test passes an empty path instead.
    const fs::path file = c.file.empty() ? dir_ / "missing.json" : config(c.file);
    // Both variables are set or cleared for every row, so a value from the row before cannot leak
    // into this one.
    for (const auto& [name, value] : {std::pair{kInterstitialUnitVariable, c.interstitialEnv},
                                      std::pair{kRewardedUnitVariable, c.rewardedEnv}}) {
      if (value) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
    // Each unit is settled on its own: with "ei" in the environment and both units in the file,
    // the result is {"ei", "fr"}.
    const AdvertUnits units = loadAdvertUnits(file);
    EXPECT_EQ(units.interstitial, c.expected.interstitial);
    EXPECT_EQ(units.rewarded, c.expected.rewarded);
  }
  ::unsetenv(kInterstitialUnitVariable);
  ::unsetenv(kRewardedUnitVariable);
  EXPECT_EQ(loadAdvertUnits({}).interstitial, sampleI) << "no file given";
}

// The config is read as every data file is, and its units are short printable strings.
TEST_F(AdvertUnitsTest, UnusableFileIsAnErrorNamingFileAndPath) {
  struct Case {
    std::string text;
    std::string message;  // what the error starts with after "<file>:"
  };
  // The nested row checks only the start of its path, so it does not fix the depth at which
  // nesting is refused. The long row is one character over kMaxAdvertUnitLength, and its message
  // also pins that limit to 256. In the last row the escapes stand inside a raw string, so the
  // JSON is valid and the control characters appear only once it is decoded.
  const std::vector<Case> cases = {
      {"{", " bad JSON"},
      {"[]", " expected an object"},
      {R"({"rewardedUnit": "a", "rewardedUnit": "b"})",
       " /rewardedUnit: bad JSON: the key \"rewardedUnit\" is given twice"},
      {"{\"a\": " + std::string(300, '[') + std::string(300, ']') + "}", " /a/0/0/0"},
      {R"({"interstitialUnit": 7})", " /interstitialUnit: expected a non-empty string"},
      {R"({"rewardedUnit": ""})", " /rewardedUnit: expected a non-empty string"},
      {R"({"bannerUnit": "b"})", " /bannerUnit: unknown key"},
      {R"({"rewardedUnit": ")" + std::string(kMaxAdvertUnitLength + 1, 'u') + "\"}",
       " /rewardedUnit: a unit identifier is at most 256 characters"},
      {R"({"rewardedUnit": "unit\u0007\nnext"})",
       " /rewardedUnit: a unit identifier has no control characters"},
  };
  for (const Case& c : cases) {
    // The nested and overlong texts run to hundreds of characters, so the trace shows just the
    // start.
    SCOPED_TRACE(c.text.substr(0, 80));
    const fs::path file = config(c.text);
    try {
      loadAdvertUnits(file);
      ADD_FAILURE() << "no error";
    } catch (const AdvertConfigError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(file.string() + ":" + c.message)) << e.what();
    }
  }
}

// A folder where the file belongs is called one, a link out of the config's folder is refused,
// and a variable is held to the same rules as the file.
TEST_F(AdvertUnitsTest, FoldersLinksAndVariablesAreCheckedAsTheFileIs) {
  // Gives the error's text, or "" when the load succeeds, so an unexpected success fails the
  // comparison.
  auto error = [](const fs::path& file) -> std::string {
    try {
      loadAdvertUnits(file);
    } catch (const AdvertConfigError& e) {
      return e.what();
    }
    return "";
  };
  fs::create_directories(dir_ / "config" / "adverts.json");
  EXPECT_EQ(error(dir_ / "config" / "adverts.json"),
            (dir_ / "config" / "adverts.json").string() + ": a folder, not a file");
  // The target is a valid config one level above the link's folder, so its location is the only
  // ground for refusing it.
  const fs::path outside = config(R"({"rewardedUnit": "r"})");
  fs::create_directories(dir_ / "linked");
  fs::create_symlink(outside, dir_ / "linked" / "adverts.json");
  EXPECT_EQ(error(dir_ / "linked" / "adverts.json"),
            (dir_ / "linked" / "adverts.json").string() + ": a link to a file outside its folder");
  ::setenv(kRewardedUnitVariable, "bad\tunit", 1);
  // With no file given, the message starts with the variable's name where a file's name would
  // stand.
  EXPECT_EQ(error({}),
            std::string(kRewardedUnitVariable) + ": a unit identifier has no control characters");
  ::unsetenv(kRewardedUnitVariable);
}

}  // namespace
}  // namespace bs
