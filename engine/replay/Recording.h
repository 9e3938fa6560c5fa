#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiSystem.h"

namespace bs {

// A recorded run of one scene: what it started from, every input of every frame, a state hash
// per second of game time, and how it ended. Played back on the same build it gives the same
// game, frame for frame.
//
// On disk it is JSON lines (README, "Replays"), the format's version first:
//   {"replay": 3}
//   {"start": {"scene", "buildIndex", "seed", "random", "clock", "settings", "quality",
//              "screen", "insets", "adverts", "game"}}
//   {"f": F, "dt": S}                frame F's real time, where it differs from the frame before
//   {"f": F, "down"|"move"|"up": [pointer, x, y]}
//   {"f": F, "key": NAME, "down": B} for reading only: a key's effect is the pointer it moves
//   {"f": F, "screen": [w, h]}       the screen's size from frame F on
//   {"f": F, "insets": [l, r, b, t]} the interface's insets (a phone's notch) from frame F on
//   {"f": F, "t": T, "hash": "..."}  the state hash at the first frame that reached T seconds
//   {"end": {"frame", "outcome", "score", ...}}
struct Recording {
  // 4: the state hash folds its words in four lanes, two floats to a word, a type's name as one
  // word (3 took the values a word at a time, 2 a byte at a time, 1 hashed their JSON text): a
  // run of an older format cannot be checked against a replay of this build and is refused.
  static constexpr int kVersion = 4;

  // What a recording read from a file may hold; anything past these is refused as damaged. Frame
  // numbers stay far from where arithmetic on them could wrap (2^40 frames are 580 years at
  // 60 frames a second), a run is at most 2^32 frames long, and sizes, coordinates and seconds
  // are kept where every conversion the game makes of them is defined.
  static constexpr std::uint64_t kMaxFrameNumber = std::uint64_t(1) << 40;
  static constexpr std::uint64_t kMaxFrames = std::uint64_t(1) << 32;
  static constexpr double kMaxScreen = 32768;    // pixels, each side and each inset
  static constexpr double kMaxCoordinate = 1e6;  // pixels, either way from the screen's corner
  static constexpr double kMaxSeconds = 1e9;     // of game or real time
  static constexpr double kMaxAdvertSeconds = 3600;
  static constexpr std::size_t kMaxSettings = 1024;
  static constexpr std::size_t kMaxGameValues = 64;
  static constexpr std::size_t kMaxName = 256;  // scene names, key names, the end's words
  static constexpr std::size_t kMaxFileBytes = std::size_t(32) << 20;

  struct Start {
    std::string scene;
    int buildIndex = -1;
    std::uint64_t seed = 0;
    std::string random;  // the random source's state (Random::state)
    Clock::State clock;
    std::map<std::string, int> settings;
    int quality = 0;
    glm::vec2 screen{0.0f};
    Insets insets;                  // none in recordings made before insets were recorded
    Json adverts = Json::object();  // the advertising service's settings
    Json game = Json::object();     // the game's own values (the running score)
  };
  enum class Kind { FrameTime, Pointer, Key, Screen, Insets };
  struct Event {
    std::uint64_t frame = 0;
    Kind kind = Kind::FrameTime;
    double seconds = 0;                                              // FrameTime
    UiSystem::PointerAction action = UiSystem::PointerAction::Down;  // Pointer
    PointerEvent pointer;                                            // Pointer
    std::string key;                                                 // Key
    bool down = false;                                               // Key
    glm::vec2 screen{0.0f};                                          // Screen
    Insets insets;                                                   // Insets
  };
  struct Hash {
    std::uint64_t frame = 0;
    int second = 0;
    std::uint64_t value = 0;
  };

  Start start;
  std::vector<Event> events;
  std::vector<Hash> hashes;
  Json end;  // null while the run goes on; else {"frame", "outcome", "score", ...}

  std::uint64_t endFrame() const;
  std::string outcome() const;
  int score() const;

  std::string text() const;
};

// A recording read back, or why it cannot be played: a file that cannot be read (missing, not a
// regular file, larger than kMaxFileBytes), is not a recording, is damaged, or is of another
// format than this build reads. Every member of every line is checked once, for its type and its
// range, and nothing the file does not need is taken: an unknown member, a key given twice, a
// line of the wrong kind or out of order, nesting past the data files' limit or a file cut short
// (no "end") is refused, the error naming the file, the line and the member.
struct RecordingRead {
  std::optional<Recording> recording;
  std::string error;     // names the file and, for a damaged one, the line and the member
  bool missing = false;  // the file is not there at all (nothing to set aside)
};
RecordingRead readRecording(const std::filesystem::path& file);
RecordingRead parseRecording(const std::string& text, const std::string& name);

// The state hash as the file writes it: 16 hexadecimal digits.
std::string hashText(std::uint64_t hash);

}  // namespace bs
