#pragma once

#include "engine/core/Component.h"

namespace bs::game {

// Advert behaviours that scene objects may carry and that do nothing: "Interstitial_Script",
// "Rewarded" and "gecis_reklam" are registered from this one class (see Register.cpp).
class AdvertPlaceholder : public Behaviour {};

}  // namespace bs::game
