#pragma once

#include <map>

namespace bs {

// Pointer ids for a platform's fingers: a finger gets the lowest id from 1 up that no other
// finger down holds, and keeps it until it is lifted (id 0 is the mouse's).
template <class Finger>
class FingerIds {
 public:
  int idOf(Finger finger) {
    if (auto it = ids_.find(finger); it != ids_.end()) return it->second;
    int id = 1;
    for (bool taken = true; taken;) {
      taken = false;
      for (const auto& [other, used] : ids_) {
        if (used == id) {
          taken = true;
          ++id;
        }
      }
    }
    ids_[finger] = id;
    return id;
  }
  void lift(Finger finger) { ids_.erase(finger); }
  void clear() { ids_.clear(); }

 private:
  std::map<Finger, int> ids_;
};

}  // namespace bs
