/*
 * Compares the stored best score each frame with the copy taken at creation, and sets both badges
 * to match.
 */
#include "game/stage/NewBest_Script.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/Settings.h"
#include "game/score/Score_Script.h"

namespace bs::game {

void NewBest_Script::onCreate() {
  BestAtStart = world().settings().get(Score_Script::kBestScoreSetting);
}

void NewBest_Script::onUpdate() {
  // Strictly greater, so equalling the old best shows no badge.
  const bool newBest = world().settings().get(Score_Script::kBestScoreSetting) > BestAtStart;
  for (ObjectRef* badge : {&CompletedBadge, &OverBadge}) {
    if (Object* b = badge->get(); b && b->activeSelf() != newBest) b->setActive(newBest);
  }
}

}  // namespace bs::game
