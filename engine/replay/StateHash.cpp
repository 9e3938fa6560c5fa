#include "engine/replay/StateHash.h"

#include <cstring>

#include "engine/core/World.h"
#include "engine/core/Reflection.h"

namespace bs {
namespace {

// FNV-1a, 64 bits: small, and the same on every compiler and platform.
struct Fnv {
  std::uint64_t value = 14695981039346656037ull;
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value ^= p[i];
      value *= 1099511628211ull;
    }
  }
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    bytes("", 1);
  }
  template <class T>
  void plain(T v) {
    bytes(&v, sizeof v);
  }
};

}  // namespace

std::uint64_t stateHash(const World& world, std::string_view extra) {
  Fnv h;
  h.plain(world.time().timeScale());
  h.plain(world.time().time());
  h.text(extra);
  world.visit([&](Object& o) {
    if (o.keptAcrossLoads()) return false;
    h.text(o.name());
    h.text(o.tag());
    h.plain(o.activeSelf());
    const glm::vec3 p = o.position();
    h.plain(p.x);
    h.plain(p.y);
    h.plain(p.z);
    for (const auto& c : o.components()) {
      if (!c->type()) continue;
      h.text(c->type()->name());
      for (const FieldInfo& f : c->type()->fields()) h.text(f.get(*c).dump());
    }
    return false;
  });
  return h.value;
}

}  // namespace bs
