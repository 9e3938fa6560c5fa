#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace bs::physics {
namespace {
// Column coordinates are clamped to this; farther boxes share the border columns, which only
// costs time.
constexpr int kCoordLimit = (1 << 20) - 1;
// A box that would cover more columns than this is compared with every box instead.
constexpr int kMaxColumnsPerBox = 64;
// Columns are about this many times the boxes' mean size wide.
constexpr float kColumnsPerMeanSize = 4.0f;
// A listed box keeps this fraction of a column around it.
constexpr float kMarginPerColumn = 0.04f;
// Every this many searches the column size and the sweep axis are checked against the sizes
// and the spread of the boxes.
constexpr unsigned kSurveyPeriod = 32;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A component by run-time index; glm's operator[] switches on the index.
template <int N>
inline float& at(Vec<N>& v, int i) {
  return glm::value_ptr(v)[i];
}
template <int N>
inline float at(const Vec<N>& v, int i) {
  return glm::value_ptr(v)[i];
}

template <std::size_t M>
std::uint64_t packCoord(const std::array<int, M>& c) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < M; ++i) key = (key << 32) | static_cast<std::uint32_t>(c[i]);
  return key;
}

std::size_t hashKey(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// Calls f(coord) for every column from lo to hi inclusive.
template <std::size_t M, class F>
inline void forEachColumn(const std::array<int, M>& lo, const std::array<int, M>& hi, F&& f) {
  std::array<int, M> c = lo;
  for (;;) {
    f(c);
    std::size_t axis = 0;
    while (axis < M) {
      if (c[axis] < hi[axis]) {
        ++c[axis];
        break;
      }
      c[axis] = lo[axis];
      ++axis;
    }
    if (axis == M) return;
  }
}

}  // namespace

template <int N>
inline typename BroadPhase<N>::Coord BroadPhase<N>::columnOf(const Vec<N>& p) const {
  const float limit = static_cast<float>(kCoordLimit);
  Coord c;
  for (int k = 0; k < M; ++k) {
    float v = at<N>(p, gridAxes_[k]) * inverseColumn_;
    // Clamped so that far boxes (and NaN) land on the border; compiles to min/max.
    v = v > -limit ? v : -limit;
    v = v < limit ? v : limit;
    // Rounded down without std::floor, a library call on the baseline instruction set.
    c[k] = static_cast<int>(static_cast<double>(v) + (limit + 1.0)) - (kCoordLimit + 1);
  }
  return c;
}

template <int N>
void BroadPhase<N>::grow(std::uint32_t id) {
  count_ = std::size_t{id} + 1;
  records_.resize(count_);
  hot_.resize(count_);
  cold_.resize(count_);
}

template <int N>
void BroadPhase<N>::place(std::uint32_t id) {
  Aabb<N>& box = records_[id].box;
  float sum = 0.0f;
  for (int i = 0; i < N; ++i) sum += box.min[i] + box.max[i];
  if (!(sum == sum)) box = {Vec<N>(kNowhere), Vec<N>(-kNowhere)};  // NaN: meets nothing
  Cold& cold = cold_[id];
  if (!cold.live) {
    cold.live = true;
    ++live_;
  }
  if (columnSize_ == 0.0f) return;  // listed by the first search
  relist(id);
}

template <int N>
void BroadPhase<N>::remove(std::uint32_t id) {
  if (!contains(id)) return;
  unlist(id);
  cold_[id].live = false;
  --live_;
}

template <int N>
void BroadPhase<N>::unlist(std::uint32_t id) {
  records_[id].stamp = 0;  // its column entries are void
  Cold& cold = cold_[id];
  if (cold.large) {
    large_.erase(std::find(large_.begin(), large_.end(), id));
    cold.large = false;
  }
  cold.listed = false;
  hot_[id] = Hot{};
}

template <int N>
void BroadPhase<N>::relist(std::uint32_t id) {
  Record& record = records_[id];
  Hot& hot = hot_[id];
  Cold& cold = cold_[id];
  const Vec<N> margin(columnSize_ * kMarginPerColumn);
  Aabb<N> fat{record.box.min - margin, record.box.max + margin};
  at<N>(fat.min, axis_) = -kInfinity;  // moving along the sweep axis never relists
  at<N>(fat.max, axis_) = kInfinity;
  const Coord lo = columnOf(fat.min);
  Coord hi = columnOf(fat.max);
  for (int k = 0; k < M; ++k) hi[k] = std::max(hi[k], lo[k]);  // an emptied (NaN) box: one column
  const auto listFat = [&] {
    hot.fatMin = lanes::load<N>(fat.min);
    hot.fatMax = lanes::load<N>(fat.max);
  };
  if (cold.listed && lo == record.lo && hi == record.hi) return listFat();

  double count = 1.0;
  for (int k = 0; k < M; ++k) count *= static_cast<double>(hi[k]) - lo[k] + 1.0;
  if (count > kMaxColumnsPerBox) {
    if (!cold.large) {
      unlist(id);
      cold.large = true;
      large_.push_back(id);
    }
  } else {
    if (cold.large) unlist(id);
    // A new stamp voids every entry it had, which each column drops at its next sweep; it is
    // listed anew in every column of its range. (Rare: a box changes columns every few dozen
    // steps; checking at every sweep whether each entry's box is still in its column would
    // cost far more.)
    if (++cold.lastStamp == 0) cold.lastStamp = 1;
    record.stamp = cold.lastStamp;
    const Entry entry{at<N>(record.box.min, axis_), at<N>(record.box.max, axis_), id, record.stamp};
    forEachColumn<M>(lo, hi, [&](const Coord& c) { columns_[columnAt(c)].added.push_back(entry); });
  }
  record.lo = lo;
  record.hi = hi;
  cold.listed = true;
  listFat();
}

template <int N>
std::uint32_t BroadPhase<N>::columnAt(const Coord& c) {
  if ((columns_.size() + 1) * 2 > table_.size()) growTable();
  const std::uint64_t key = packCoord<M>(c);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hashKey(key, mask);; i = (i + 1) & mask) {
    TableSlot& slot = table_[i];
    if (slot.column == 0) {
      columns_.push_back({c, {}, {}});
      slot.key = key;
      slot.column = static_cast<std::uint32_t>(columns_.size());
      return slot.column - 1;
    }
    if (slot.key == key) return slot.column - 1;
  }
}

template <int N>
void BroadPhase<N>::growTable() {
  std::size_t size = std::max<std::size_t>(64, table_.size());
  while (size < (columns_.size() + 1) * 4) size *= 2;
  table_.assign(size, TableSlot{});
  const std::size_t mask = size - 1;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const std::uint64_t key = packCoord<M>(columns_[c].coord);
    std::size_t i = hashKey(key, mask);
    while (table_[i].column != 0) i = (i + 1) & mask;
    table_[i] = {key, static_cast<std::uint32_t>(c + 1)};
  }
}

template <int N>
typename BroadPhase<N>::Survey BroadPhase<N>::survey() const {
  Vec<N> lo(kInfinity);
  Vec<N> hi(-kInfinity);
  double sizes = 0.0;
  for (std::uint32_t id = 0; id < cold_.size(); ++id) {
    if (!cold_[id].live) continue;
    const Aabb<N>& box = records_[id].box;
    if (box.min[0] > box.max[0]) continue;  // a NaN box, put nowhere
    const Vec<N> centre = (box.min + box.max) * 0.5f;
    lo = glm::min(lo, centre);
    hi = glm::max(hi, centre);
    float largest = 0.0f;
    for (int i = 0; i < N; ++i) largest = std::max(largest, box.max[i] - box.min[i]);
    sizes += largest;
  }
  const double mean = live_ ? sizes / static_cast<double>(live_) : 0.0;
  const Vec<N> spread = hi - lo;
  int widest = 0;
  for (int i = 1; i < N; ++i) {
    if (spread[i] > spread[widest]) widest = i;
  }
  // Only a clearly wider axis is worth relisting everything.
  if (columnSize_ != 0.0f && !(spread[widest] > at<N>(spread, axis_) * 1.25f)) widest = axis_;
  return {mean > 1e-4 ? static_cast<float>(mean) * kColumnsPerMeanSize : 1.0f, widest};
}

template <int N>
void BroadPhase<N>::rebuild(float columnSize, int axis) {
  columnSize_ = columnSize;
  inverseColumn_ = 1.0f / columnSize;
  axis_ = axis;
  for (int i = 0, k = 0; i < N; ++i) {
    if (i != axis) gridAxes_[k++] = i;
  }
  columns_.clear();
  table_.clear();
  large_.clear();
  emptyColumns_ = 0;
  for (std::uint32_t id = 0; id < hot_.size(); ++id) {
    records_[id].stamp = 0;
    cold_[id].large = false;
    cold_[id].listed = false;
    hot_[id] = Hot{};
    if (cold_[id].live) relist(id);
  }
}

template <int N>
void BroadPhase<N>::searchColumn(Column& column, std::vector<Pair>& out) {
  // Read through locals: the entries' stores could otherwise alias the members, which would be
  // read again for every entry.
  const Record* records = records_.data();
  const int axis = axis_;
  const Coord coord = column.coord;
  Entry* entries = column.entries.data();
  const std::size_t count = column.entries.size();
  // Refresh the ends, drop the entries of boxes that left the column, and restore the order
  // (nearly kept since the last step: insertion sort) in one pass.
  // The records are read in the column's order, not theirs: fetched a few entries ahead.
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < std::min(count, kAhead); ++k) {
    __builtin_prefetch(&records[entries[k].id]);
  }
  std::size_t n = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (k + kAhead < count) __builtin_prefetch(&records[entries[k + kAhead].id]);
    const Entry old = entries[k];
    const Record& r = records[old.id];
    if (old.stamp != r.stamp) continue;
    const Entry e{at<N>(r.box.min, axis), at<N>(r.box.max, axis), old.id, old.stamp};
    std::size_t j = n++;
    if (j > 0 && entries[j - 1].min > e.min) {  // out of order: moved back to its place
      do {
        entries[j] = entries[j - 1];
        --j;
      } while (j > 0 && entries[j - 1].min > e.min);
    }
    entries[j] = e;
  }
  if (!column.added.empty()) n = mergeAdded(column, n);
  // Two entries past the end that no box reaches (comparisons with NaN fail), so the sweep
  // below needs no bounds checks; dropped after it.
  column.entries.resize(n + 2);
  entries = column.entries.data();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  entries[n] = entries[n + 1] = Entry{nan, nan, 0, 0};

  // Which entries reach which along the sweep axis, then which of those boxes meet. Mostly an
  // entry reaches none or just the next, in no pattern a branch could follow: both passes
  // count their finds instead of branching on them. The list has room for an entry each; the
  // rare longer reaches make more as they go.
  if (reached_.size() < n) reached_.resize(n);
  std::size_t found = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float reach = entries[i].max;
    reached_[found] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)};
    found += entries[i + 1].min <= reach;
    if (entries[i + 2].min <= reach) {  // the rare longer reach
      for (std::size_t j = i + 2; entries[j].min <= reach; ++j) {
        if (reached_.size() < found + n) reached_.resize(found + n);
        reached_[found++] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)};
      }
    }
  }
  const std::array<int, M> grid = gridAxes_;
  std::size_t size = out.size();
  out.resize(size + found);
  for (std::size_t k = 0; k < found; ++k) {
    const std::uint32_t a = entries[reached_[k].first].id;
    const std::uint32_t b = entries[reached_[k].second].id;
    const Record& ra = records[a];
    const Record& rb = records[b];
    bool meet = true;
    for (int m = 0; m < M; ++m) {
      const int g = grid[m];
      meet &= at<N>(ra.box.min, g) <= at<N>(rb.box.max, g);
      meet &= at<N>(rb.box.min, g) <= at<N>(ra.box.max, g);
    }
    // Boxes sharing several columns are reported from the first column of their common range:
    // the larger of their first columns is this one (compared without a branch).
    for (int m = 0; m < M; ++m) {
      const int c = coord[m];
      meet &= std::max(ra.lo[m], rb.lo[m]) == c;
    }
    // In order, without a branch: (a < b) comes out of no pattern either.
    const std::uint32_t low = b ^ ((a ^ b) & (0u - std::uint32_t{a < b}));
    out[size] = {low, a ^ b ^ low};
    size += meet;
  }
  out.resize(size);
  column.entries.resize(n);
}

template <int N>
std::size_t BroadPhase<N>::mergeAdded(Column& column, std::size_t n) {
  // Their ends as of now (a box may have moved since it was listed); those voided since by a
  // newer listing are dropped.
  const Record* records = records_.data();
  const int axis = axis_;
  std::size_t kept = 0;
  for (const Entry& a : column.added) {
    const Record& r = records[a.id];
    if (a.stamp != r.stamp) continue;
    column.added[kept++] = {at<N>(r.box.min, axis), at<N>(r.box.max, axis), a.id, a.stamp};
  }
  column.added.resize(kept);
  const auto byMin = [](const Entry& x, const Entry& y) { return x.min < y.min; };
  std::sort(column.added.begin(), column.added.end(), byMin);
  // From the back, so that the merge needs no room but the added entries'.
  column.entries.resize(n + kept);
  Entry* entries = column.entries.data();
  std::size_t i = n, j = kept, to = n + kept;
  while (j > 0) {
    if (i > 0 && byMin(column.added[j - 1], entries[i - 1])) {
      entries[--to] = entries[--i];
    } else {
      entries[--to] = column.added[--j];
    }
  }
  column.added.clear();
  return n + kept;
}

template <int N>
void BroadPhase<N>::findPairs(std::vector<Pair>& out) {
  bool rebuilt = false;
  if (columnSize_ == 0.0f || searches_ % kSurveyPeriod == 0) {
    const Survey fit = survey();
    const bool sizeFits =
        columnSize_ >= fit.columnSize * 0.5f && columnSize_ <= fit.columnSize * 2.0f;
    if (columnSize_ == 0.0f || !sizeFits || fit.axis != axis_) {
      rebuild(sizeFits ? columnSize_ : fit.columnSize, fit.axis);
      rebuilt = true;
    }
  }
  if (!rebuilt && emptyColumns_ > 4096 && emptyColumns_ > 8 * (columns_.size() - emptyColumns_)) {
    // Boxes that moved away leave empty columns behind, kept for when boxes come back; drop
    // them when they far outnumber the occupied ones.
    rebuild(columnSize_, axis_);
  }

  emptyColumns_ = 0;
  for (Column& column : columns_) {
    if (!column.entries.empty() || !column.added.empty()) searchColumn(column, out);
    emptyColumns_ += column.entries.empty();
  }
  ++searches_;

  for (std::uint32_t a : large_) {
    const Aabb<N>& boxA = records_[a].box;
    for (std::uint32_t b = 0; b < hot_.size(); ++b) {
      if (b == a || !cold_[b].live) continue;
      if (cold_[b].large && b < a) continue;  // that pair came from b's turn
      if (!boxA.overlaps(records_[b].box)) continue;
      out.emplace_back(std::min(a, b), std::max(a, b));
    }
  }
}

template class BroadPhase<2>;
template class BroadPhase<3>;

}  // namespace bs::physics
