#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace bs {

class Object;

// A running 64-bit hash of values as they lie in memory, never formatted as text: what the state
// hash of a run is made of. It takes a 64-bit word at a time (a number, a count, eight bytes of
// a text), each folded in with one multiply, and mixes the whole once when read. Equal values
// hash alike on every compiler and platform (all of which store numbers little-endian); every
// value is written so that a sequence of them cannot read as another (texts and byte runs
// begin with their length, a number that is not finite has a word no finite one has).
class ValueHash {
 public:
  void word(std::uint64_t w) {
    value_ = ((value_ << 5 | value_ >> 59) ^ w) * 0x517CC1B727220A95ull;
  }
  // Its length, then eight bytes to a word, the last word filled out with zeros.
  void bytes(const void* data, std::size_t size);
  void text(std::string_view s) { bytes(s.data(), s.size()); }
  void boolean(bool b) { word(b ? 1 : 0); }
  void integer(std::int64_t v) { word(static_cast<std::uint64_t>(v)); }
  // A number that is not finite hashes as "none", as a dump shows it (null).
  void number(double v);
  void number(float v) { number(static_cast<double>(v)); }
  // An object by its path (names from the object up to its root), or none.
  void object(const Object* o);
  // A JSON value by its kind and contents.
  void json(const nlohmann::json& v);

  std::uint64_t value() const;

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace bs
