#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bs::test {

// A range as the game's tables give one: from a to b in either order; a == b for a fixed value.
struct Bounds {
  double a, b;
};

// Expects `v` inside the range (exactly the value, for a fixed one).
inline void expectWithin(float v, Bounds b, const std::string& what) {
  if (b.a == b.b) {
    EXPECT_EQ(v, static_cast<float>(b.a)) << what;
  } else {
    EXPECT_GE(v, static_cast<float>(std::min(b.a, b.b))) << what;
    EXPECT_LE(v, static_cast<float>(std::max(b.a, b.b))) << what;
  }
}

}  // namespace bs::test
