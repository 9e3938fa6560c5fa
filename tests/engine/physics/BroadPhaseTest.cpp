#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/BroadPhase.h"

namespace bs::physics {
namespace {

template <int N>
struct Scene {
  std::vector<Aabb<N>> boxes;
  std::vector<Vec<N>> velocities;
  std::vector<bool> present;
};

template <int N>
std::vector<typename BroadPhase<N>::Pair> everyOverlap(const Scene<N>& scene) {
  std::vector<typename BroadPhase<N>::Pair> out;
  for (std::uint32_t a = 0; a < scene.boxes.size(); ++a) {
    for (std::uint32_t b = a + 1; b < scene.boxes.size(); ++b) {
      if (scene.present[a] && scene.present[b] && scene.boxes[a].overlaps(scene.boxes[b])) {
        out.emplace_back(a, b);
      }
    }
  }
  return out;
}

// Moves a crowd of boxes over many steps, taking some out and putting them back, resizing the
// whole crowd (which changes the cells) and mixing in boxes too big for the cells; the pairs
// found must be exactly the overlapping ones, each once.
template <int N>
void checkAgainstEveryPair(std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0, 1);
  Scene<N> scene;
  constexpr int kBoxes = 300;
  for (int i = 0; i < kBoxes; ++i) {
    Vec<N> lo, size, v;
    for (int k = 0; k < N; ++k) {
      lo[k] = unit(rng) * 30 - 15;
      size[k] = 0.2f + unit(rng) * 2;
      v[k] = unit(rng) - 0.5f;
    }
    if (i % 50 == 0) size *= 15.0f;  // a few that span many cells
    scene.boxes.push_back({lo, lo + size});
    scene.velocities.push_back(v);
    scene.present.push_back(true);
  }
  BroadPhase<N> broad;
  std::vector<typename BroadPhase<N>::Pair> found;
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(step);
    if (step == 60) {  // everything shrinks tenfold
      for (auto& b : scene.boxes) b = {b.min * 0.1f, b.min * 0.1f + (b.max - b.min) * 0.1f};
      for (auto& v : scene.velocities) v *= 0.1f;
    }
    for (std::uint32_t i = 0; i < kBoxes; ++i) {
      scene.boxes[i] = {scene.boxes[i].min + scene.velocities[i],
                        scene.boxes[i].max + scene.velocities[i]};
      if (rng() % 40 == 0) scene.present[i] = !scene.present[i];
      if (scene.present[i]) {
        broad.set(i, scene.boxes[i]);
      } else {
        broad.remove(i);
      }
    }
    found.clear();
    broad.findPairs(found);
    const std::set<typename BroadPhase<N>::Pair> unique(found.begin(), found.end());
    ASSERT_EQ(unique.size(), found.size()) << "a pair came twice";
    std::vector<typename BroadPhase<N>::Pair> sorted(unique.begin(), unique.end());
    ASSERT_EQ(sorted, everyOverlap(scene));
  }
}

TEST(BroadPhaseTest, FindsExactlyTheOverlappingPairs) {
  checkAgainstEveryPair<3>(1);
  checkAgainstEveryPair<3>(2);
  checkAgainstEveryPair<2>(3);
}

TEST(BroadPhaseTest, ColumnsFollowTheSizeAndSpreadOfTheBoxes) {
  BroadPhase<3> broad;
  std::vector<BroadPhase<3>::Pair> pairs;
  for (std::uint32_t i = 0; i < 10; ++i) {
    const glm::vec3 at(static_cast<float>(i) * 10, 0, 0);
    broad.set(i, {at, at + glm::vec3(1)});
  }
  broad.findPairs(pairs);
  const float small = broad.columnSize();
  EXPECT_GT(small, 0.5f);
  EXPECT_LT(small, 5.0f);
  EXPECT_EQ(broad.sweepAxis(), 0);  // spread along x
  for (std::uint32_t i = 0; i < 10; ++i) {
    const glm::vec3 at(0, static_cast<float>(i) * 1000, 0);
    broad.set(i, {at, at + glm::vec3(100)});
  }
  for (int i = 0; i < 64; ++i) broad.findPairs(pairs);
  EXPECT_GT(broad.columnSize(), small * 20);
  EXPECT_EQ(broad.sweepAxis(), 1);  // now along y
  EXPECT_TRUE(pairs.empty());
}

TEST(BroadPhaseTest, FarAndOddBoxesAreStillCompared) {
  // Beyond the grid's coordinate range, and a box with NaN, must not break anything.
  BroadPhase<3> broad;
  broad.set(0, {glm::vec3(1e9f), glm::vec3(1e9f + 1e3f)});
  broad.set(1, {glm::vec3(1e9f), glm::vec3(1e9f + 1e3f)});
  broad.set(2, {glm::vec3(0), glm::vec3(1)});
  broad.set(3, {glm::vec3(std::nanf("")), glm::vec3(std::nanf(""))});
  std::vector<BroadPhase<3>::Pair> pairs;
  broad.findPairs(pairs);
  EXPECT_EQ(pairs, (std::vector<BroadPhase<3>::Pair>{{0, 1}}));
  broad.remove(0);
  broad.remove(7);  // never added
  pairs.clear();
  broad.findPairs(pairs);
  EXPECT_TRUE(pairs.empty());
  EXPECT_EQ(broad.size(), 3u);
}

}  // namespace
}  // namespace bs::physics
