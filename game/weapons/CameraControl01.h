#pragma once

// CameraControl01: the follow camera. At each physics step it closes part of the gap to its
// target in x and in y, each only while the target is outside that axis's margin, and keeps
// within fixed bounds. Its z and its orientation never change.
//
// Scene data it expects:
// - on the camera object: this behaviour, with xSmooth, ySmooth (the share of the gap closed
//   per second), minXAndY and maxXAndY (written [x, y, 0]; z is unused), and the margins when
//   they differ from 1.
// - an object tagged "Camera_Control_Tag", active when the camera is created: the target. The
//   camera keeps that one target and stays put once it is gone.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace bs::game {

class CameraControl01 : public Behaviour {
 public:
  float xMargin = 1;         // horizontal dead zone, world units
  float yMargin = 1;         // vertical dead zone, world units
  float xSmooth = 0;         // share of the horizontal gap closed per second
  float ySmooth = 0;         // share of the vertical gap closed per second
  glm::vec3 maxXAndY{0.0f};  // upper bounds of x and y
  glm::vec3 minXAndY{0.0f};  // lower bounds of x and y

  template <class R>
  static void reflect(R& r) {
    r.field("xMargin", &CameraControl01::xMargin)
        .field("yMargin", &CameraControl01::yMargin)
        .field("xSmooth", &CameraControl01::xSmooth)
        .field("ySmooth", &CameraControl01::ySmooth)
        .field("maxXAndY", &CameraControl01::maxXAndY)
        .field("minXAndY", &CameraControl01::minXAndY)
        .objectState("Cannon_Control", "object",
                     [](const CameraControl01& c) { return c.Cannon_Control.get(); });
  }

  void onCreate() override;
  void onPhysicsStep() override { TrackPlayer(); }

 private:
  // The follow step.
  void TrackPlayer();
  // Whether the target is farther than the margin from the camera, along x and along y.
  bool CheckXMargin() const;
  bool CheckYMargin() const;

  ObjectRef Cannon_Control;
};

}  // namespace bs::game
