// The shared random source: closed intervals, either bound order, repeatable by seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/time/Random.h"

using namespace bs;

namespace {

// Checks the bounds, spread and repeatability of random draws. Fixed seeds make a failing run fail
// the same way again. The bounds tests draw this many values from one source, while the seed tests
// compare whole sequences, first between separate sources and then between two worlds.
constexpr int kDraws = 20000;

TEST(RandomSource, RangeStaysWithinTheClosedInterval) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{29, 30}, {30, 29}, {-5, 5}, {5, -5}, {0, 1}, {-2.5f, -3.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range(" << c.a << ", " << c.b << ")");
    Random rnd(7);
    const float lo = std::min(c.a, c.b);
    const float hi = std::max(c.a, c.b);
    // Each extreme starts at the opposite bound, so draws must pull both across the interval.
    float seenLo = hi;
    float seenHi = lo;
    for (int i = 0; i < kDraws; ++i) {
      const float v = rnd.range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // Spread over the interval, not stuck at one end.
    EXPECT_LT(seenLo, lo + (hi - lo) * 0.01f);
    // For 29 to 30 the draws must reach below 29.01 and above 29.99; an even spread puts about 200
    // of the 20000 in each of those bands.
    EXPECT_GT(seenHi, hi - (hi - lo) * 0.01f);
  }
  Random rnd(7);
  EXPECT_EQ(rnd.range(4, 4), 4.0f);
}

TEST(RandomSource, ValueAndRangeIntStayInBounds) {
  Random rnd(11);
  std::set<int> faces;
  for (int i = 0; i < kDraws; ++i) {
    const float v = rnd.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // The upper bound is left out here, unlike in range: 1 to 7 gives the six faces of a die.
    const int face = rnd.rangeInt(1, 7);
    ASSERT_GE(face, 1);
    ASSERT_LT(face, 7);
    faces.insert(face);
  }
  EXPECT_EQ(faces, (std::set<int>{1, 2, 3, 4, 5, 6}));
  // An empty range gives its lower bound.
  EXPECT_EQ(rnd.rangeInt(3, 3), 3);
  // Reversed bounds are not swapped as range does; they count as empty.
  EXPECT_EQ(rnd.rangeInt(3, -2), 3);
}

std::vector<float> draws(Random& rnd, int n) {
  std::vector<float> out;
  // Alternates the two float calls, so a sequence matches only if both use the source alike.
  for (int i = 0; i < n; ++i) out.push_back(i % 2 ? rnd.value() : rnd.range(30, 29));
  return out;
}

TEST(RandomSource, SameSeedGivesTheSameSequence) {
  Random a(42);
  Random b(42);
  Random c(43);
  const std::vector<float> first = draws(a, 100);
  EXPECT_EQ(first, draws(b, 100));
  EXPECT_NE(first, draws(c, 100));
  // Still the starting seed after 100 draws, not the source's current state.
  EXPECT_EQ(a.seed(), 42u);

  // Reseeding starts the sequence over.
  a.reseed(42);
  EXPECT_EQ(draws(a, 100), first);

  // The world's source takes the seed from its options.
  TypeRegistry types;
  World w1(types, WorldOptions{{}, {}, 42});
  World w2(types, WorldOptions{{}, {}, 42});
  EXPECT_EQ(draws(w1.random(), 100), draws(w2.random(), 100));
  EXPECT_EQ(w1.random().seed(), 42u);
}

}  // namespace
