/*
 * Prepares a loading panel and paces its bar. beginLoad sets the bar going and starts a routine,
 * which waits a frame before it asks the scene manager for the load.
 */
#include "game/menus/LoadingScreen.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"

namespace bs::game {

void LoadingScreen::prepare(std::string_view panelName) {
  // Both lookups come before the panel is hidden, which would put it out of reach of a search by
  // name.
  LoadingPanel = world().findByName(panelName);
  OrangePanel = world().findByName(kBarName);
  OrangeControl = OrangePanel ? OrangePanel->get<Image>() : nullptr;
  if (OrangeControl) OrangeControl->setFillAmount(kInitialFill);
  if (LoadingPanel) LoadingPanel->setActive(false);
  filling = false;
}

void PacedLoadingScreen::onCreate() { prepare(panelName_); }

void PacedLoadingScreen::onUpdate() {
  if (!filling || !OrangeControl) return;
  const float grown = OrangeControl->fillAmount() + world().time().deltaTime() / fillDivisor_;
  OrangeControl->setFillAmount(std::min(grown, 1.0f));
}

void PacedLoadingScreen::beginLoad(SceneTarget target) {
  filling = true;
  startRoutine(loadAfterAFrame(std::move(target)));
  if (LoadingPanel) LoadingPanel->setActive(true);
}

// The target is taken by value because the routine outlives the call to beginLoad; a reference
// would dangle after the wait.
Routine PacedLoadingScreen::loadAfterAFrame(SceneTarget target) {
  co_await NextFrame{};
  std::visit(
      [this](const auto& scene) {
        scenes(world()).load(world(), scene, SceneManager::Mode::Background);
      },
      target);
}

}  // namespace bs::game
