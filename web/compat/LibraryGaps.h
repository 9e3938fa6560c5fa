// Included before every source of the browser build: what the C++20 library of Debian's
// Emscripten lacks and the engine uses, written as the standard says it.
#pragma once

#ifdef __cplusplus
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {

// The constraint drops this overload for types of unequal size or types that can't be copied
// bytewise, so a bad call fails at the call site.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  // The builtin also works in constant expressions, which a `memcpy` would not.
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif

// Floating-point <charconv>: to_chars gives the shortest text that reads back as the same value,
// in fixed or scientific notation, whichever is shorter (fixed on a tie); from_chars reads the
// general format.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(__cpp_lib_to_chars)
namespace broadside_gaps {

// Parses in T's own precision: reading a float through double would round twice and could land on
// a neighbouring value.
template <class T>
T parse(const char* text) {
  if constexpr (sizeof(T) == sizeof(float)) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// Tries ever more significant digits until the text reads back as `value`, then lays those digits
// out in both notations. Writes no terminating null; the returned pointer marks the end.
template <class T>
std::to_chars_result shortest(char* first, char* last, T value) {
  std::string out;
  if (std::isnan(value)) {
    out = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    out = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    // -0.0 compares equal to 0, so the sign has to come from the sign bit.
    out = std::signbit(value) ? "-0" : "0";
  } else {
    char sci[64];
    // 9 significant digits identify any float and 17 any double, so the last pass matches at the
    // latest.
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= maxDigits; ++digits) {
      // The precision counts digits after the point, hence `digits - 1`: 0.1f already matches on
      // the first pass as 1e-01.
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
      if (parse<T>(sci) == value) break;
    }
    // sci is [-]d[.ddd]e(+|-)XX: its digits and exponent give the fixed form.
    const char* p = sci;
    std::string sign;
    if (*p == '-') {
      sign = "-";
      ++p;
    }
    std::string mantissa;
    for (; *p != 'e'; ++p) {
      if (*p != '.') mantissa += *p;
    }
    const int exponent = std::atoi(p + 1);
    const int n = static_cast<int>(mantissa.size());
    std::string fixed;
    // With mantissa 15 and exponent 3, two zeros are appended: 1500. Exponent -3 gives 0.0015, and
    // mantissa 125 with exponent 1 is split into 12.5.
    if (exponent >= n - 1) {
      fixed = mantissa + std::string(static_cast<std::size_t>(exponent - (n - 1)), '0');
    } else if (exponent < 0) {
      fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else {
      fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              mantissa.substr(static_cast<std::size_t>(exponent + 1));
    }
    const std::string scientific = sign + std::string(sign.empty() ? sci : sci + 1);
    fixed = sign + fixed;
    // 10000 ties with 1e+04 at five characters and stays fixed; 100000 loses to 1e+05.
    out = fixed.size() <= scientific.size() ? fixed : scientific;
  }
  // Checked before copying, so a buffer that is too small is left untouched.
  if (static_cast<std::size_t>(last - first) < out.size())
    return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

// `strtod` needs a terminated string and the caller's range may have none, so at most 127
// characters are parsed from a local copy.
template <class T>
std::from_chars_result read(const char* first, const char* last, T& value) {
  char text[128];
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(last - first), sizeof text - 1);
  std::memcpy(text, first, n);
  text[n] = 0;
  char* end = nullptr;
  const double d = std::strtod(text, &end);
  // Nothing was converted, as with an empty range; `value` keeps its old contents.
  if (end == text) return {first, std::errc::invalid_argument};
  value =
      sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text, nullptr)) : static_cast<T>(d);
  // The length consumed in the copy is carried over to the caller's range.
  return {first + (end - text), std::errc()};
}

}  // namespace broadside_gaps

namespace std {

inline to_chars_result to_chars(char* first, char* last, float value) {
  return broadside_gaps::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return broadside_gaps::shortest(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return broadside_gaps::read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return broadside_gaps::read(first, last, value);
}

}  // namespace std
#endif

// The range algorithms the engine uses (this library has none yet).
#include <algorithm>
#include <functional>
#include <iterator>

#if !defined(__cpp_lib_ranges)
namespace std::ranges {

// A function object rather than a function template, so argument-dependent lookup can't add other
// overloads to the call. Without a match it returns the range's end.
struct broadside_find_fn {
  template <class Range, class T>
  auto operator()(Range&& range, const T& value) const {
    return std::find(std::begin(range), std::end(range), value);
  }
};
inline constexpr broadside_find_fn find{};

// Orders elements by their projected keys, and equal keys keep their order. `std::invoke` lets the
// projection be a member pointer as well as a callable.
struct broadside_stable_sort_fn {
  template <class Range, class Compare = std::less<>, class Projection = std::identity>
  auto operator()(Range&& range, Compare compare = {}, Projection projection = {}) const {
    std::stable_sort(std::begin(range), std::end(range), [&](const auto& a, const auto& b) {
      return std::invoke(compare, std::invoke(projection, a), std::invoke(projection, b));
    });
    return std::end(range);
  }
};
inline constexpr broadside_stable_sort_fn stable_sort{};

}  // namespace std::ranges
#endif
#endif
