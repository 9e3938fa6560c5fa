/*
 * Turns a run's recording into JSON lines and reads such lines back. Writing starts at text(),
 * which merges inputs and hashes by frame and sends the frequent lines through direct string
 * appending, the others through Json. Reading starts at readRecording() or parseRecording(), which
 * demand the version line, then the start, then inputs and hashes, then the end. The readers take
 * members through LineMembers and range-checking helpers; a failed check throws Bad, which
 * parseRecording() turns into an error with the file and line. Readers compare a new line with
 * what the Recording already holds, so lines must be handled in file order.
 */
#include "engine/replay/Recording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/detail/conversions/to_chars.hpp>
#include <set>

#include "engine/data/Assets.h"
#include "engine/services/FileText.h"
#include "engine/services/Quality.h"
#include "engine/time/Random.h"

namespace bs {
namespace {

using Action = UiSystem::PointerAction;

// These names are the member names in the file, for writing and for reading alike, so changing one
// changes the format.
constexpr const char* actionName(Action a) {
  switch (a) {
    case Action::Down:
      return "down";
    case Action::Move:
      return "move";
    case Action::Up:
      return "up";
  }
  return "down";
}

// readClock() requires all five of these members and refuses others, so the two must change
// together.
Json clockJson(const Clock::State& c) {
  return {{"time", c.time},
          {"realTime", c.realTime},
          {"accumulator", c.accumulator},
          {"frame", c.frame},
          {"timeScale", c.scale}};
}

// The order is part of the format: insets() reads the four numbers back by position.
Json insetsJson(const Insets& i) { return Json::array({i.left, i.right, i.bottom, i.top}); }

Json startJson(const Recording::Start& s) {
  // Made an object explicitly, so that a run without settings writes {} and not null, which
  // readStart() refuses.
  Json settings = Json::object();
  for (const auto& [name, value] : s.settings) settings[name] = value;
  Json start = {
      {"scene", s.scene},     {"buildIndex", s.buildIndex},         {"seed", s.seed},
      {"random", s.random},   {"clock", clockJson(s.clock)},        {"settings", settings},
      {"quality", s.quality}, {"screen", {s.screen.x, s.screen.y}}, {"adverts", s.adverts},
      {"game", s.game}};
  start["insets"] = insetsJson(s.insets);
  return start;
}

// The lines that come by the thousand (frame times, pointers, hashes), written as Json::dump
// writes them (keys in order, numbers formatted by the same routine) without making a JSON
// value of each.
void appendNumber(std::string& out, double v) {
  // JSON has no infinity or NaN. The null written instead is refused by real() when the file is
  // read.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buffer[64];
  // This routine writes no terminating zero; the returned end gives the length. The text reads
  // back as the same double, and a whole value keeps its fraction: 10 becomes 10.0.
  char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}
template <class Integer>
void appendInteger(std::string& out, Integer v) {
  // The longest 64-bit integer takes 20 characters, such as -9223372036854775808, so the
  // conversion cannot run out of room and its error code needs no check.
  char buffer[24];
  const auto made = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, static_cast<std::size_t>(made.ptr - buffer));
}
// Writes the bare member; the braces and the comma are the caller's, as its place among the keys
// differs from line to line.
void appendFrame(std::string& out, std::uint64_t frame) {
  out += "\"f\":";
  appendInteger(out, frame);
}

// False for a kind of event that is left to Json.
bool appendEventLine(std::string& out, const Recording::Event& e) {
  switch (e.kind) {
    case Recording::Kind::FrameTime:
      out += "{\"dt\":";
      appendNumber(out, e.seconds);
      out += ',';
      appendFrame(out, e.frame);
      out += "}\n";
      return true;
    // Pointer 0 pressed at (10, 20.5) in frame 7 gives {"down":[0,10.0,20.5],"f":7}; the same as a
    // move gives {"f":7,"move":[0,10.0,20.5]}.
    case Recording::Kind::Pointer: {
      const auto pointer = [&] {
        out += '"';
        out += actionName(e.action);
        out += "\":[";
        appendInteger(out, e.pointer.pointer);
        out += ',';
        appendNumber(out, e.pointer.position.x);
        out += ',';
        appendNumber(out, e.pointer.position.y);
        out += ']';
      };
      out += '{';
      if (e.action == Action::Down) {  // "down" sorts before "f", "move" and "up" after
        pointer();
        out += ',';
        appendFrame(out, e.frame);
      } else {
        appendFrame(out, e.frame);
        out += ',';
        pointer();
      }
      out += "}\n";
      return true;
    }
    // Nothing has been appended to out by now, so the caller can still write the whole line
    // itself. Key names in particular need the escaping that Json does.
    default:
      return false;
  }
}

void appendHashLine(std::string& out, const Recording::Hash& h) {
  out += '{';
  appendFrame(out, h.frame);
  out += ",\"hash\":\"";
  out += hashText(h.value);  // hexadecimal digits: nothing to escape
  out += "\",\"t\":";
  appendInteger(out, h.second);
  out += "}\n";
}

// text() comes here when appendEventLine() declines, which leaves keys, screens and insets. The
// frame time and pointer cases give the form that the appended lines have to match.
Json eventJson(const Recording::Event& e) {
  Json line = {{"f", e.frame}};
  switch (e.kind) {
    case Recording::Kind::FrameTime:
      line["dt"] = e.seconds;
      break;
    case Recording::Kind::Pointer:
      line[actionName(e.action)] = {e.pointer.pointer, e.pointer.position.x, e.pointer.position.y};
      break;
    case Recording::Kind::Key:
      line["key"] = e.key;
      line["down"] = e.down;
      break;
    case Recording::Kind::Screen:
      line["screen"] = {e.screen.x, e.screen.y};
      break;
    case Recording::Kind::Insets:
      line["insets"] = insetsJson(e.insets);
      break;
  }
  return line;
}

// Reading. Every check names the member that is wrong by its path in the line
// ("start.clock.frame"); the caller adds the file and the line.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string named(const std::string& path) { return "\"" + path + "\""; }
// Limits in messages read as plain integers where they are whole: 32768 rather than 32768.0. The
// 1e15 bound keeps the cast to long long in range; other values go through Json.
std::string shown(double v) {
  return v == std::floor(v) && std::abs(v) < 1e15 ? std::to_string(static_cast<long long>(v))
                                                  : Json(v).dump();
}

// The members of one JSON object, each taken at most once by name; done() refuses any that
// nothing took, so a line carries nothing the reader did not check.
class LineMembers {
 public:
  // Holds a reference to the object, so the Json value must outlive this reader. An empty path
  // stands for the line itself, whose members are then named "f" and not ".f".
  LineMembers(const Json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object.is_object()) throw Bad(named(path_) + " must be an object");
  }
  std::string pathOf(const std::string& name) const {
    return path_.empty() ? name : path_ + "." + name;
  }
  // Null means the member is absent. A member that is present with the JSON value null still gives
  // a pointer, and the type check that follows refuses it.
  const Json* optional(const char* name) {
    const auto it = object_.find(name);
    if (it == object_.end()) return nullptr;
    taken_.insert(name);
    return &*it;
  }
  const Json& required(const char* name) {
    if (const Json* v = optional(name)) return *v;
    throw Bad("no " + named(pathOf(name)));
  }
  // Looks without marking the member as taken, so whoever branches on it must still read it before
  // done().
  bool has(const char* name) const { return object_.contains(name); }
  void done() const {
    // Taken names come from the object and a set holds no duplicates, so equal sizes mean that
    // nothing is left over. The loop below serves to name the stranger. Call this after the last
    // optional() or required().
    if (taken_.size() == object_.size()) return;
    for (const auto& [key, value] : object_.items()) {
      if (!taken_.count(key)) throw Bad(named(pathOf(key)) + " is not a member this format knows");
    }
  }

 private:
  const Json& object_;
  std::string path_;
  std::set<std::string, std::less<>> taken_;
};

std::uint64_t count(const Json& v, const std::string& path, std::uint64_t max) {
  // The parser stores non-negative integers as unsigned; the second test also admits a signed
  // value that is not negative. 5 passes, while -1 and 5.0 are refused.
  if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0))
    throw Bad(named(path) + " must be a count");
  const auto n = v.get<std::uint64_t>();
  if (n > max) throw Bad(named(path) + " must be at most " + std::to_string(max));
  return n;
}
std::int64_t whole(const Json& v, const std::string& path, std::int64_t min, std::int64_t max) {
  // An unsigned value above INT64_MAX would turn negative in the conversion: 18446744073709551615
  // would read as -1 and could pass a range that includes it. It is refused before any conversion.
  const bool integer =
      v.is_number_integer() && (!v.is_number_unsigned() || v.get<std::uint64_t>() <= INT64_MAX);
  if (!integer || v.get<std::int64_t>() < min || v.get<std::int64_t>() > max)
    throw Bad(named(path) + " must be a whole number from " + std::to_string(min) + " to " +
              std::to_string(max));
  return v.get<std::int64_t>();
}
int int32(const Json& v, const std::string& path) {
  return static_cast<int>(whole(v, path, INT32_MIN, INT32_MAX));
}
double real(const Json& v, const std::string& path, double min, double max) {
  if (!v.is_number()) throw Bad(named(path) + " must be a number");
  const double d = v.get<double>();
  // Written as the negation of "inside the range" so that NaN, for which both comparisons are
  // false, is refused too.
  if (!(d >= min && d <= max))
    throw Bad(named(path) + " must lie within " + shown(min) + ".." + shown(max));
  return d;
}
std::string text(const Json& v, const std::string& path,
                 std::size_t maxSize = Recording::kMaxName) {
  if (!v.is_string()) throw Bad(named(path) + " must be text");
  if (v.get_ref<const std::string&>().size() > maxSize)
    throw Bad(named(path) + " must be at most " + std::to_string(maxSize) + " bytes");
  return v.get<std::string>();
}
// A fixed-size list of numbers, each in [min, max].
template <std::size_t N>
std::array<float, N> numbers(const Json& v, const std::string& path, const char* form, double min,
                             double max) {
  if (!v.is_array() || v.size() != N) throw Bad(named(path) + " must be " + form);
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    // The range is checked in double before narrowing to float, and an error names the element, as
    // in "screen[1]".
    out[i] = static_cast<float>(real(v[i], path + "[" + std::to_string(i) + "]", min, max));
  }
  return out;
}
glm::vec2 screenSize(const Json& v, const std::string& path) {
  const auto n = numbers<2>(v, path, "[width, height]", 0, Recording::kMaxScreen);
  return {n[0], n[1]};
}
Insets insets(const Json& v, const std::string& path) {
  const auto n = numbers<4>(v, path, "[left, right, bottom, top]", 0, Recording::kMaxScreen);
  return {n[0], n[1], n[2], n[3]};
}
std::uint64_t hashValue(const Json& v, const std::string& path) {
  const std::string h = text(v, path);
  std::uint64_t value = 0;
  // from_chars stops at the first character that is no digit and accepts short text, so the length
  // and the stopping point are tested as well. "00000000000000ff" gives 255, but "ff" is refused.
  const auto res = std::from_chars(h.data(), h.data() + h.size(), value, 16);
  if (h.size() != 16 || res.ec != std::errc() || res.ptr != h.data() + h.size())
    throw Bad(named(path) + " must be 16 hexadecimal digits");
  return value;
}
std::uint64_t frameNumber(const Json& v, const std::string& path) {
  return count(v, path, Recording::kMaxFrameNumber);
}

Clock::State readClock(const Json& v) {
  LineMembers c(v, "start.clock");
  Clock::State clock;
  clock.time = real(c.required("time"), "start.clock.time", 0, Recording::kMaxSeconds);
  clock.realTime = real(c.required("realTime"), "start.clock.realTime", 0, Recording::kMaxSeconds);
  // What is left of a frame's time towards the next fixed step: less than a frame's most.
  clock.accumulator = real(c.required("accumulator"), "start.clock.accumulator", 0, 1);
  clock.frame = frameNumber(c.required("frame"), "start.clock.frame");
  const double scale = real(c.required("timeScale"), "start.clock.timeScale", 0, 1);
  // The range check before this would let 0.5 through; just the two end values are accepted.
  if (scale != 0 && scale != 1) throw Bad("\"start.clock.timeScale\" must be 0 or 1");
  clock.scale = static_cast<float>(scale);
  c.done();
  return clock;
}

Json readAdverts(const Json& v) {
  LineMembers a(v, "start.adverts");
  // Rebuilt from checked numbers instead of copied, with absent members left absent rather than
  // given a default. A new tuning member has to be read here too, or done() refuses the file.
  Json tuning = Json::object();
  if (const Json* fill = a.optional("fill"))
    tuning["fill"] = real(*fill, "start.adverts.fill", 0, 1);
  for (const char* name : {"latency", "rewardedSeconds"}) {
    if (const Json* s = a.optional(name))
      tuning[name] = real(*s, a.pathOf(name), 0, Recording::kMaxAdvertSeconds);
  }
  a.done();
  return tuning;
}

Recording::Start readStart(const Json& v) {
  LineMembers s(v, "start");
  Recording::Start start;
  start.scene = text(s.required("scene"), "start.scene");
  if (start.scene.empty()) throw Bad("\"start.scene\" must name a scene");
  start.buildIndex =
      static_cast<int>(whole(s.required("buildIndex"), "start.buildIndex", 0, 1 << 20));
  start.seed = count(s.required("seed"), "start.seed", UINT64_MAX);
  start.random = text(s.required("random"), "start.random", 1 << 16);
  // A throwaway Random tries the state, so a malformed one is refused while reading and not when
  // the run is played. The text itself is what is kept.
  if (Random check(0); !check.restore(start.random))
    throw Bad("\"start.random\" is not a state of the random source");
  start.clock = readClock(s.required("clock"));
  const Json& settings = s.required("settings");
  if (!settings.is_object()) throw Bad("\"start.settings\" must be an object");
  if (settings.size() > Recording::kMaxSettings)
    throw Bad("\"start.settings\" must hold at most " + std::to_string(Recording::kMaxSettings) +
              " settings");
  for (const auto& [name, value] : settings.items()) {
    start.settings[name] = int32(value, "start.settings." + name);
  }
  // The quality is an index into the presets, so the upper limit follows their number: with four
  // presets, 0 to 3 are accepted.
  const int levels = static_cast<int>(QualitySettings::defaultPresets().size());
  start.quality = static_cast<int>(whole(s.required("quality"), "start.quality", 0, levels - 1));
  start.screen = screenSize(s.required("screen"), "start.screen");
  if (const Json* i = s.optional("insets")) start.insets = insets(*i, "start.insets");
  start.adverts = readAdverts(s.required("adverts"));
  // The game's own values are whole numbers (the running score).
  const Json& game = s.required("game");
  if (!game.is_object()) throw Bad("\"start.game\" must be an object");
  if (game.size() > Recording::kMaxGameValues)
    throw Bad("\"start.game\" must hold at most " + std::to_string(Recording::kMaxGameValues) +
              " values");
  // The converted values are dropped: this pass just checks them, and the object is then kept as
  // it was read.
  for (const auto& [name, value] : game.items()) int32(value, "start.game." + name);
  start.game = game;
  s.done();
  return start;
}

// The end: where and how the run ended. Beside the members the engine knows, the game's own
// words (the stage, the cannon) are kept as they are, when they are plain values.
Json readEnd(const Json& v, const Recording& r) {
  // done() is not called for this object, because members beyond the known ones are allowed; the
  // loop at the bottom checks those instead.
  LineMembers e(v, "end");
  const std::uint64_t frame = frameNumber(e.required("frame"), "end.frame");
  // Events and hashes are stored in rising frame order, so the last of each holds its highest
  // frame. With the last input at 250 and the last hash at 240, an end at 249 is refused and one
  // at 250 accepted.
  const std::uint64_t last = std::max(r.events.empty() ? 0 : r.events.back().frame,
                                      r.hashes.empty() ? 0 : r.hashes.back().frame);
  if (frame < r.start.clock.frame || frame < last)
    throw Bad("\"end.frame\" " + std::to_string(frame) + " comes before the run's last frame " +
              std::to_string(std::max(last, r.start.clock.frame)));
  // The check above has made sure that frame is not below the start, so this unsigned subtraction
  // cannot wrap.
  if (frame - r.start.clock.frame > Recording::kMaxFrames)
    throw Bad("\"end.frame\" makes the run longer than " + std::to_string(Recording::kMaxFrames) +
              " frames");
  const std::string outcome = text(e.required("outcome"), "end.outcome");
  if (outcome != "won" && outcome != "lost" && outcome != "left")
    throw Bad("\"end.outcome\" must be \"won\", \"lost\" or \"left\"");
  if (const Json* score = e.optional("score")) int32(*score, "end.score");
  if (const Json* seconds = e.optional("seconds"))
    real(*seconds, "end.seconds", 0, Recording::kMaxSeconds);
  if (const Json* hash = e.optional("hash")) hashValue(*hash, "end.hash");
  for (const auto& [name, value] : v.items()) {
    if (name == "frame" || name == "outcome" || name == "score" || name == "seconds" ||
        name == "hash")
      continue;
    const std::string path = "end." + name;
    // Text, numbers and booleans pass; null, lists and nested objects are refused.
    if (value.is_string()) {
      text(value, path);
    } else if (value.is_number()) {
      real(value, path, -Recording::kMaxSeconds, Recording::kMaxSeconds);
    } else if (!value.is_boolean()) {
      throw Bad(named(path) + " must be text, a number or true or false");
    }
  }
  return v;
}

void readHash(LineMembers& line, std::uint64_t frame, Recording& r) {
  Recording::Hash hash{frame, 0, hashValue(line.required("hash"), "hash")};
  hash.second = static_cast<int>(whole(line.required("t"), "t", 1, INT32_MAX));
  // Called before the hash is stored, so a line with a stray member adds nothing to the recording.
  line.done();
  if (!r.hashes.empty()) {
    const Recording::Hash& before = r.hashes.back();
    // Seconds may be skipped but not repeated: 5 may follow 3, while another 3 may not.
    if (hash.second <= before.second) throw Bad("\"t\" must come after the second before");
    if (hash.frame <= before.frame) throw Bad("\"f\" must come after the hash before");
  }
  r.hashes.push_back(hash);
}

void readEvent(LineMembers& line, std::uint64_t frame, Recording& r) {
  // An equal frame passes, since one frame can have several inputs.
  if (!r.events.empty() && frame < r.events.back().frame) throw Bad("frames out of order");
  Recording::Event e;
  e.frame = frame;
  // The first of these members found decides the kind. A line that mixes two, such as "dt" with
  // "key", leaves the second untaken and done() refuses it.
  if (const Json* dt = line.optional("dt")) {
    e.kind = Recording::Kind::FrameTime;
    e.seconds = real(*dt, "dt", 0, 1);
  } else if (const Json* key = line.optional("key")) {
    e.kind = Recording::Kind::Key;
    e.key = text(*key, "key");
    const Json& down = line.required("down");
    if (!down.is_boolean()) throw Bad("\"down\" must be true or false");
    e.down = down.get<bool>();
  } else if (const Json* screen = line.optional("screen")) {
    e.kind = Recording::Kind::Screen;
    e.screen = screenSize(*screen, "screen");
  } else if (const Json* i = line.optional("insets")) {
    e.kind = Recording::Kind::Insets;
    e.insets = insets(*i, "insets");
  } else {
    e.kind = Recording::Kind::Pointer;
    const Json* p = nullptr;
    for (Action a : {Action::Down, Action::Move, Action::Up}) {
      if ((p = line.optional(actionName(a)))) {
        e.action = a;
        break;
      }
    }
    // Reached with p null when the line has "f" but none of the known input members.
    if (!p) throw Bad("not an input this format knows");
    const std::string path = actionName(e.action);
    if (!p->is_array() || p->size() != 3) throw Bad(named(path) + " must be [pointer, x, y]");
    e.pointer.pointer = static_cast<int>(whole((*p)[0], path + "[0]", 0, INT32_MAX));
    const double limit = Recording::kMaxCoordinate;
    e.pointer.position = {static_cast<float>(real((*p)[1], path + "[1]", -limit, limit)),
                          static_cast<float>(real((*p)[2], path + "[2]", -limit, limit))};
  }
  line.done();
  r.events.push_back(std::move(e));
}

// One line after the start: an input, a state hash or the end.
void readLine(const Json& j, Recording& r) {
  // Tested first because the end line has no "f" of its own; its frame is inside the "end" object.
  if (j.contains("end")) {
    LineMembers line(j, "");
    r.end = readEnd(line.required("end"), r);
    line.done();
    return;
  }
  LineMembers line(j, "");
  const std::uint64_t frame = frameNumber(line.required("f"), "f");
  // The start's own frame is refused as well: after a start at frame 100 the first line may carry
  // 101. This also keeps the subtraction below from wrapping.
  if (frame <= r.start.clock.frame)
    throw Bad("frame " + std::to_string(frame) + " is before the start");
  if (frame - r.start.clock.frame > Recording::kMaxFrames)
    throw Bad("frame " + std::to_string(frame) + " is more than " +
              std::to_string(Recording::kMaxFrames) + " frames after the start");
  if (line.has("hash")) {
    readHash(line, frame, r);
  } else {
    readEvent(line, frame, r);
  }
}

}  // namespace

// A frame in the end line takes precedence over inputs and hashes, though never below the start.
// Without one the latest frame seen counts: start 100, last input 130 and last hash 120 give 130.
std::uint64_t Recording::endFrame() const {
  std::uint64_t last = start.clock.frame;
  if (end.is_object() && end.contains("frame") && end["frame"].is_number_unsigned())
    return std::max(last, end["frame"].get<std::uint64_t>());
  if (!events.empty()) last = std::max(last, events.back().frame);
  if (!hashes.empty()) last = std::max(last, hashes.back().frame);
  return last;
}

// Read from a checked file or made by the recorder, the end is well formed; these still take
// what is there without throwing.
std::string Recording::outcome() const {
  // When end is not an object both branches give end.end(), so the lookup falls through to
  // "unfinished".
  const auto it = end.is_object() ? end.find("outcome") : end.end();
  return it != end.end() && it->is_string() ? it->get<std::string>() : "unfinished";
}

int Recording::score() const {
  const auto it = end.is_object() ? end.find("score") : end.end();
  if (it == end.end() || !it->is_number_integer()) return 0;
  const auto v = it->get<std::int64_t>();
  // The last test catches unsigned values above INT64_MAX, which the conversion makes negative:
  // 18446744073709551615 becomes -1, inside the int range, yet must give 0.
  return v >= INT32_MIN && v <= INT32_MAX && !(it->is_number_unsigned() && v < 0)
             ? static_cast<int>(v)
             : 0;
}

std::string Recording::text() const {
  // Text is the game's own (scene and setting names); bad UTF-8 must not make dump() throw.
  const auto line = [](const Json& j) {
    // The -1 puts the value on a single line, and line breaks inside strings are escaped, so one
    // value stays one line of the file.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
  };
  std::string out = line({{"replay", kVersion}});
  out += line({{"start", startJson(start)}});
  // Events and hashes merge by frame; a frame's hash comes after its inputs.
  std::size_t h = 0;
  // Both lists must be in frame order. Inputs at 60 and 61 with hashes at 60 and 120 come out as
  // input 60, hash 60, input 61, and the loop after this one adds hash 120.
  for (const Event& e : events) {
    while (h < hashes.size() && hashes[h].frame < e.frame) appendHashLine(out, hashes[h++]);
    if (!appendEventLine(out, e)) out += line(eventJson(e));
  }
  for (; h < hashes.size(); ++h) appendHashLine(out, hashes[h]);
  // A run still going on has a null end and gets no end line; parseRecording() refuses such text
  // as cut short.
  if (!end.is_null()) out += line({{"end", end}});
  return out;
}

RecordingRead parseRecording(const std::string& content, const std::string& name) {
  RecordingRead result;
  // Filled line by line and moved into the result after the last check, so a refused file never
  // hands out a partial recording.
  Recording r;
  std::size_t from = 0;
  int number = 0;
  bool versioned = false;
  bool started = false;
  try {
    while (from < content.size()) {
      std::size_t to = content.find('\n', from);
      // The last line may lack its newline. from then becomes one past the size, which ends the
      // loop.
      if (to == std::string::npos) to = content.size();
      const std::string line = content.substr(from, to - from);
      from = to + 1;
      ++number;
      // Blank lines are skipped but still counted, so the number in an error matches the line in
      // the file. They are allowed even after the end.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      // The data files' reader: bounded nesting, no key given twice, no number out of range.
      const Json j = AssetLibrary::parseJson(line, name + ": line " + std::to_string(number));
      if (!j.is_object()) throw Bad("a line must be a JSON object");
      if (!r.end.is_null()) throw Bad("lines after the \"end\"");
      if (!versioned) {
        if (!j.contains("replay")) throw Bad("not a replay (its first line names no version)");
        const Json& v = j["replay"];
        if (!v.is_number_integer() || v.get<std::int64_t>() < 1)
          throw Bad("\"replay\" must be a version number");
        // Decided before the line's other members are checked, so another format is reported as
        // such and not as damage. With this build at 4, a file with 3 is called older.
        if (v.get<std::int64_t>() != Recording::kVersion) {
          const bool newer = v.get<std::int64_t>() > Recording::kVersion;
          result.error = name + ": recorded by " + (newer ? "a newer" : "an older") +
                         " version of the game (replay format " + v.dump() +
                         "; this build plays format " + std::to_string(Recording::kVersion) + ")";
          return result;
        }
        LineMembers line(j, "");
        // The value was read above; this marks it as taken, so that done() accepts the line.
        line.required("replay");
        line.done();
        versioned = true;
      } else if (j.contains("start")) {
        if (started) throw Bad("a second \"start\"");
        LineMembers line(j, "");
        r.start = readStart(line.required("start"));
        line.done();
        started = true;
      } else if (!started) {
        throw Bad("inputs before the \"start\" line");
      } else {
        readLine(j, r);
      }
    }
  } catch (const Bad& e) {
    result.error = name + ": line " + std::to_string(number) + ": " + e.what();
    return result;
  } catch (const LoadError& e) {
    // The reader was handed the file name and line number as its label, so they are not added
    // again here.
    result.error = e.what();
    return result;
  }
  // The order matters: a file without any version line also lacks a start and an end, and should
  // be reported by the first thing it lacks.
  if (!versioned) {
    result.error = name + ": empty, not a replay";
  } else if (!started) {
    result.error = name + ": damaged: no \"start\" line";
  } else if (r.end.is_null()) {
    result.error = name + ": cut short: no \"end\" line";
  } else {
    result.recording = std::move(r);
  }
  return result;
}

RecordingRead readRecording(const std::filesystem::path& file) {
  // Only a regular file of a bounded size is read: a folder, a device or a pipe in a
  // recording's place is refused at once rather than read forever.
  FileText read = readFileText(file, Recording::kMaxFileBytes);
  if (!read.text) {
    RecordingRead refused{std::nullopt, file.string() + ": " + read.error};
    std::error_code ec;
    // symlink_status does not follow links, so a link to nowhere counts as present. The error_code
    // form reports failure without throwing.
    refused.missing = !std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    return refused;
  }
  return parseRecording(*read.text, file.string());
}

std::string hashText(std::uint64_t hash) {
  // Sixteen digits and the terminating zero. Padding keeps the length that hashValue() insists on:
  // 255 becomes 00000000000000ff.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

}  // namespace bs
