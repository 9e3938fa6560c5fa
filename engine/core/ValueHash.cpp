/*
 * Turns values into 64-bit words and reduces the words to one hash. Words gather in a block; a
 * full block is folded into the four lanes, and value() folds whatever is left before joining
 * them. Objects, texts and JSON trees are broken down into words first, so the result depends on
 * the order of the calls as well as on the values.
 */
#include "engine/core/ValueHash.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace bs {

namespace {
constexpr std::uint64_t kMultiplier = 0x517CC1B727220A95ull;
std::uint64_t mixIn(std::uint64_t lane, std::uint64_t w) {
  // A multiply carries changes only upwards, so the rotation first brings the top five bits back
  // to the bottom.
  return ((lane << 5 | lane >> 59) ^ w) * kMultiplier;
}
std::uint64_t finish(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

void ValueHash::fold() {
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  std::uint32_t i = 0;
  for (; i + 4 <= count_; i += 4) {
    a = mixIn(a, block_[i]);
    b = mixIn(b, block_[i + 1]);
    c = mixIn(c, block_[i + 2]);
    d = mixIn(d, block_[i + 3]);
  }
  lanes_ = {a, b, c, d};
  // A full block leaves nothing here; only value() folds a partial one. With 6 words, the loop
  // above takes 0 to 3, and words 4 and 5 go to lanes 0 and 1.
  for (std::size_t lane = 0; i < count_; ++i, ++lane) lanes_[lane] = mixIn(lanes_[lane], block_[i]);
  folded_ += count_;
  count_ = 0;
}

std::uint64_t ValueHash::value() const {
  // Folding a copy leaves the running hash as it was, so more values can be added after a read.
  ValueHash rest = *this;
  rest.fold();
  // The lanes' last words reach only their high bits: each is mixed down before they are joined.
  std::uint64_t x = rest.folded_;
  for (std::uint64_t lane : rest.lanes_) x = mixIn(x, finish(lane));
  return finish(x);
}

void ValueHash::object(const Object* o) {
  if (!o) {
    word(0);
    return;
  }
  std::uint64_t path = 0;
  for (; o; o = o->parent()) path = mixIn(path, o->nameWord());
  word(finish(path) | 1);  // never the word of no object
}

std::uint64_t ValueHash::textWord(std::string_view s) {
  // The length goes in first because the tail is padded with zeros: "a" and "a" followed by a zero
  // byte would otherwise give the same word.
  std::uint64_t x = mixIn(14695981039346656037ull, s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t size = s.size();
  for (; size >= 8; p += 8, size -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    x = mixIn(x, w);
  }
  if (size > 0) x = mixIn(x, tail(p, size));
  return finish(x);
}

void ValueHash::json(const nlohmann::json& v) {
  using Type = nlohmann::json::value_t;
  word(static_cast<std::uint64_t>(v.type()));
  switch (v.type()) {
    case Type::null:
    case Type::discarded:
      break;
    case Type::boolean:
      boolean(v.get<bool>());
      break;
    case Type::number_integer:
    case Type::number_unsigned:
      // Unsigned values above the signed range keep their bit pattern; the kind word written above
      // tells them from negative numbers.
      integer(v.get<std::int64_t>());
      break;
    case Type::number_float:
      number(v.get<double>());
      break;
    case Type::string:
      text(v.get_ref<const std::string&>());
      break;
    case Type::binary:
      bytes(v.get_binary().data(), v.get_binary().size());
      break;
    case Type::array:
      integer(static_cast<std::int64_t>(v.size()));
      for (const auto& e : v) json(e);
      break;
    case Type::object:
      integer(static_cast<std::int64_t>(v.size()));
      // The default JSON object keeps its keys sorted, so the order of insertion does not change
      // the hash.
      for (const auto& [key, e] : v.items()) {
        text(key);
        json(e);
      }
      break;
  }
}

}  // namespace bs
