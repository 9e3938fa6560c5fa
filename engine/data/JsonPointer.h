#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bs {

// JSON pointers ("/objects/0/components"), as load errors name the place of a value: the data
// files' readers and their compiler write them alike.
inline void appendPointerPart(std::string& out, std::string_view key) {
  for (char ch : key) {
    if (ch == '~') {
      out += "~0";
    } else if (ch == '/') {
      out += "~1";
    } else {
      out += ch;
    }
  }
}

inline std::string pointerPart(std::string_view key) {
  std::string out;
  appendPointerPart(out, key);
  return out;
}

inline std::string at(const std::string& path, std::string_view key) {
  return path + "/" + pointerPart(key);
}
inline std::string at(const std::string& path, std::size_t index) {
  return path + "/" + std::to_string(index);
}

}  // namespace bs
