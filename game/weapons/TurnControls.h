#pragma once

// The turn controls that swivel the cannon "Cannon_02" while their turn button is held:
// LeftTurn_Script and RightTurn_Script about its own up axis, UpTurn_Script and DownTurn_Script
// about its own forward axis, 80 degrees per second of game time, with no limit. One
// implementation; the table below gives each control's names, axis and direction.
//
// Scene data each control expects:
// - the scene object named "Cannon_02", active when the control starts.
// - its turn button's Button binding onPress to LeftTurn (RightTurn, UpTurn, DownTurn) and
//   onRelease to LeftTurnExit (RightTurnExit, ...) of this control.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace bs::game {

// The cannon's own axis a control turns it about. A positive turn about up brings forward
// towards right (a turn to the right); about forward it brings right towards up.
enum class TurnAxis { Up, Forward };

struct TurnControlVariant {
  std::string_view name;
  std::string_view pressOp;
  std::string_view releaseOp;
  std::string_view heldField;
  std::string_view speedField;
  TurnAxis axis;
  int direction;  // +1 or -1
};

// clang-format off
inline constexpr std::array<TurnControlVariant, 4> kTurnControlVariants{{
    // name              press        release          held flag          speed
    {"LeftTurn_Script",  "LeftTurn",  "LeftTurnExit",  "LeftTurnButton",  "LeftTurnSpeed",
     TurnAxis::Up, -1},
    {"RightTurn_Script", "RightTurn", "RightTurnExit", "RightTurnButton", "RightTurnSpeed",
     TurnAxis::Up, +1},
    {"UpTurn_Script",    "UpTurn",    "UpTurnExit",    "UpTurnButton",    "UpTurnSpeed",
     TurnAxis::Forward, +1},
    {"DownTurn_Script",  "DownTurn",  "DownTurnExit",  "DownTurnButton",  "DownTurnSpeed",
     TurnAxis::Forward, -1},
}};
// clang-format on

class TurnControl : public Behaviour {
 public:
  static constexpr int kDegreesPerSecond = 80;

  bool Held = false;  // the turn button is down

  void Press() { Held = true; }
  void Release() { Held = false; }

  void onStart() override;
  // The turn step.
  void onUpdate() override;

  explicit TurnControl(const TurnControlVariant& variant) : variant_(variant) {}

  const TurnControlVariant& variant() const { return variant_; }

  // The flag and operations of one control, under that control's names.
  template <class R>
  static void reflectVariant(R& r, const TurnControlVariant& v) {
    r.state(std::string(v.speedField), "int", [](const TurnControl&) { return kDegreesPerSecond; })
        .field(std::string(v.heldField), &TurnControl::Held)
        .objectState("Cannon_02", "object", [](const TurnControl& c) { return c.cannon_.get(); })
        .op(std::string(v.pressOp), &TurnControl::Press)
        .op(std::string(v.releaseOp), &TurnControl::Release);
  }

 private:
  const TurnControlVariant& variant_;
  ObjectRef cannon_;
};

}  // namespace bs::game
