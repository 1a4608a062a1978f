#include "game/chores/rooms/MoveItemCoinAndPen.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"

ENG_REGISTER_DERIVED(MoveItemCoinAndPen, MoveItemBase);

bool MoveItemCoinAndPen::IsFreeSlot(const eng::Object& point) {
    const auto* c = point.GetComponent<eng::Collider2D>();
    return point.CompareTag(kMarkerTag) && point.Children().empty() && c && c->Enabled();
}

void MoveItemCoinAndPen::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::Object& point = other.GetObject();
    if (!IsFreeSlot(point)) return;
    if (std::none_of(m_over.begin(), m_over.end(), [&](const auto& r) { return r.Get() == &point; })) m_over.emplace_back(&point);
    if (ItemParent) return;
    ItemParent = &point;
    IsTrue = true;
}

void MoveItemCoinAndPen::OnTriggerExit2D(eng::Collider2D& other) {
    eng::Object& point = other.GetObject();
    if (!point.CompareTag(kMarkerTag)) return;
    std::erase_if(m_over, [&](const auto& r) { return !r || r.Get() == &point; });
    // Leaving one slot while still over another free one: that one is where the item now lies.
    if (ItemParent && ItemParent.Get() != &point) return;
    ItemParent = nullptr;
    IsTrue = false;
    for (const auto& r : m_over) {
        if (r && IsFreeSlot(*r)) {
            ItemParent = r;
            IsTrue = true;
            break;
        }
    }
}

void MoveItemCoinAndPen::OnMouseUp() {
    if (!IsCanMove) return;
    // Over two free slots at once (they lie closer than the item is wide), the item goes into the one
    // nearer its middle; a slot filled or closed meanwhile is no longer a place for it.
    if (ItemParent) {
        const eng::Vec2 at = GetTransform().Position().XY();
        eng::Object* best = nullptr;
        float bestDist = 0;
        for (const auto& r : m_over) {
            if (!r || !IsFreeSlot(*r)) continue;
            const float d = (r->GetTransform().Position().XY() - at).Length();
            if (!best || d < bestDist) {
                best = r.Get();
                bestDist = d;
            }
        }
        ItemParent = best;
        IsTrue = best != nullptr;
    }
    if (!ItemParent) {
        SlideHome();
        return;
    }
    eng::Object& slot = *ItemParent;
    PlaceOnSlot();
    if (auto* c = slot.GetComponent<eng::Collider2D>()) c->SetEnabled(false);
    m_over.clear();
}
