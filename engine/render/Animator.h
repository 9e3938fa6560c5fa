#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

// The state that drives an object's animations: named boolean parameters that behaviours set
// ("Open", "Sinking") and the renderer reads. Dumps show them as a JSON object.
class Animator : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.state(
        "parameters", "object", [](const Animator& a) -> const auto& { return a.bools_; });
  }

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  // False for a parameter never set.
  bool getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

 private:
  std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace bs
