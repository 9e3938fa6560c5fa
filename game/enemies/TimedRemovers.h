#pragma once

#include <span>
#include <string_view>

#include "engine/core/Component.h"

namespace bs::game {

// One timed remover: what scene data calls it and how long its object lives.
struct RemoverVariant {
  std::string_view name;
  double delay;  // seconds of game time after the remover's first frame
};

// Every timed remover of the game.
std::span<const RemoverVariant> removerVariants();

// Destroys its own object the delay after its first frame, counted in game time, so a frozen
// stage keeps it. Effects, enemies and obstacles carry one to clear themselves away; on a
// spawner's object it ends the spawner.
class TimedRemover : public Behaviour {
 public:
  explicit TimedRemover(const RemoverVariant& variant) : variant_(variant) {}

  const RemoverVariant& variant() const { return variant_; }
  void onUpdate() override;

 private:
  const RemoverVariant& variant_;
  bool armed_ = false;  // the first frame's request governs; later ones would change nothing
};

}  // namespace bs::game
