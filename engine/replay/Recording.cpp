#include "engine/replay/Recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/detail/conversions/to_chars.hpp>
#include <sstream>

#include "engine/services/FileText.h"

namespace bs {
namespace {

using Action = UiSystem::PointerAction;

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

Json clockJson(const Clock::State& c) {
  return {{"time", c.time},
          {"realTime", c.realTime},
          {"accumulator", c.accumulator},
          {"frame", c.frame},
          {"timeScale", c.scale}};
}

Json insetsJson(const Insets& i) { return Json::array({i.left, i.right, i.bottom, i.top}); }

Json startJson(const Recording::Start& s) {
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
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buffer[64];
  char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}
template <class Integer>
void appendInteger(std::string& out, Integer v) {
  char buffer[24];
  const auto made = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, static_cast<std::size_t>(made.ptr - buffer));
}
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

// Reading: every check names what is wrong; the caller adds the file and line.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const Json& member(const Json& o, const char* name) {
  if (!o.is_object() || !o.contains(name)) throw Bad(std::string("no \"") + name + "\"");
  return o[name];
}
double number(const Json& o, const char* name) {
  const Json& v = member(o, name);
  if (!v.is_number() || !std::isfinite(v.get<double>()))
    throw Bad(std::string("\"") + name + "\" must be a number");
  return v.get<double>();
}
std::uint64_t count(const Json& o, const char* name) {
  const Json& v = member(o, name);
  if (!v.is_number_unsigned()) throw Bad(std::string("\"") + name + "\" must be a count");
  return v.get<std::uint64_t>();
}
int integer(const Json& v, const std::string& what) {
  if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN ||
      v.get<std::int64_t>() > INT32_MAX)
    throw Bad(what + " must be a whole number");
  return v.get<int>();
}
std::string text(const Json& o, const char* name) {
  const Json& v = member(o, name);
  if (!v.is_string()) throw Bad(std::string("\"") + name + "\" must be text");
  return v.get<std::string>();
}
glm::vec2 pair(const Json& v, const char* name) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw Bad(std::string("\"") + name + "\" must be [width, height]");
  return {v[0].get<float>(), v[1].get<float>()};
}
Insets insets(const Json& v) {
  if (!v.is_array() || v.size() != 4 ||
      !std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); }))
    throw Bad("\"insets\" must be [left, right, bottom, top]");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

Recording::Start readStart(const Json& s) {
  Recording::Start start;
  start.scene = text(s, "scene");
  start.buildIndex = integer(member(s, "buildIndex"), "\"buildIndex\"");
  start.seed = count(s, "seed");
  start.random = text(s, "random");
  const Json& c = member(s, "clock");
  start.clock.time = number(c, "time");
  start.clock.realTime = number(c, "realTime");
  start.clock.accumulator = number(c, "accumulator");
  start.clock.frame = count(c, "frame");
  start.clock.scale = static_cast<float>(number(c, "timeScale"));
  const Json& settings = member(s, "settings");
  if (!settings.is_object()) throw Bad("\"settings\" must be an object");
  for (const auto& [name, value] : settings.items()) {
    start.settings[name] = integer(value, "setting \"" + name + "\"");
  }
  start.quality = integer(member(s, "quality"), "\"quality\"");
  start.screen = pair(member(s, "screen"), "screen");
  if (s.contains("insets")) start.insets = insets(s["insets"]);
  start.adverts = member(s, "adverts");
  start.game = member(s, "game");
  if (!start.adverts.is_object() || !start.game.is_object())
    throw Bad("\"adverts\" and \"game\" must be objects");
  return start;
}

void readEvent(const Json& line, Recording& r) {
  const std::uint64_t frame = count(line, "f");
  if (frame <= r.start.clock.frame)
    throw Bad("frame " + std::to_string(frame) + " is before the start");
  Recording::Event e;
  e.frame = frame;
  if (line.contains("dt")) {
    e.kind = Recording::Kind::FrameTime;
    e.seconds = number(line, "dt");
    if (e.seconds < 0 || e.seconds > 1) throw Bad("\"dt\" must lie within 0..1 s");
  } else if (line.contains("hash")) {
    const std::string h = text(line, "hash");
    Recording::Hash hash{frame, integer(member(line, "t"), "\"t\""), 0};
    const auto res = std::from_chars(h.data(), h.data() + h.size(), hash.value, 16);
    if (h.size() != 16 || res.ec != std::errc() || res.ptr != h.data() + h.size())
      throw Bad("\"hash\" must be 16 hexadecimal digits");
    r.hashes.push_back(hash);
    return;
  } else if (line.contains("key")) {
    e.kind = Recording::Kind::Key;
    e.key = text(line, "key");
    const Json& down = member(line, "down");
    if (!down.is_boolean()) throw Bad("\"down\" must be true or false");
    e.down = down.get<bool>();
  } else if (line.contains("screen")) {
    e.kind = Recording::Kind::Screen;
    e.screen = pair(line["screen"], "screen");
  } else if (line.contains("insets")) {
    e.kind = Recording::Kind::Insets;
    e.insets = insets(line["insets"]);
  } else {
    e.kind = Recording::Kind::Pointer;
    bool found = false;
    for (Action a : {Action::Down, Action::Move, Action::Up}) {
      if (!line.contains(actionName(a))) continue;
      const Json& p = line[actionName(a)];
      if (!p.is_array() || p.size() != 3 || !p[1].is_number() || !p[2].is_number())
        throw Bad(std::string("\"") + actionName(a) + "\" must be [pointer, x, y]");
      e.action = a;
      e.pointer = {integer(p[0], "the pointer"), {p[1].get<float>(), p[2].get<float>()}};
      found = true;
      break;
    }
    if (!found) throw Bad("not an input this format knows");
  }
  r.events.push_back(std::move(e));
}

}  // namespace

std::uint64_t Recording::endFrame() const {
  if (end.is_object() && end.contains("frame") && end["frame"].is_number_unsigned())
    return end["frame"].get<std::uint64_t>();
  std::uint64_t last = start.clock.frame;
  if (!events.empty()) last = std::max(last, events.back().frame);
  if (!hashes.empty()) last = std::max(last, hashes.back().frame);
  return last;
}

std::string Recording::outcome() const {
  return end.is_object() ? end.value("outcome", std::string("unfinished")) : "unfinished";
}

int Recording::score() const {
  return end.is_object() && end.contains("score") && end["score"].is_number_integer()
             ? end["score"].get<int>()
             : 0;
}

std::string Recording::text() const {
  // Text is the game's own (scene and setting names); bad UTF-8 must not make dump() throw.
  const auto line = [](const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
  };
  std::string out = line({{"replay", kVersion}});
  out += line({{"start", startJson(start)}});
  // Events and hashes merge by frame; a frame's hash comes after its inputs.
  std::size_t h = 0;
  for (const Event& e : events) {
    while (h < hashes.size() && hashes[h].frame < e.frame) appendHashLine(out, hashes[h++]);
    if (!appendEventLine(out, e)) out += line(eventJson(e));
  }
  for (; h < hashes.size(); ++h) appendHashLine(out, hashes[h]);
  if (!end.is_null()) out += line({{"end", end}});
  return out;
}

bool Recording::write(const std::filesystem::path& file) const {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text();
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

RecordingRead parseRecording(const std::string& content, const std::string& name) {
  RecordingRead result;
  Recording r;
  std::istringstream in(content);
  std::string line;
  int number = 0;
  bool versioned = false;
  bool started = false;
  try {
    while (std::getline(in, line)) {
      ++number;
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      Json j;
      try {
        j = Json::parse(line);
      } catch (const Json::exception& e) {
        throw Bad(std::string("bad JSON (") + e.what() + ")");
      }
      if (!j.is_object()) throw Bad("a line must be a JSON object");
      if (!versioned) {
        if (!j.contains("replay")) throw Bad("not a replay (its first line names no version)");
        const Json& v = j["replay"];
        if (!v.is_number_integer() || v.get<std::int64_t>() < 1)
          throw Bad("\"replay\" must be a version number");
        if (v.get<std::int64_t>() != Recording::kVersion) {
          const bool newer = v.get<std::int64_t>() > Recording::kVersion;
          result.error = name + ": recorded by " + (newer ? "a newer" : "an older") +
                         " version of the game (replay format " + v.dump() +
                         "; this build plays format " + std::to_string(Recording::kVersion) + ")";
          return result;
        }
        versioned = true;
        continue;
      }
      if (j.contains("start")) {
        if (started) throw Bad("a second \"start\"");
        r.start = readStart(j["start"]);
        started = true;
      } else if (!started) {
        throw Bad("inputs before the \"start\" line");
      } else if (j.contains("end")) {
        if (!j["end"].is_object()) throw Bad("\"end\" must be an object");
        r.end = j["end"];
        if (r.end.contains("frame") && !r.end["frame"].is_number_unsigned())
          throw Bad("the end's \"frame\" must be a count");
      } else if (!r.end.is_null()) {
        throw Bad("lines after the \"end\"");
      } else {
        if (!r.events.empty() && count(j, "f") < r.events.back().frame)
          throw Bad("frames out of order");
        readEvent(j, r);
      }
    }
  } catch (const Bad& e) {
    result.error = name + ": line " + std::to_string(number) + ": " + e.what();
    return result;
  }
  if (!versioned) {
    result.error = name + ": empty, not a replay";
  } else if (!started) {
    result.error = name + ": damaged: no \"start\" line";
  } else {
    result.recording = std::move(r);
  }
  return result;
}

RecordingRead readRecording(const std::filesystem::path& file) {
  FileText read = readFileText(file);
  if (!read.text) return {std::nullopt, file.string() + ": " + read.error};
  return parseRecording(*read.text, file.string());
}

std::string hashText(std::uint64_t hash) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

}  // namespace bs
