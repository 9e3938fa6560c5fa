#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/data/JsonPointer.h"

namespace bs {

// Builds the document in one pass, and on the way refuses what nlohmann's own parser lets
// through or reports badly: nesting past kMaxJsonDepth, a key given twice in one object (the
// later would silently win), and a number out of range (an error without a place). Given an
// order, it also notes the order in which every "components" object lists its keys (the
// document's objects keep their keys sorted).
class CheckedSax {
 public:
  CheckedSax(Json& result, const std::string& file, ComponentOrder* order)
      : root_(result), file_(file), order_(order) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(Json::number_integer_t v) { return put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v); }
  bool string(Json::string_t& v) { return put(std::move(v)); }
  bool binary(Json::binary_t& v) { return put(std::move(v)); }
  bool start_object(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(true); }
  bool end_array() { return close(); }
  bool key(Json::string_t& k) {
    Level& level = levels_.back();
    // try_emplace leaves the key as it is when it is there already.
    auto [it, added] = level.value->get_ref<Json::object_t&>().try_emplace(std::move(k));
    if (!added) throw LoadError(file_, where(), "bad JSON: the key \"" + k + "\" is given twice");
    level.key = &it->first;
    element_ = &it->second;
    if (level.listed) level.listed->push_back(it->first);
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    if (e.id == 406) throw LoadError(file_, where(true), std::string("bad JSON: ") + e.what());
    throw LoadError(file_, "", std::string("bad JSON: ") + e.what());
  }

 private:
  struct Level {
    Json* value = nullptr;                       // the array or object being read
    std::size_t count = 0;                       // values seen in an array
    const std::string* key = nullptr;            // the last key of an object
    std::vector<std::string>* listed = nullptr;  // where a "components" object's keys go
    bool inListed = false;                       // inside a "components" object already noted
  };

  // Places a value: the document itself, the next element of an array, or the value of the
  // object's last key.
  template <class V>
  Json* put(V&& v) {
    if (levels_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Level& level = levels_.back();
    if (level.value->is_array()) {
      ++level.count;
      auto& array = level.value->get_ref<Json::array_t&>();
      array.emplace_back(std::forward<V>(v));
      return &array.back();
    }
    *element_ = Json(std::forward<V>(v));
    return element_;
  }
  bool open(bool array) {
    if (levels_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      if (!levels_.empty() && levels_.back().value->is_array()) ++levels_.back().count;
      throw LoadError(file_, where(),
                      "bad JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    Level level;
    if (!levels_.empty()) {
      const Level& parent = levels_.back();
      level.inListed = parent.inListed || parent.listed;
      if (order_ && !array && !level.inListed && !parent.value->is_array() && parent.key &&
          *parent.key == "components") {
        level.listed = &(*order_)[where()];
      }
    }
    level.value = put(array ? Json::value_t::array : Json::value_t::object);
    levels_.push_back(level);
    return true;
  }
  bool close() {
    levels_.pop_back();
    return true;
  }
  // The JSON path of the value being read; `next` when that value has not started yet (the
  // lexer failed on it).
  std::string where(bool next = false) const {
    std::string path;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      const bool innermost = i + 1 == levels_.size();
      if (l.value->is_array()) {
        path = at(path, next && innermost ? l.count : (l.count == 0 ? 0 : l.count - 1));
      } else {
        path = at(path, l.key ? std::string_view(*l.key) : std::string_view());
      }
    }
    return path;
  }

  Json& root_;
  const std::string& file_;
  ComponentOrder* order_;  // may be null
  std::vector<Level> levels_;
  Json* element_ = nullptr;  // where an object's next value goes
};

}  // namespace bs
