/*
 * Ends the quilt with kFinishLevel alone, in place of the base finish, so no object is destroyed
 * and no kBackToLivingRoom goes out.
 */
#include "game/chores/rooms/CleanObj.h"

#include "game/core/MessageCenter.h"

ENG_REGISTER_DERIVED(CleanObj, CleanSpotCounter);

void CleanObj::Reflect(eng::TypeBuilder<CleanObj>& b) { b.Field("_particle", &CleanObj::_particle); }

void CleanObj::OnAllSpotsPassed() { MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr); }
