/*
 * Registers ShowAdsInvoker with the engine's type registry and does nothing else.
 */
#include "game/ads/ShowAdsInvoker.h"

ENG_REGISTER(ShowAdsInvoker);
