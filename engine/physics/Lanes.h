#pragma once

// Small vectors of four floats in one register (GCC and Clang vector extensions: SSE on x86,
// plain code where the target has no vector unit), for the step's per-volume arithmetic on
// positions and bounds. Lanes beyond a vector's N hold 0.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/physics/Shapes.h"

namespace bs::physics::lanes {

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

// Lane by lane: going through memory as one wider read or write than the vector's would stall
// the processor's store forwarding.
template <int N>
[[gnu::always_inline]] inline F4 load(const Vec<N>& v) {
  if constexpr (N == 3) {
    return F4{v.x, v.y, v.z, 0.0f};
  } else {
    return F4{v.x, v.y, 0.0f, 0.0f};
  }
}

template <int N>
[[gnu::always_inline]] inline void store(Vec<N>& v, F4 lanes) {
  static_assert(sizeof(Vec<N>) == N * sizeof(float));
  std::memcpy(&v, &lanes, sizeof(Vec<N>));
}

[[gnu::always_inline]] inline F4 nan() {
  const float n = __builtin_nanf("");
  return F4{n, n, n, n};
}

[[gnu::always_inline]] inline I4 bits(F4 v) { return reinterpret_cast<I4>(v); }
[[gnu::always_inline]] inline F4 floats(I4 v) { return reinterpret_cast<F4>(v); }

// Whether `mask` (comparison results, -1 or 0 per lane) is set in each of the first N lanes.
template <int N>
[[gnu::always_inline]] inline bool all(I4 mask) {
#if defined(__SSE__)
  constexpr int kLanes = (1 << N) - 1;
  return (__builtin_ia32_movmskps(floats(mask)) & kLanes) == kLanes;
#else
  bool out = true;
  for (int i = 0; i < N; ++i) out &= mask[i] != 0;
  return out;
#endif
}

// Whether the 16 bytes of `a` and `b` are the same to the bit, in one comparison.
template <class T>
[[gnu::always_inline]] inline bool sameBits16(const T& a, const T& b) {
  static_assert(sizeof(T) == 16 && std::is_trivially_copyable_v<T>);
  I4 x, y;
  std::memcpy(&x, &a, 16);
  std::memcpy(&y, &b, 16);
  return all<4>(x == y);
}

// v where v ≥ 0 (or NaN), else 0; and v where v ≤ 0 (or NaN), else 0: glm::max(v, 0) and
// glm::min(v, 0) to the bit (the sign of a zero kept), without a branch.
[[gnu::always_inline]] inline F4 forwardPart(F4 v) {
  const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  return floats(bits(v) & ~(v < zero));
}
[[gnu::always_inline]] inline F4 backwardPart(F4 v) {
  const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  return floats(bits(v) & ~(zero < v));
}

}  // namespace bs::physics::lanes
