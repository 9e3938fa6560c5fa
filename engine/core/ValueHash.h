#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace bs {

class Object;

// A running 64-bit hash of values as they lie in memory, never formatted as text: what the state
// hash of a run is made of. Values go in as 64-bit words (a count, two floats, eight bytes of a
// text, a text's own word kept beside it), gathered in a block and folded into four lanes side by
// side, each word with one multiply, so the lanes' multiplies overlap rather than wait on one
// another; the lanes and the number of words are mixed together once when read. Equal values hash
// alike on every compiler and platform (all of which store numbers little-endian); every value is
// written so that a sequence of them cannot read as another (texts and byte runs begin with their
// length, a number that is not finite has a word no finite one has).
class ValueHash {
 public:
  void word(std::uint64_t w) {
    block_[count_++] = w;
    if (count_ == kBlock) fold();
  }
  // Its length, then eight bytes to a word, the last word filled out with zeros.
  void bytes(const void* data, std::size_t size) {
    word(size);
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      word(w);
    }
    if (size > 0) word(tail(p, size));
  }
  void text(std::string_view s) { bytes(s.data(), s.size()); }
  void boolean(bool b) { word(b ? 1 : 0); }
  void integer(std::int64_t v) { word(static_cast<std::uint64_t>(v)); }
  // A number that is not finite hashes as "none", as a dump shows it (null).
  void number(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    word((bits & kExponent64) == kExponent64 ? kNone64 : bits);
  }
  void number(float v) { word(floatWord(v)); }
  // `count` floats, two to a word (a vector, a rotation, a colour, a transform).
  void numbers(const float* v, std::size_t count) {
    for (; count >= 2; v += 2, count -= 2) word(floatWord(v[0]) | floatWord(v[1]) << 32);
    if (count > 0) word(floatWord(v[0]));
  }
  // An object by its path (names from the object up to its root) as one word, or none.
  void object(const Object* o);
  // A text as one word of its own (what objects keep of their names and tags).
  static std::uint64_t textWord(std::string_view s);
  // A JSON value by its kind and contents.
  void json(const nlohmann::json& v);

  std::uint64_t value() const;

 private:
  static constexpr std::size_t kBlock = 64;  // a multiple of the four lanes
  static constexpr std::uint64_t kExponent64 = 0x7FF0'0000'0000'0000ull;
  // The words a number that is not finite hashes as: a NaN's bits, which no finite number has.
  static constexpr std::uint64_t kNone64 = 0x7FF8'0000'0000'0001ull;
  static constexpr std::uint32_t kExponent32 = 0x7F80'0000u;
  static constexpr std::uint32_t kNone32 = 0x7FC0'0001u;

  static std::uint64_t floatWord(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof v);
    return (bits & kExponent32) == kExponent32 ? kNone32 : bits;
  }
  // The last 1 to 7 bytes of a run as a word, read in pieces of 4, 2 and 1 (a copy of a
  // length unknown until run time would go a byte at a time through memory).
  static std::uint64_t tail(const unsigned char* p, std::size_t size) {
    std::uint64_t w = 0;
    unsigned shift = 0;
    if (size & 4) {
      std::uint32_t four;
      std::memcpy(&four, p, 4);
      w = four;
      p += 4;
      shift = 32;
    }
    if (size & 2) {
      std::uint16_t two;
      std::memcpy(&two, p, 2);
      w |= std::uint64_t{two} << shift;
      p += 2;
      shift += 16;
    }
    if (size & 1) w |= std::uint64_t{*p} << shift;
    return w;
  }
  void fold();

  std::array<std::uint64_t, 4> lanes_{14695981039346656037ull, 0x9E3779B97F4A7C15ull,
                                      0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull};
  std::uint64_t folded_ = 0;  // words folded into the lanes so far
  // Words waiting in the block; of a type no word is, so that storing a word cannot change it
  // and the count can stay in a register.
  std::uint32_t count_ = 0;
  std::array<std::uint64_t, kBlock> block_;
};

}  // namespace bs
