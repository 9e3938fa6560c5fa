#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Shapes.h"

namespace bs::physics {

// Finds the pairs of boxes that overlap, among boxes that move a little from step to step.
//
// A uniform grid: each box is listed in the cells it covers, and only boxes that share a cell
// are compared (on their exact bounds). A box is listed with a margin, so that while it moves
// within the margin a step only checks that it is still inside. The cell size follows the boxes' mean size (about twice it), so a cell holds a
// handful of boxes whatever the scale of the scene. A box is relisted only when the range of
// cells it covers changes, which for steady motion is every few steps, and only the cells that
// hold two boxes or more are searched; so a step costs about one pass over the boxes. Boxes that would cover too many
// cells are kept aside and compared with every other box.
template <int N>
class BroadPhase {
 public:
  using Pair = std::pair<std::uint32_t, std::uint32_t>;

  // Adds box `id` or moves it. Ids are small integers chosen by the caller (slot indices).
  void set(std::uint32_t id, const Aabb<N>& box);
  void remove(std::uint32_t id);
  bool contains(std::uint32_t id) const { return id < hot_.size() && hot_[id].live; }
  std::size_t size() const { return live_; }

  // Appends each pair of overlapping boxes once, as (lower id, higher id).
  void findPairs(std::vector<Pair>& out);

  float cellSize() const { return cellSize_; }

 private:
  using Coord = glm::vec<N, int, glm::defaultp>;
  // What every step reads and writes: kept small and together.
  struct Hot {
    Aabb<N> box;
    Aabb<N> fat;  // the box with a margin, as listed: while the box stays inside, no relisting
    Coord lo{0};  // the cells the fat box covers, while listed
    Coord hi{0};
    float extent = 0.0f;  // largest side, for the mean size
    bool live = false;
    bool listed = false;  // in the cells it covers, or in large_
  };
  // Only read when a box changes cells.
  struct Cold {
    std::vector<std::uint32_t> cells;  // indices into cells_
    bool large = false;                // covers too many cells: kept in large_ instead
  };
  struct Cell {
    Coord coord{0};
    std::vector<std::uint32_t> members;
    std::uint32_t crowdedAt = kNotCrowded;  // index in crowded_ while it holds two or more
  };
  static constexpr std::uint32_t kNotCrowded = ~std::uint32_t{0};
  struct TableSlot {
    std::uint64_t key = 0;
    std::uint32_t cell = 0;  // index into cells_ + 1; 0 is empty
  };

  void cellsOf(const Aabb<N>& box, Coord& lo, Coord& hi) const;
  void relist(std::uint32_t id);  // lists the box anew with its margin
  void unlist(std::uint32_t id);
  void join(std::uint32_t cell, std::uint32_t id);
  void leave(std::uint32_t cell, std::uint32_t id);
  std::uint32_t cellAt(const Coord& c);  // finds or adds
  void growTable();
  void rebuild(float cellSize);
  float wantedCellSize() const;

  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::vector<Cell> cells_;
  std::vector<TableSlot> table_;
  std::vector<std::uint32_t> crowded_;  // cells with two boxes or more: where pairs are
  std::vector<std::uint32_t> large_;
  std::vector<std::uint32_t> scratch_;
  std::size_t live_ = 0;
  std::size_t emptyCells_ = 0;
  double extentSum_ = 0.0;
  float cellSize_ = 0.0f;  // 0 until the first search
  float inverseCell_ = 0.0f;
};

}  // namespace bs::physics
