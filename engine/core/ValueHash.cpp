#include "engine/core/ValueHash.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace bs {

namespace {
// The word a number that is not finite hashes as: a NaN's bits, which no finite number has.
constexpr std::uint64_t kNone = 0x7FF8'0000'0000'0001ull;
}  // namespace

void ValueHash::bytes(const void* data, std::size_t size) {
  word(size);
  const auto* p = static_cast<const unsigned char*>(data);
  for (; size >= 8; p += 8, size -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    word(w);
  }
  if (size > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, size);
    word(w);
  }
}

void ValueHash::number(double v) {
  if (!std::isfinite(v)) {
    word(kNone);
    return;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof v);
  word(bits);
}

std::uint64_t ValueHash::value() const {
  // The words' last bits reach only the high bits of the running value: mixed down once.
  std::uint64_t x = value_;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

void ValueHash::object(const Object* o) {
  for (; o; o = o->parent()) {
    word(1);
    text(o->name());
  }
  word(0);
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
      for (const auto& [key, e] : v.items()) {
        text(key);
        json(e);
      }
      break;
  }
}

}  // namespace bs
