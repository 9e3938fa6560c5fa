#include "game/enemies/TableVector.h"

#include "engine/time/Random.h"

namespace bs::game {
namespace {
float resolve(const TableValue& v, Random& random) {
  return v.drawn ? random.range(v.a, v.b) : v.a;
}
}  // namespace

glm::vec3 resolve(const TableVector& v, Random& random) {
  // Separate statements: the draws must happen in this order.
  const float x = resolve(v.x, random);
  const float y = resolve(v.y, random);
  const float z = resolve(v.z, random);
  return {x, y, z};
}

}  // namespace bs::game
