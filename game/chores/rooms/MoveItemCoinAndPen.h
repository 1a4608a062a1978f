#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/chores/framework/MoveItemBase.h"

/// A coin or a crayon: it fits any free slot of the drawer's tray (a "Point" with nothing in it and its
/// collider on). The slot it is over when released takes it and closes, so no other thing can go there.
/// The markers around the other things' places are "Point"s too: each holds a child in the scene, so a
/// coin never takes one for a slot.
class MoveItemCoinAndPen : public MoveItemBase {
    ENG_COMPONENT(MoveItemCoinAndPen)

protected:
    void OnMouseUp() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;

private:
    static bool IsFreeSlot(const eng::Object& point);
    /// The free slots the item overlaps now, in the order it met them.
    std::vector<eng::Ref<eng::Object>> m_over;
};
