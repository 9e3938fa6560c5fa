#pragma once

// Pieces of stage scenes that the stage tests share.
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace bs::test::stage {

// A label: an object with a rectangle and a text.
inline Json label(const std::string& name, const std::string& text = "") {
  return {{"name", name}, {"components", {{"Rect", Json::object()}, {"Text", {{"text", text}}}}}};
}

// A hidden panel holding a score label.
inline Json panel(const std::string& name, const std::string& scoreLabel) {
  return {{"name", name},
          {"active", false},
          {"components", {{"Rect", Json::object()}}},
          {"children", Json::array({label(scoreLabel)})}};
}

// A button at a point of the canvas whose click calls `op` of the behaviour `type` on `target`.
inline Json button(const std::string& name, float x, const std::string& target,
                   const std::string& type, const std::string& op,
                   const std::string& tag = "Untagged") {
  return {{"name", name},
          {"tag", tag},
          {"components",
           {{"Rect", {{"position", {x, -300, 0}}, {"width", 60}, {"height", 60}}},
            {"Image", Json::object()},
            {"Button",
             {{"onClick", Json::array({{{"object", target}, {"type", type}, {"op", op}}})}}}}}};
}

// The object that plays the stage music, as behaviours find it by name.
inline Json stageMusic() {
  return {
      {"name", "Camera_Control"},
      {"components",
       {{"AudioSource", {{"clip", "StageMusic"}, {"loop", true}, {"playOnActivation", true}}}}}};
}

// A canvas with these children.
inline Json hud(Json children) {
  return {{"name", "HUD"}, {"components", {{"Canvas", Json::object()}}}, {"children", children}};
}

// Objects of that name in the scene, active or not.
inline int countNamed(const World& world, const std::string& name) {
  int n = 0;
  world.visit([&](Object& o) {
    n += o.name() == name;
    return false;
  });
  return n;
}

}  // namespace bs::test::stage
