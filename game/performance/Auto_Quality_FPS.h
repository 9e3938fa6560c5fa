#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs::game {

// Adapts the graphics quality level to the frame rate the device reaches. After a start delay
// of game time it measures the rate over windows of frames, steps the level down when the rate is
// below [TargetFPS_min, TargetFPS_max] and up when it is above; windows are short until the rate
// first lands in the band, long from then on. Once StayOnTheMostUsedQualitySettingsAfter seconds
// have passed (0 or less: never) it settles on the level that was in force after most windows
// and stops.
//
// Windows sum frame time, which is game time: frames drawn while the stage is frozen (the shop,
// the pause panel, an advert) count but add no time, so a window that spans a freeze reads a
// rate above the real one. The five frames after a level change are left out while the new
// level takes hold. While the player has chosen a level by hand in the options it does nothing
// at all, and measures on from where it stood once they choose automatic again.
class Auto_Quality_FPS : public Behaviour {
 public:
  bool ShowDebugLog = true;
  float TargetFPS_min = 75;
  float TargetFPS_max = 105;
  float DelayBeforeStarting = 5;
  float AtStart_CheckEvery = 2;
  float Then_WhenItsStable_CheckEvery = 30;
  float StayOnTheMostUsedQualitySettingsAfter = 120;
  bool ApplyExpensiveQualityChanges = true;
  float Current_FPS = 0;  // the rate of the last window

  template <class R>
  static void reflect(R& r) {
    using A = Auto_Quality_FPS;
    auto seconds = [](double v) { return static_cast<float>(v); };
    r.field("ShowDebugLog", &A::ShowDebugLog)
        .field("TargetFPS_min", &A::TargetFPS_min)
        .field("TargetFPS_max", &A::TargetFPS_max)
        .field("DelayBeforeStarting", &A::DelayBeforeStarting)
        .field("AtStart_CheckEvery", &A::AtStart_CheckEvery)
        .field("Then_WhenItsStable_CheckEvery", &A::Then_WhenItsStable_CheckEvery)
        .field("StayOnTheMostUsedQualitySettingsAfter", &A::StayOnTheMostUsedQualitySettingsAfter)
        .field("ApplyExpensiveQualityChanges", &A::ApplyExpensiveQualityChanges)
        .field("Current_FPS", &A::Current_FPS)
        .state("StayOnTheMostUsedQualitySettingsAfterTheTimeBelow", "bool",
               [](const A& a) { return a.StayOnTheMostUsedQualitySettingsAfterTheTimeBelow; })
        .state("SaveHowManyTimesTheCurrentQualityWasUsed_Array", "int[]",
               [](const A& a) { return a.SaveHowManyTimesTheCurrentQualityWasUsed_Array; })
        .state("Current_Frames", "int", [](const A& a) { return a.Current_Frames; })
        .valueState("Current_Time", [seconds](const A& a) { return seconds(a.Current_Time); })
        .valueState("Total_Time", [seconds](const A& a) { return seconds(a.Total_Time); })
        .state("OK_To_Start_Counting", "bool", [](const A& a) { return a.OK_To_Start_Counting; })
        .valueState("Currently_CheckEvery",
                    [seconds](const A& a) { return seconds(a.Currently_CheckEvery); })
        .state("Current_Quality", "int", [](const A& a) { return a.Current_Quality; })
        .state("ItsTimeToSkipFrames_ToLetTheNewQualityApply", "bool",
               [](const A& a) { return a.ItsTimeToSkipFrames_ToLetTheNewQualityApply; })
        .state("CurrentFramesSkiped_AfterTheQualityHasChanged", "int",
               [](const A& a) { return a.CurrentFramesSkiped_AfterTheQualityHasChanged; })
        .state("FramesToSkip_AfterTheQualityHasChanged", "int",
               [](const A& a) { return a.FramesToSkip_AfterTheQualityHasChanged; })
        .state("enabled", "bool", [](const A& a) { return a.enabled_; });
  }

  void onStart() override;
  void onUpdate() override;

 private:
  Routine startCountingAfterDelay();
  void endWindow();
  // Steps the level by one (down when `down`) and says what happened.
  void stepLevel(bool down);
  void settle();
  void say(const std::string& line);

  bool StayOnTheMostUsedQualitySettingsAfterTheTimeBelow = false;
  std::vector<int> SaveHowManyTimesTheCurrentQualityWasUsed_Array;  // windows ended per level
  int Current_Frames = 0;
  // Sums of frame times kept in double: a 30 s window adds up thousands of frames.
  double Current_Time = 0;
  double Total_Time = 0;
  bool OK_To_Start_Counting = false;
  double Currently_CheckEvery = 0;
  int Current_Quality = 0;
  bool ItsTimeToSkipFrames_ToLetTheNewQualityApply = false;
  int CurrentFramesSkiped_AfterTheQualityHasChanged = 0;
  int FramesToSkip_AfterTheQualityHasChanged = 5;
  bool enabled_ = true;  // false once settled: no more per-frame work
};

}  // namespace bs::game
