#include "game/performance/Auto_Quality_FPS.h"

#include <algorithm>
#include <charconv>

#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"
#include "game/options/PlayerOptions.h"

namespace bs::game {
namespace {
// Frame times are summed; a window due "at 2 s" must not slip a frame because the sum reads
// 1.9999999.
constexpr double kTimeSlack = 1e-6;

std::string rateText(float rate) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate);
  return std::string(buffer, result.ptr);
}

std::string level(int index) { return "(" + std::to_string(index) + ")"; }
}  // namespace

void Auto_Quality_FPS::onStart() {
  OK_To_Start_Counting = false;
  Current_Frames = 0;
  Current_Time = 0;
  CurrentFramesSkiped_AfterTheQualityHasChanged = 0;
  ItsTimeToSkipFrames_ToLetTheNewQualityApply = false;
  Total_Time = DelayBeforeStarting;
  Currently_CheckEvery = AtStart_CheckEvery;
  StayOnTheMostUsedQualitySettingsAfterTheTimeBelow = StayOnTheMostUsedQualitySettingsAfter > 0;
  SaveHowManyTimesTheCurrentQualityWasUsed_Array.clear();
  if (StayOnTheMostUsedQualitySettingsAfterTheTimeBelow) {
    SaveHowManyTimesTheCurrentQualityWasUsed_Array.assign(
        static_cast<std::size_t>(world().quality().count()), 0);
  }
  startRoutine(startCountingAfterDelay());
}

Routine Auto_Quality_FPS::startCountingAfterDelay() {
  co_await WaitSeconds{DelayBeforeStarting};
  OK_To_Start_Counting = true;
}

void Auto_Quality_FPS::onUpdate() {
  // A level the player chose by hand stays: measuring stands still until they choose automatic.
  if (!enabled_ || !OK_To_Start_Counting || qualityChosenByHand(world())) return;
  if (ItsTimeToSkipFrames_ToLetTheNewQualityApply) {
    if (++CurrentFramesSkiped_AfterTheQualityHasChanged >= FramesToSkip_AfterTheQualityHasChanged) {
      ItsTimeToSkipFrames_ToLetTheNewQualityApply = false;
      CurrentFramesSkiped_AfterTheQualityHasChanged = 0;
    }
    return;
  }
  ++Current_Frames;
  // Game time: frames drawn while the stage is frozen count but add no time.
  Current_Time += world().time().deltaTime();
  // A window needs some time in it, even when the data asks for windows of 0 s.
  if (Current_Time > 0 && Current_Time + kTimeSlack >= Currently_CheckEvery) endWindow();
  if (StayOnTheMostUsedQualitySettingsAfterTheTimeBelow &&
      Total_Time + kTimeSlack >= StayOnTheMostUsedQualitySettingsAfter) {
    settle();
  }
}

void Auto_Quality_FPS::endWindow() {
  QualitySettings& quality = world().quality();
  Current_FPS = static_cast<float>(Current_Frames / Current_Time);
  Current_Quality = quality.level();
  say("Current FPS = " + rateText(Current_FPS));
  if (Current_FPS < TargetFPS_min) {
    stepLevel(true);
  } else if (Current_FPS > TargetFPS_max) {
    stepLevel(false);
  } else {
    say("Between min and max fps: No changes to the current quality level " +
        level(Current_Quality));
    Currently_CheckEvery = Then_WhenItsStable_CheckEvery;
  }
  auto& tally = SaveHowManyTimesTheCurrentQualityWasUsed_Array;
  const auto now = static_cast<std::size_t>(quality.level());
  if (StayOnTheMostUsedQualitySettingsAfterTheTimeBelow && now < tally.size()) ++tally[now];
  Total_Time += Current_Time;
  Current_Frames = 0;
  Current_Time = 0;
}

void Auto_Quality_FPS::stepLevel(bool down) {
  QualitySettings& quality = world().quality();
  if (down) {
    quality.decreaseLevel(ApplyExpensiveQualityChanges);
  } else {
    quality.increaseLevel(ApplyExpensiveQualityChanges);
  }
  if (quality.level() != Current_Quality) {
    ItsTimeToSkipFrames_ToLetTheNewQualityApply = true;
    // Appended, not added: gcc 12 misreads the bounds of a sum that starts from a short string.
    std::string message = down ? "Decreasing" : "Increasing";
    message.append(" Quality Level from ").append(level(Current_Quality)).append(" to ");
    say(message.append(level(quality.level())));
  } else {
    say(std::string("Currently in the ") + (down ? "lowest" : "highest") + " quality level " +
        level(Current_Quality));
  }
}

void Auto_Quality_FPS::settle() {
  OK_To_Start_Counting = false;
  enabled_ = false;
  QualitySettings& quality = world().quality();
  const auto& tally = SaveHowManyTimesTheCurrentQualityWasUsed_Array;
  // The first index with the highest count: ties go to the lower level, so settling before any
  // window has ended picks level 0.
  const auto best = std::max_element(tally.begin(), tally.end());
  const int mostUsed =
      best == tally.end() ? quality.level() : static_cast<int>(best - tally.begin());
  say("The most used quality level is " + level(mostUsed) + ".");
  if (quality.level() != mostUsed) {
    say("Changing quality level from " + level(quality.level()) + " to " + level(mostUsed) + ".");
    quality.setLevel(mostUsed, ApplyExpensiveQualityChanges);
  } else {
    say("And that's the current quality level.");
  }
}

void Auto_Quality_FPS::say(const std::string& line) {
  if (ShowDebugLog) world().log().developer(line);
}

}  // namespace bs::game
