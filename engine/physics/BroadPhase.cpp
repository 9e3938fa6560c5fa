#include "engine/physics/BroadPhase.h"

#include <algorithm>

namespace bs::physics {
namespace {
// Cell coordinates are packed 21 bits to an axis; farther cells share the border ones, which
// only costs time.
constexpr int kCoordLimit = (1 << 20) - 1;
// A box that would cover more cells than this is compared with every box instead.
constexpr int kMaxCellsPerBox = 256;
// Cells grow to about this many times the boxes' mean size.
constexpr float kCellsPerMeanSize = 2.0f;
// A listed box keeps this fraction of a cell around it.
constexpr float kMarginPerCell = 0.125f;

template <int N>
inline bool inside(const Aabb<N>& box, const Aabb<N>& outer) {
  bool in = true;
  for (int i = 0; i < N; ++i) in &= box.min[i] >= outer.min[i] && box.max[i] <= outer.max[i];
  return in;
}

template <int N>
std::uint64_t packCoord(const glm::vec<N, int, glm::defaultp>& c) {
  std::uint64_t key = 0;
  for (int i = 0; i < N; ++i) {
    key = (key << 21) | (static_cast<std::uint64_t>(c[i] + kCoordLimit + 1) & 0x1FFFFFu);
  }
  return key;
}

std::size_t hashKey(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

template <int N>
inline bool within(const glm::vec<N, int, glm::defaultp>& c, const glm::vec<N, int, glm::defaultp>& lo,
            const glm::vec<N, int, glm::defaultp>& hi) {
  for (int i = 0; i < N; ++i) {
    if (c[i] < lo[i] || c[i] > hi[i]) return false;
  }
  return true;
}

// Calls f(coord) for every cell from lo to hi inclusive.
template <int N, class F>
inline void forEachCell(const glm::vec<N, int, glm::defaultp>& lo,
                 const glm::vec<N, int, glm::defaultp>& hi, F&& f) {
  glm::vec<N, int, glm::defaultp> c = lo;
  for (;;) {
    f(c);
    int axis = 0;
    while (axis < N) {
      if (c[axis] < hi[axis]) {
        ++c[axis];
        break;
      }
      c[axis] = lo[axis];
      ++axis;
    }
    if (axis == N) return;
  }
}
}  // namespace

template <int N>
inline void BroadPhase<N>::cellsOf(const Aabb<N>& box, Coord& lo, Coord& hi) const {
  const float limit = static_cast<float>(kCoordLimit);
  auto cell = [&](float x) {
    float v = x * inverseCell_;
    // Clamped so that far boxes (and NaN) land on the border; compiles to min/max.
    v = v > -limit ? v : -limit;
    v = v < limit ? v : limit;
    // Rounded down without std::floor, a library call on the baseline instruction set.
    return static_cast<int>(static_cast<double>(v) + (limit + 1.0)) - (kCoordLimit + 1);
  };
  for (int i = 0; i < N; ++i) {
    lo[i] = cell(box.min[i]);
    hi[i] = cell(box.max[i]);
  }
}

template <int N>
void BroadPhase<N>::set(std::uint32_t id, const Aabb<N>& box) {
  if (id >= hot_.size()) {
    hot_.resize(id + 1);
    cold_.resize(id + 1);
  }
  Hot& hot = hot_[id];
  const Vec<N> sides = box.max - box.min;
  float extent = 0.0f;
  for (int i = 0; i < N; ++i) extent = sides[i] > extent ? sides[i] : extent;  // NaN: 0
  if (hot.live) {
    extentSum_ += extent - hot.extent;
  } else {
    hot.live = true;
    ++live_;
    extentSum_ += extent;
  }
  hot.extent = extent;
  hot.box = box;
  if (cellSize_ == 0.0f) return;                  // placed by the first search
  if (hot.listed && inside(box, hot.fat)) return;  // the usual case
  relist(id);
}

template <int N>
void BroadPhase<N>::remove(std::uint32_t id) {
  if (!contains(id)) return;
  unlist(id);
  Hot& hot = hot_[id];
  extentSum_ -= hot.extent;
  hot.live = false;
  --live_;
  if (live_ == 0) extentSum_ = 0.0;  // no drift carried into the next scene
}

template <int N>
void BroadPhase<N>::unlist(std::uint32_t id) {
  Cold& cold = cold_[id];
  for (std::uint32_t cell : cold.cells) leave(cell, id);
  cold.cells.clear();
  if (cold.large) {
    large_.erase(std::find(large_.begin(), large_.end(), id));
    cold.large = false;
  }
  hot_[id].listed = false;
}

template <int N>
void BroadPhase<N>::join(std::uint32_t cell, std::uint32_t id) {
  Cell& c = cells_[cell];
  if (c.members.empty()) --emptyCells_;
  c.members.push_back(id);
  if (c.members.size() == 2) {
    c.crowdedAt = static_cast<std::uint32_t>(crowded_.size());
    crowded_.push_back(cell);
  }
}

template <int N>
void BroadPhase<N>::leave(std::uint32_t cell, std::uint32_t id) {
  Cell& c = cells_[cell];
  auto& members = c.members;
  *std::find(members.begin(), members.end(), id) = members.back();
  members.pop_back();
  if (members.empty()) ++emptyCells_;
  if (members.size() == 1) {
    const std::uint32_t moved = crowded_.back();
    crowded_[c.crowdedAt] = moved;
    cells_[moved].crowdedAt = c.crowdedAt;
    crowded_.pop_back();
    c.crowdedAt = kNotCrowded;
  }
}

template <int N>
void BroadPhase<N>::relist(std::uint32_t id) {
  Hot& hot = hot_[id];
  Cold& cold = cold_[id];
  const Vec<N> margin(cellSize_ * kMarginPerCell);
  hot.fat = {hot.box.min - margin, hot.box.max + margin};
  Coord lo, hi;
  cellsOf(hot.fat, lo, hi);
  if (hot.listed && lo == hot.lo && hi == hot.hi) return;
  double count = 1.0;
  for (int i = 0; i < N; ++i) count *= static_cast<double>(hi[i]) - lo[i] + 1.0;
  if (count > kMaxCellsPerBox) {
    if (!cold.large) {
      unlist(id);
      cold.large = true;
      large_.push_back(id);
    }
  } else {
    if (cold.large) unlist(id);
    // Leave the cells that are no longer covered, join the newly covered ones.
    const bool hadCells = hot.listed;
    scratch_.clear();
    for (std::uint32_t cell : cold.cells) {
      if (within<N>(cells_[cell].coord, lo, hi)) {
        scratch_.push_back(cell);
      } else {
        leave(cell, id);
      }
    }
    forEachCell<N>(lo, hi, [&](const Coord& c) {
      if (hadCells && within<N>(c, hot.lo, hot.hi)) return;
      const std::uint32_t cell = cellAt(c);
      join(cell, id);
      scratch_.push_back(cell);
    });
    cold.cells.swap(scratch_);
  }
  hot.lo = lo;
  hot.hi = hi;
  hot.listed = true;
}

template <int N>
std::uint32_t BroadPhase<N>::cellAt(const Coord& c) {
  if ((cells_.size() + 1) * 2 > table_.size()) growTable();
  const std::uint64_t key = packCoord<N>(c);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hashKey(key, mask);; i = (i + 1) & mask) {
    TableSlot& slot = table_[i];
    if (slot.cell == 0) {
      cells_.push_back({c, {}, kNotCrowded});
      ++emptyCells_;  // the caller fills it at once
      slot.key = key;
      slot.cell = static_cast<std::uint32_t>(cells_.size());
      return slot.cell - 1;
    }
    if (slot.key == key) return slot.cell - 1;
  }
}

template <int N>
void BroadPhase<N>::growTable() {
  std::size_t size = std::max<std::size_t>(64, table_.size());
  while (size < (cells_.size() + 1) * 4) size *= 2;
  table_.assign(size, TableSlot{});
  const std::size_t mask = size - 1;
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    const std::uint64_t key = packCoord<N>(cells_[c].coord);
    std::size_t i = hashKey(key, mask);
    while (table_[i].cell != 0) i = (i + 1) & mask;
    table_[i] = {key, static_cast<std::uint32_t>(c + 1)};
  }
}

template <int N>
float BroadPhase<N>::wantedCellSize() const {
  const double mean = live_ ? extentSum_ / static_cast<double>(live_) : 0.0;
  return mean > 1e-4 ? static_cast<float>(mean) * kCellsPerMeanSize : 1.0f;
}

template <int N>
void BroadPhase<N>::rebuild(float cellSize) {
  cellSize_ = cellSize;
  inverseCell_ = 1.0f / cellSize;
  cells_.clear();
  table_.clear();
  crowded_.clear();
  large_.clear();
  emptyCells_ = 0;
  for (std::uint32_t id = 0; id < hot_.size(); ++id) {
    Hot& hot = hot_[id];
    cold_[id].cells.clear();
    cold_[id].large = false;
    hot.listed = false;
    if (hot.live) relist(id);
  }
}

template <int N>
void BroadPhase<N>::findPairs(std::vector<Pair>& out) {
  const float wanted = wantedCellSize();
  if (cellSize_ == 0.0f || cellSize_ < wanted * 0.5f || cellSize_ > wanted * 2.0f) {
    rebuild(wanted);
  } else if (emptyCells_ > 4096 && emptyCells_ > 8 * (cells_.size() - emptyCells_)) {
    // Moving boxes leave empty cells behind, kept for when boxes come back; drop them when
    // they far outnumber the occupied ones.
    rebuild(cellSize_);
  }

  for (std::uint32_t crowded : crowded_) {
    const Cell& cell = cells_[crowded];
    const auto& members = cell.members;
    const std::size_t n = members.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const std::uint32_t a = members[i];
      const Hot& ha = hot_[a];
      for (std::size_t j = i + 1; j < n; ++j) {
        const std::uint32_t b = members[j];
        const Hot& hb = hot_[b];
        // Boxes sharing several cells are reported from the first cell of their common range.
        if (glm::max(ha.lo, hb.lo) != cell.coord) continue;
        if (!ha.box.overlaps(hb.box)) continue;
        out.emplace_back(std::min(a, b), std::max(a, b));
      }
    }
  }

  for (std::uint32_t a : large_) {
    const Hot& ha = hot_[a];
    for (std::uint32_t b = 0; b < hot_.size(); ++b) {
      if (b == a || !hot_[b].live) continue;
      if (cold_[b].large && b < a) continue;  // that pair came from b's turn
      if (!ha.box.overlaps(hot_[b].box)) continue;
      out.emplace_back(std::min(a, b), std::max(a, b));
    }
  }
}

template class BroadPhase<2>;
template class BroadPhase<3>;

}  // namespace bs::physics
