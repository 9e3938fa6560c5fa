/*
 * Looks the local service up by its type among the world's systems; with none there, callers get
 * null or a zeroed dump.
 */
#include "engine/adverts/Adverts.h"

#include <nlohmann/json.hpp>

#include "engine/adverts/LocalAdvertService.h"
#include "engine/core/World.h"

namespace bs {

void installAdverts(World& world) {
  // Calling this again keeps the installed service, with its counts and queued events.
  if (!world.system<LocalAdvertService>()) world.addSystem<LocalAdvertService>(world);
}

AdvertService* adverts(World& world) { return world.system<LocalAdvertService>(); }

Json advertsDump(World& world) {
  if (const LocalAdvertService* service = world.system<LocalAdvertService>()) {
    return service->dump();
  }
  return {{"interstitialShows", 0}, {"rewardedShows", 0}, {"open", nullptr}};
}

}  // namespace bs
