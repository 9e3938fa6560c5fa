#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs {
class AudioSource;
class Text;
}  // namespace bs

namespace bs::game {

// The stage's completion controllers: the stage is won when the completion marker, an object
// tagged "Completed", touches one. Each completion shows the stage-completed panel with the
// score and raises the stored stage progress to Stage_No. GameStart freezes time (it does not
// start it) and hides the panel.
class CompletionController : public Behaviour {
 public:
  int Stage_No = 1;
  ObjectRef GameCompletedPanel;
  ComponentRef<AudioSource> StageMusic;  // on "Camera_Control", found at creation
  ComponentRef<Text> GameComplateScoreText;
  ComponentRef<Text> Scoring;  // the score label "MenuScoreText", found at creation

  template <class R>
  static void reflect(R& r) {
    using C = CompletionController;
    r.field("Stage_No", &C::Stage_No)
        .field("GameCompletedPanel", &C::GameCompletedPanel)
        .field("StageMusic", &C::StageMusic)
        .field("GameComplateScoreText", &C::GameComplateScoreText)
        .field("Scoring", &C::Scoring)
        .op("GameStart", &C::GameStart)
        .op("GameCompleted", &C::GameCompleted);
  }

  void onStart() override;

  void GameStart();
  // The completion, with the stored progress left as it is.
  void GameCompleted() { complete(std::nullopt); }

 protected:
  // The completion; `progress` is the stage number the stored progress rises to.
  virtual void complete(std::optional<int> progress) = 0;
  // A touch of the completion marker: the completion, raising the progress to Stage_No.
  void touched(Object& other);
};

// Reacts to 3D contacts. Writes "Game Completed" to the developer log and removes itself, so a
// stage completes through it once; it leaves the vessel's contacts on and time running.
class TimeLineControl_Script : public CompletionController {
 public:
  void onContactBegin(Object& other) override;

 protected:
  void complete(std::optional<int> progress) override;
};

// Reacts to 2D contacts and keeps the score label up to date each frame. Its completion also
// shows the interstitial advert and switches the vessel's contacts off; it stays in the scene
// and completes again on every further touch of the marker.
class TimeLineControl2_Script : public CompletionController {
 public:
  void onUpdate() override;
  void onContactBegin2D(Object& other) override;

 protected:
  void complete(std::optional<int> progress) override;
};

// The game-over controller: GameOver shows the game-over panel with the score reached and sets
// the running score back to 0. Each frame it writes the score into the label "ScorePanel".
class TimeLineControl3_Script : public Behaviour {
 public:
  ComponentRef<Text> Scoring;  // on "ScorePanel", found at creation
  ObjectRef ReturnPlayPanel;
  ComponentRef<Text> ScoreTextGameOver;

  template <class R>
  static void reflect(R& r) {
    using C = TimeLineControl3_Script;
    r.field("Scoring", &C::Scoring)
        .field("ReturnPlayPanel", &C::ReturnPlayPanel)
        .field("ScoreTextGameOver", &C::ScoreTextGameOver)
        .op("GameOver", &C::GameOver)
        .op("GameStart", &C::GameStart);
  }

  void onStart() override;
  void onUpdate() override;

  void GameOver();
  void GameStart();
};

}  // namespace bs::game
