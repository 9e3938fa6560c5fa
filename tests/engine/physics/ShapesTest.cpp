/*
 * Checks the overlap and sweep functions in two and three dimensions, first on hand-placed pairs
 * with known answers, then on random ones against slower reference methods. Turned boxes are
 * compared with corner and edge clipping, sweeps with dense sampling of the same motion. Fixed
 * seeds let a failing case number be found again, and the count of positive answers shows that
 * both outcomes were exercised.
 */
#include <gtest/gtest.h>

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "engine/physics/Shapes.h"

namespace bs::physics {
namespace {

using Shape3 = Shape<3>;
using Shape2 = Shape<2>;

// The default turn is the identity, as glm takes w first. Turning unit vectors keeps them unit
// length and perpendicular, which the projections in the reference tests below rely on.
Shape3 box3(const glm::vec3& center, const glm::vec3& half, const glm::quat& turn = {1, 0, 0, 0}) {
  return Shape3::box(
      center, {turn * glm::vec3(1, 0, 0), turn * glm::vec3(0, 1, 0), turn * glm::vec3(0, 0, 1)},
      half);
}

// The second axis is the first turned a quarter left, so the pair stays perpendicular at any
// angle.
Shape2 box2(const glm::vec2& center, const glm::vec2& half, float degrees = 0) {
  const float a = glm::radians(degrees);
  const glm::vec2 x(std::cos(a), std::sin(a));
  return Shape2::box(center, {x, glm::vec2(-x.y, x.x)}, half);
}

glm::quat turn(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The close cases are picked to defeat cruder tests. The sphere off the corner is only 0.5 away on
// each axis but 0.87 from the corner itself, more than its radius of 0.8. The box turned by 45
// degrees reaches 1.41 along x, so from 2.3 it comes to 0.89, inside the other's face at 1.
TEST(ShapesTest, Overlaps) {
  const struct {
    const char* name;
    Shape3 a, b;
    bool overlap;
  } cases[] = {
      {"spheres apart", Shape3::ball({0, 0, 0}, 1), Shape3::ball({2.1f, 0, 0}, 1), false},
      {"spheres touching", Shape3::ball({0, 0, 0}, 1), Shape3::ball({2, 0, 0}, 1), true},
      {"sphere off a box corner", box3({0, 0, 0}, glm::vec3(1)),
       Shape3::ball({1.5f, 1.5f, 1.5f}, 0.8f), false},
      {"sphere on a box face", box3({0, 0, 0}, glm::vec3(1)), Shape3::ball({1.7f, 0.9f, 0}, 0.8f),
       true},
      {"sphere by a turned box", box3({0, 0, 0}, {2, 0.1f, 0.1f}, turn(45, {0, 0, 1})),
       Shape3::ball({1.2f, 1.2f, 0}, 0.1f), true},
      {"boxes side by side", box3({0, 0, 0}, glm::vec3(1)), box3({2.01f, 0, 0}, glm::vec3(1)),
       false},
      {"turned box reaching over", box3({0, 0, 0}, glm::vec3(1)),
       box3({2.3f, 0, 0}, glm::vec3(1), turn(45, {0, 0, 1})), true},
      {"crossed bars, one above the other", box3({0, 0, 0}, {3, 0.2f, 0.2f}, turn(45, {0, 1, 0})),
       box3({0, 0.45f, 0}, {3, 0.2f, 0.2f}, turn(-45, {0, 1, 0})), false},
      {"crossed bars, resting on each other", box3({0, 0, 0}, {3, 0.2f, 0.2f}, turn(45, {0, 1, 0})),
       box3({0, 0.35f, 0}, {3, 0.2f, 0.2f}, turn(-45, {0, 1, 0})), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(overlaps(c.b, c.a), c.overlap);
    // Checked one way only: shapes that meet must have meeting bounds, but bounds may meet when
    // the shapes do not.
    if (c.overlap) {
      EXPECT_TRUE(bounds(c.a).overlaps(bounds(c.b)));
    }
  }
}

// The circles apart are 2.12 from each other against radii summing to 2, although each axis shows
// only 1.5. The turned box reaches 1.41, so it meets the face at 1 from 2.3 but not from 2.5.
TEST(ShapesTest, OverlapsInThePlane) {
  const struct {
    const char* name;
    Shape2 a, b;
    bool overlap;
  } cases[] = {
      {"circles", Shape2::ball({0, 0}, 1), Shape2::ball({1.9f, 0}, 1), true},
      {"circles apart", Shape2::ball({0, 0}, 1), Shape2::ball({1.5f, 1.5f}, 1), false},
      {"circle off a corner", box2({0, 0}, {1, 1}), Shape2::ball({1.5f, 1.5f}, 0.6f), false},
      {"circle by a turned box", box2({0, 0}, {1, 1}, 45), Shape2::ball({1.5f, 0}, 0.2f), true},
      {"turned boxes", box2({0, 0}, {1, 1}), box2({2.3f, 0}, {1, 1}, 45), true},
      {"boxes apart", box2({0, 0}, {1, 1}), box2({2.5f, 0}, {1, 1}, 45), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(overlaps(c.b, c.a), c.overlap);
  }
}

// A box against the reference test that knows nothing of separating axes: two boxes meet if a
// corner of one lies in the other or an edge of one passes through the other.
bool insideBox(const Shape3& box, const glm::vec3& p) {
  // The projection on a unit axis is the distance from the centre along it. A point exactly on a
  // face counts as inside.
  for (int i = 0; i < 3; ++i) {
    if (std::abs(glm::dot(p - box.center, box.axes[i])) > box.half[i]) return false;
  }
  return true;
}
// Clips the segment p + t(q - p), with t from 0 to 1, against the pair of faces on each axis. What
// remains in [lo, hi] is the part inside the box, so a segment wholly inside also counts as
// crossing.
bool segmentCrossesBox(const Shape3& box, const glm::vec3& p, const glm::vec3& q) {
  float lo = 0, hi = 1;
  for (int i = 0; i < 3; ++i) {
    const float s = glm::dot(p - box.center, box.axes[i]);
    const float d = glm::dot(q - p, box.axes[i]);
    // A segment parallel to these faces is either outside them for good or not limited by them;
    // dividing by d would give nothing usable.
    if (std::abs(d) < 1e-9f) {
      if (std::abs(s) > box.half[i]) return false;
      continue;
    }
    float t0 = (-box.half[i] - s) / d, t1 = (box.half[i] - s) / d;
    // When the segment runs against the axis, it meets the far face first.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}
std::array<glm::vec3, 8> corners(const Shape3& b) {
  std::array<glm::vec3, 8> out;
  for (int k = 0; k < 8; ++k) {
    out[k] = b.center;
    // Bit i of k picks the side along axis i: corner 5, binary 101, is plus on axes 0 and 2 and
    // minus on axis 1.
    for (int i = 0; i < 3; ++i) out[k] += b.axes[i] * b.half[i] * ((k >> i) & 1 ? 1.0f : -1.0f);
  }
  return out;
}
bool boxesMeetByClipping(const Shape3& a, const Shape3& b) {
  // Both orders are needed, since a small box inside a large one has corners in it while the large
  // one's corners and edges stay outside.
  for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
    const auto c = corners(x);
    for (const auto& p : c) {
      if (insideBox(y, p)) return true;
    }
    for (int k = 0; k < 8; ++k) {
      for (int i = 0; i < 3; ++i) {
        // Corners one bit apart share an edge. Setting a bit that is already set gives k back, so
        // each of the 12 edges is tried once.
        const int m = k | (1 << i);
        if (m != k && segmentCrossesBox(y, c[k], c[m])) return true;
      }
    }
  }
  return false;
}

TEST(ShapesTest, TurnedBoxesAgreeWithClipping) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::uniform_real_distribution<float> size(0.05f, 1.5f);
  auto randomTurn = [&] {
    return glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
  };
  int meetings = 0;
  for (int i = 0; i < 4000; ++i) {
    // One box can stay at the origin because only the relative placement matters.
    const Shape3 a = box3({0, 0, 0}, {size(rng), size(rng), size(rng)}, randomTurn());
    const Shape3 b = box3(glm::vec3(unit(rng), unit(rng), unit(rng)) * 2.5f,
                          {size(rng), size(rng), size(rng)}, randomTurn());
    const bool expected = boxesMeetByClipping(a, b);
    meetings += expected;
    ASSERT_EQ(overlaps(a, b), expected) << "case " << i;
  }
  EXPECT_GT(meetings, 400);  // both answers well represented
  EXPECT_LT(meetings, 3600);
}

// Sampling the motion finely: shapes shrunk by a margin that meet at a sample must be found by
// the sweep, and a sweep hit must show at a sample once the shapes are grown by the margin.
template <int N>
Shape<N> grown(const Shape<N>& s, float by) {
  if (s.kind == Shape<N>::Kind::Ball)
    return Shape<N>::ball(s.center, std::max(0.0f, s.radius + by));
  // Clamped so that shrinking a thin shape cannot give it a negative extent.
  return Shape<N>::box(s.center, s.axes, glm::max(s.half + by, Vec<N>(0.0f)));
}
template <int N>
bool sampledMeet(const Shape<N>& fixed, Shape<N> moving, const Vec<N>& displacement) {
  constexpr int kSamples = 4000;
  // The moving shape is given at the end of its motion, so the samples start a full displacement
  // behind it and the last one lands on its own position.
  const Vec<N> end = moving.center;
  for (int i = 0; i <= kSamples; ++i) {
    moving.center = end - displacement * (1.0f - static_cast<float>(i) / kSamples);
    if (overlaps(fixed, moving)) return true;
  }
  return false;
}

template <int N>
void checkSweeps(std::mt19937& rng, int count) {
  std::uniform_real_distribution<float> unit(-1, 1);
  std::uniform_real_distribution<float> size(0.05f, 1.0f);
  auto randomShape = [&](const Vec<N>& center) {
    if (rng() % 2) return Shape<N>::ball(center, size(rng));
    std::array<Vec<N>, N> axes;
    if constexpr (N == 3) {
      const glm::quat q = glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
      axes = {q * glm::vec3(1, 0, 0), q * glm::vec3(0, 1, 0), q * glm::vec3(0, 0, 1)};
    } else {
      // A little more than half a turn either way, so every direction can occur.
      const float a = unit(rng) * 3.2f;
      axes = {glm::vec2(std::cos(a), std::sin(a)), glm::vec2(-std::sin(a), std::cos(a))};
    }
    Vec<N> half;
    for (int i = 0; i < N; ++i) half[i] = size(rng);
    return Shape<N>::box(center, axes, half);
  };
  auto randomPoint = [&](float scale) {
    Vec<N> p;
    for (int i = 0; i < N; ++i) p[i] = unit(rng) * scale;
    return p;
  };
  // Larger than the gap between samples: the longest motion, 5 on each of three axes, is about
  // 8.7, or 0.002 per step.
  constexpr float kMargin = 0.01f;
  int hits = 0;
  for (int i = 0; i < count; ++i) {
    const Shape<N> fixed = randomShape(Vec<N>(0.0f));
    const Shape<N> moving = randomShape(randomPoint(3.0f));
    const Vec<N> displacement = randomPoint(5.0f);
    const bool swept = sweptOverlaps(fixed, moving, displacement);
    hits += swept;
    // The sweep is held to account from both sides, and a pair that only grazes within the margin
    // may go either way.
    if (sampledMeet(grown(fixed, -kMargin), grown(moving, -kMargin), displacement)) {
      ASSERT_TRUE(swept) << "missed, case " << i;
    }
    if (swept) {
      ASSERT_TRUE(sampledMeet(grown(fixed, kMargin), grown(moving, kMargin), displacement))
          << "false hit, case " << i;
    }
  }
  // For 1500 cases this asks for more than 150 hits and fewer than 1350.
  EXPECT_GT(hits, count / 10);
  EXPECT_LT(hits, count * 9 / 10);
}

TEST(ShapesTest, SweepsFindEveryMeetingAndNoOther) {
  std::mt19937 rng(11);
  checkSweeps<3>(rng, 1500);
  checkSweeps<2>(rng, 1500);
}

}  // namespace
}  // namespace bs::physics
