#pragma once

// Reading broadside-sim's state dumps in tests.
#include <nlohmann/json.hpp>
#include <string>

namespace bs::test {

// The object at that path in a dump, or null.
inline const nlohmann::json* findObject(const nlohmann::json& dump, const std::string& path) {
  for (const nlohmann::json& o : dump["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

// A reflected field of a component of the object at that path; null when the object is gone.
inline nlohmann::json field(const nlohmann::json& dump, const std::string& path,
                            const std::string& type, const std::string& name) {
  const nlohmann::json* o = findObject(dump, path);
  return o ? o->at("components").at(type).at(name) : nlohmann::json();
}

// Whether the object at that path is there and active in the scene.
inline bool shown(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* o = findObject(dump, path);
  return o && o->at("activeInScene").get<bool>();
}

}  // namespace bs::test
