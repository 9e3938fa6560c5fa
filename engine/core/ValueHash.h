#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace bs {

class Object;

// A running 64-bit FNV-1a hash of values as they lie in memory, never formatted as text: what
// the state hash of a run is made of. Equal values hash alike on every compiler and platform
// (all of which store numbers little-endian); every value is written so that a sequence of them
// cannot read as another (texts end, counts come first).
class ValueHash {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= p[i];
      value_ *= 1099511628211ull;
    }
  }
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    bytes("", 1);
  }
  void boolean(bool b) { byte(b ? 1 : 0); }
  void integer(std::int64_t v) { bytes(&v, sizeof v); }
  // A number that is not finite hashes as "none", as a dump shows it (null).
  void number(double v);
  void number(float v) { number(static_cast<double>(v)); }
  // An object by its path (names from the object up to its root), or none.
  void object(const Object* o);
  // A JSON value by its kind and contents.
  void json(const nlohmann::json& v);

  std::uint64_t value() const { return value_; }

 private:
  void byte(unsigned char b) { bytes(&b, 1); }

  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace bs
