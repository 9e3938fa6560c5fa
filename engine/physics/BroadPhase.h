#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Lanes.h"
#include "engine/physics/Shapes.h"

namespace bs::physics {

// Finds the pairs of boxes that overlap, among boxes that move a little from step to step.
//
// Sort and sweep in columns: the axis along which the boxes spread most is the sweep axis;
// the other axes are cut into a grid of columns (strips in 2D) about three mean box sizes wide.
// Each box is listed in the columns it covers; each column keeps its boxes sorted along the
// sweep axis, so that a sweep compares a box only with those it overlaps along that axis, in
// its own columns. From one step to the next the order barely changes, so the insertion sort
// that restores it costs about one pass. A box is listed with a margin, so that moving within
// its margin across the columns only needs a check, and moving along the sweep axis never
// relists it. A box that changes columns is not searched for in the old ones: a new stamp voids
// all its entries, which each column drops at its next sweep, and it is listed anew: put aside
// in each new column, and merged into its order by the column's next sweep, in the pass that
// restores the order (an insert into the sorted entries would move half a column). Boxes that
// would cover too many columns are kept aside and compared with every box. A step costs about one
// pass over the boxes, whatever the scale of the scene.
template <int N>
class BroadPhase {
 public:
  using Pair = std::pair<std::uint32_t, std::uint32_t>;

  // Adds box `id` or moves it. Ids are small integers chosen by the caller (slot indices).
  void set(std::uint32_t id, const Aabb<N>& box) {
    set(id, lanes::load<N>(box.min), lanes::load<N>(box.max));
  }
  // The same with the box's corners in vector lanes. Inline: called for every box at every
  // step, so the box goes over in registers.
  [[gnu::always_inline]] void set(std::uint32_t id, lanes::F4 min, lanes::F4 max) {
    if (id >= count_) grow(id);
    const Hot& hot = hot_[id];
    // Checked on the given box, not on the copy just stored: reading that back would wait on
    // the stores. Comparisons with NaN fail, so a box with NaN, or one not listed, takes the
    // slow way.
    const bool inside = lanes::all<N>((min >= hot.fatMin) & (max <= hot.fatMax));
    Aabb<N>& stored = records_[id].box;
    lanes::store<N>(stored.min, min);
    lanes::store<N>(stored.max, max);
    if (!inside) place(id);
  }
  void remove(std::uint32_t id);
  bool contains(std::uint32_t id) const { return id < cold_.size() && cold_[id].live; }
  std::size_t size() const { return live_; }

  // Appends each pair of overlapping boxes once, as (lower id, higher id).
  void findPairs(std::vector<Pair>& out);

  float columnSize() const { return columnSize_; }
  int sweepAxis() const { return axis_; }

 private:
  static constexpr int M = N - 1;  // the axes cut into columns
  static constexpr float kNowhere = 1e30f;
  using Coord = std::array<int, M>;
  // What the sweeps read of a box.
  struct Record {
    Aabb<N> box;
    Coord lo{};  // the columns it is listed in
    Coord hi{};
    std::uint32_t stamp = 0;  // of its live column entries; 0: none
    std::uint32_t pad = 0;    // to 48 bytes in 3D: fewer records straddle two cache lines
  };
  // What every step reads besides the box: the box with a margin, as listed; while the box
  // stays inside, no relisting. NaN while the box is not listed, so that nothing is inside.
  struct Hot {
    lanes::F4 fatMin = lanes::nan();
    lanes::F4 fatMax = lanes::nan();
  };
  // Only read when a box changes columns.
  struct Cold {
    std::uint32_t lastStamp = 0;
    bool live = false;
    bool listed = false;  // in the columns of lo..hi, or in large_
    bool large = false;   // covers too many columns: kept in large_ instead
  };
  struct Entry {
    float min, max;  // the box's ends on the sweep axis, as of the last search
    std::uint32_t id;
    std::uint32_t stamp;  // void unless it matches the box's
  };
  struct Column {
    Coord coord{};
    std::vector<Entry> entries;  // sorted along the sweep axis at each search
    std::vector<Entry> added;    // listed since the last search, in no order: merged in by it
  };
  struct TableSlot {
    std::uint64_t key = 0;
    std::uint32_t column = 0;  // index into columns_ + 1; 0 is empty
  };

  void grow(std::uint32_t id);
  // The box as stored may be new, hold NaN or have left its margin.
  void place(std::uint32_t id);
  Coord columnOf(const Vec<N>& p) const;
  void relist(std::uint32_t id);  // lists the box anew with its margin
  void unlist(std::uint32_t id);
  std::uint32_t columnAt(const Coord& c);  // finds or adds
  void growTable();
  void rebuild(float columnSize, int axis);
  void searchColumn(Column& column, std::vector<Pair>& out);
  // Sorts the column's added entries and merges them into its sorted ones (`n` of them).
  std::size_t mergeAdded(Column& column, std::size_t n);
  // The column size and sweep axis that fit the boxes now.
  struct Survey {
    float columnSize;
    int axis;
  };
  Survey survey() const;

  std::vector<Record> records_;  // apart, so that the sweeps' lookups stay in cache
  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::vector<Column> columns_;
  std::vector<TableSlot> table_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> reached_;  // a column's entries, by index
  std::vector<std::uint32_t> large_;
  std::size_t count_ = 0;  // of the ids the arrays hold
  std::size_t live_ = 0;
  std::size_t emptyColumns_ = 0;  // as of the last search
  float columnSize_ = 0.0f;       // 0 until the first search
  float inverseColumn_ = 0.0f;
  int axis_ = N - 1;               // the sweep axis
  std::array<int, M> gridAxes_{};  // the others
  unsigned searches_ = 0;
};

}  // namespace bs::physics
