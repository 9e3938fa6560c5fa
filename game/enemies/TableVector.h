#pragma once

#include <glm/vec3.hpp>

namespace bs {
class Random;
}

namespace bs::game {

// One coordinate of a spawn point or a velocity in a variant table: a fixed number, or a
// uniform draw from the closed interval between `a` and `b`, passed to the random source in that
// order (so rnd(30, 29) still yields 29 to 30).
struct TableValue {
  float a = 0;
  float b = 0;
  bool drawn = false;
};

constexpr TableValue fixed(float v) { return {v, v, false}; }
constexpr TableValue rnd(float a, float b) { return {a, b, true}; }

struct TableVector {
  TableValue x, y, z;
};

// The vector for one copy: its drawn coordinates come from `random` in the order X, Y, Z.
glm::vec3 resolve(const TableVector& v, Random& random);

}  // namespace bs::game
