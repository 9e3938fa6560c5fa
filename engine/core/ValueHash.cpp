#include "engine/core/ValueHash.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace bs {

namespace {
constexpr std::uint64_t kPrime = 1099511628211ull;  // as ValueHash::bytes multiplies
}  // namespace

void ValueHash::number(double v) {
  if (!std::isfinite(v)) {
    byte(0);
    return;
  }
  // byte(1) and bytes(&v, sizeof v), with the running value kept out of memory: written
  // through a byte pointer, which may alias it, it would be stored and read back at every byte
  // (most of a state hash is numbers).
  unsigned char in[sizeof v];
  std::memcpy(in, &v, sizeof v);
  std::uint64_t h = value_;
  h ^= 1u;
  h *= kPrime;
  for (unsigned char b : in) {
    h ^= b;
    h *= kPrime;
  }
  value_ = h;
}

void ValueHash::object(const Object* o) {
  for (; o; o = o->parent()) {
    byte(1);
    text(o->name());
  }
  byte(0);
}

void ValueHash::json(const nlohmann::json& v) {
  using Type = nlohmann::json::value_t;
  byte(static_cast<unsigned char>(v.type()));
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
      integer(static_cast<std::int64_t>(v.get_binary().size()));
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
