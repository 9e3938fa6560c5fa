#include "engine/data/QuickReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bs {

namespace {

// Reads JSON text into a CheckedSax, sending the events nlohmann's parser would send, for text
// made only of what that parser surely reads in the same way: plain ASCII strings with simple
// escapes, numbers its lexer would give the same value, comments and whitespace. Anything else,
// and every syntax error, it gives up on (Unsure), and the text is read again from its start by
// nlohmann's parser, so that what bad JSON is told is always what that parser tells.
class QuickReader {
 public:
  struct Unsure {};

  QuickReader(std::string_view text, CheckedSax& sax)
      : p_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

  void read() {
    std::vector<bool> arrays;  // the open containers, innermost last: array or object
    space();
    for (;;) {
      value(arrays);
      // After a value: a separator, or the end of its container (and perhaps more).
      for (;;) {
        space();
        if (arrays.empty()) {
          if (p_ != end_) unsure();
          return;
        }
        const char c = peek();
        if (c == ',') {
          ++p_;
          space();
          if (!arrays.back()) member();
          break;
        }
        if (c != (arrays.back() ? ']' : '}')) unsure();
        ++p_;
        if (arrays.back()) {
          sax_.end_array();
        } else {
          sax_.end_object();
        }
        arrays.pop_back();
      }
    }
  }

 private:
  [[noreturn]] static void unsure() { throw Unsure{}; }
  char peek() const { return p_ < end_ ? *p_ : '\0'; }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // A value, or the opening of a container and what comes before its first value.
  void value(std::vector<bool>& arrays) {
    for (;;) {
      const char c = peek();
      if (c == '{' || c == '[') {
        const bool array = c == '[';
        ++p_;
        if (array) {
          sax_.start_array(static_cast<std::size_t>(-1));
        } else {
          sax_.start_object(static_cast<std::size_t>(-1));
        }
        space();
        if (peek() == (array ? ']' : '}')) {
          ++p_;
          if (array) {
            sax_.end_array();
          } else {
            sax_.end_object();
          }
          return;
        }
        arrays.push_back(array);
        if (!array) member();
        continue;
      }
      if (c == '"') {
        std::string v = string();
        sax_.string(v);
      } else if (c == 't') {
        literal("true");
        sax_.boolean(true);
      } else if (c == 'f') {
        literal("false");
        sax_.boolean(false);
      } else if (c == 'n') {
        literal("null");
        sax_.null();
      } else if (c == '-' || digit(c)) {
        number();
      } else {
        unsure();
      }
      return;
    }
  }

  // A key and its colon, up to the member's value.
  void member() {
    if (peek() != '"') unsure();
    std::string key = string();
    sax_.key(key);
    space();
    if (peek() != ':') unsure();
    ++p_;
    space();
  }

  void literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word) {
      unsure();
    }
    p_ += word.size();
  }

  std::string string() {
    ++p_;  // the opening quote
    std::string out;
    const char* run = p_;
    for (;;) {
      if (p_ >= end_) unsure();
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return out;
      }
      if (c == '\\') {
        out.append(run, p_);
        if (++p_ >= end_) unsure();
        switch (*p_) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          default:
            unsure();  // \u and anything else
        }
        run = ++p_;
        continue;
      }
      if (c < 0x20 || c >= 0x7F) unsure();
      ++p_;
    }
  }

  void number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (peek() == '0') {
      ++p_;
    } else if (digit(peek())) {
      while (digit(peek())) ++p_;
    } else {
      unsure();
    }
    bool integer = true;
    if (peek() == '.') {
      ++p_;
      if (!digit(peek())) unsure();
      while (digit(peek())) ++p_;
      integer = false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++p_;
      if (peek() == '+' || peek() == '-') ++p_;
      if (!digit(peek())) unsure();
      while (digit(peek())) ++p_;
      integer = false;
    }
    // The same value as nlohmann's lexer gives (which converts with strtoull, strtoll and
    // strtod, each exact as from_chars is); a number out of its kind's range is left to it (it
    // makes a float of a long integer, and refuses a float past a double).
    std::from_chars_result made{};
    if (integer && negative) {
      std::int64_t v = 0;
      made = std::from_chars(start, p_, v);
      if (made.ec == std::errc() && made.ptr == p_) {
        sax_.number_integer(v);
        return;
      }
    } else if (integer) {
      std::uint64_t v = 0;
      made = std::from_chars(start, p_, v);
      if (made.ec == std::errc() && made.ptr == p_) {
        sax_.number_unsigned(v);
        return;
      }
    } else {
      double v = 0;
      made = std::from_chars(start, p_, v);
      static const Json::string_t kUnused;
      if (made.ec == std::errc() && made.ptr == p_ && std::isfinite(v)) {
        sax_.number_float(v, kUnused);
        return;
      }
    }
    unsure();
  }

  // Whitespace and comments.
  void space() {
    for (;;) {
      while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
      if (peek() != '/') return;
      if (end_ - p_ < 2) unsure();
      if (p_[1] == '/') {
        for (p_ += 2; p_ < end_ && *p_ != '\n' && *p_ != '\r'; ++p_) {
          if (!commentByte(*p_)) unsure();
        }
      } else if (p_[1] == '*') {
        for (p_ += 2;; ++p_) {
          if (end_ - p_ < 2) unsure();
          if (p_[0] == '*' && p_[1] == '/') break;
          if (!commentByte(*p_) && *p_ != '\n' && *p_ != '\r') unsure();
        }
        p_ += 2;
      } else {
        unsure();
      }
    }
  }
  static bool commentByte(char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

  const char* p_;
  const char* end_;
  CheckedSax& sax_;
};

}  // namespace

bool readQuickly(std::string_view text, CheckedSax& sax) {
  try {
    QuickReader(text, sax).read();
    return true;
  } catch (const QuickReader::Unsure&) {
    return false;
  }
}

}  // namespace bs
