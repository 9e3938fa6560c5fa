#pragma once

#include "engine/core/Reflection.h"

namespace bs {

class AdvertService;
class World;

// Adds the advertising system to a world: the local house-advert service (LocalAdvertService),
// which hands its events to the game at the frame's service-event step.
void installAdverts(World& world);

// The world's advertising service, or null when none is installed (engine tests). Game code
// goes through this rather than naming the local service, so that a network's service can
// take its place. The headless runner and tests reach the local service's own controls with
// world.system<LocalAdvertService>().
AdvertService* adverts(World& world);

// The runner's dump of the adverts: {"interstitialShows": n, "rewardedShows": n,
// "open": null | "interstitial" | "rewarded"}; zeros and null without a service.
Json advertsDump(World& world);

}  // namespace bs
