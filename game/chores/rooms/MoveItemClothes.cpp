/*
 * Adds a random click sound to the inherited placing step and closes the finger hint on a press.
 */
#include "game/chores/rooms/MoveItemClothes.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Finger_Tips.h"

ENG_REGISTER_DERIVED(MoveItemClothes, MoveItemBase);

void MoveItemClothes::OnMouseDown() { Finger_Tips::Instance()->CloseFinger(); }

void MoveItemClothes::Recover() {
    MoveItemBase::Recover();
    eng::Log::Info("挂衣服音效");
    // A draw of 2, for example, plays "点击音效2".
    AudioManager::Instance()->PlayEffect("点击音效" + std::to_string(GetWorld().Rng().IntInclusive(1, 3)), false);
}
