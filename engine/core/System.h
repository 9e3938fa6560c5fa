#pragma once

namespace bs {

class World;

// An engine subsystem (scene loads, physics, user interface, audio, adverts) that takes part in
// the frame.
// The world calls these at their steps of the frame, in the order the systems were added.
class System {
 public:
  virtual ~System() = default;
  // Step 1: platform events become pointer and key events, and UI routing runs.
  virtual void input(World&) {}
  // Step 2: service events queued since the last frame are handled.
  virtual void serviceEvents(World&) {}
  // Step 4, once per fixed step after the behaviours' physics-step hooks: integrate, contacts.
  virtual void physicsStep(World&, float /*step*/) {}
  // After step 6, before destructions: per-frame work of the system (mixing, UI layout).
  virtual void lateUpdate(World&) {}
  // When the scene is replaced, before the new scene's objects are created.
  virtual void sceneReplaced(World&) {}
  // Step 7, after the frame's destructions: a scene load that is due replaces the scene.
  virtual void endOfFrame(World&) {}
};

}  // namespace bs
