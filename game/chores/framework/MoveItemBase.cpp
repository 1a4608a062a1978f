/*
 * Lets an item be dragged to its slot and then fixes it there or sends it back. OnMouseDrag moves
 * and grows it, the trigger callbacks count matching markers and set ItemParent, and OnMouseUp
 * chooses PlaceOnSlot or SlideHome. A placed item shrinks in Recover, after which Complete reports
 * it. Start must run before a drag, since it records the position, scale and sorting order used
 * later.
 */
#include "game/chores/framework/MoveItemBase.h"

#include <optional>

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/TouchPoint.h"
#include "game/core/MessageCenter.h"

ENG_REGISTER(MoveItemBase);

namespace {

// The code point at a code-point index of UTF-8 text; nothing when the text is shorter.
std::optional<char32_t> CodePointAt(std::string_view s, size_t n) {
    size_t i = 0;
    for (size_t k = 0;; ++k) {
        if (i >= s.size()) return std::nullopt;
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; a byte that fits no pattern counts as one, so
        // the walk keeps moving forward.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text gives nothing, which also keeps the loop below
        // inside the string.
        if (i + len > s.size()) return std::nullopt;
        if (k == n) {
            // The mask strips the length bits, and each further byte adds six bits. For C3 A9, C3
            // & 1F is 3, and 3 << 6 | 29 gives E9 (all hexadecimal).
            char32_t cp = len == 1 ? c : c & (0x7F >> len);
            for (size_t j = 1; j < len; ++j) cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
            return cp;
        }
        i += len;
    }
}

} // namespace

void MoveItemBase::Reflect(eng::TypeBuilder<MoveItemBase>& b) {
    b.Field("Offest", &MoveItemBase::Offest).Field("ItemPos", &MoveItemBase::ItemPos);
}

bool MoveItemBase::SameKey(std::string_view a, std::string_view b) { return SameKey(a, kKeyIndex, b, kKeyIndex); }

bool MoveItemBase::SameKey(std::string_view item, size_t itemIndex, std::string_view marker, size_t markerIndex) {
    auto ka = CodePointAt(item, itemIndex), kb = CodePointAt(marker, markerIndex);
    // Both code points must exist, so two names that are too short do not count as a match.
    return ka && kb && *ka == *kb;
}

void MoveItemBase::SetSortingOrder(int order) {
    if (auto* r = GetObject().GetComponent<eng::SpriteRenderer>()) r->sortingOrder = order;
}

void MoveItemBase::Start() {
    if (auto* r = GetObject().GetComponent<eng::SpriteRenderer>()) OriginSortingOrder = r->sortingOrder;
    IsCanMove = true;
    StartPos = GetTransform().Position();
    OriginScale = GetTransform().LocalScale();
}

void MoveItemBase::OnDestroy() {
    Tweener = {};
    m_grow = {};
}

void MoveItemBase::OnMouseDrag() {
    Finger_Tips::Instance()->CloseFinger();
    if (!IsCanMove) return;
    SetSortingOrder(kHeldOrder);
    const eng::Vec3 p = TouchPoint::World();
    GetTransform().SetPosition({p.x + Offest.x, p.y + Offest.y, 0});
    // The grow runs anew from the current scale every held frame. One tween, restarted, does what a new
    // tween a frame would, without making one a frame.
    if (m_grow.IsActive()) m_grow.Restart();
    else m_grow = eng::Tweens::DOScale(GetTransform(), OriginScale + eng::Vec3{kGrow, kGrow, kGrow}, kGrowSeconds);
    // PlaceOnSlot looks at Tweener to learn whether the grow is still running.
    Tweener = m_grow;
}

bool MoveItemBase::IsMyMarker(const eng::Collider2D& other) const {
    return other.GetObject().CompareTag(kMarkerTag) &&
           SameKey(GetObject().Name(), ItemKeyIndex(), other.GetObject().Name(), MarkerKeyIndex());
}

void MoveItemBase::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!IsMyMarker(other)) return;
    IsTrue = true;
    ++PosCount;
    // The slot is offered only once enough matching markers are touched at the same time.
    if (PosCount >= kMarkersNeeded) ItemParent = ItemPos;
}

void MoveItemBase::OnTriggerExit2D(eng::Collider2D& other) {
    if (!IsMyMarker(other)) return;
    IsTrue = false;
    // Leaving a single matching marker withdraws the slot; only a later enter that brings the
    // count high enough sets it again.
    ItemParent = nullptr;
    --PosCount;
}

void MoveItemBase::OnMouseUp() {
    if (IsOnSlot()) {
        PlaceOnSlot();
        return;
    }
    // An item already fixed in place must not slide home.
    if (!IsCanMove) return;
    SlideHome();
}

void MoveItemBase::PlaceOnSlot() {
    IsCanMove = false;
    // The grow tween of the last drag frame lasts 0.1 s; when it has already ended (or there was
    // none) the shrink starts now, so the placement is always reported.
    const bool hooked = Tweener.IsActive();
    if (hooked) {
        eng::Ref<MoveItemBase> self(this);
        // The shrink waits for the grow to end, so that two tweens do not drive the scale at once.
        Tweener.OnComplete([self] {
            if (self) self->Recover();
        });
    }
    // Without a parent the item stays where it was dropped, and it is still reported.
    if (ItemParent) {
        GetTransform().SetParent(&ItemParent->GetTransform(), true);
        GetTransform().SetLocalPosition({0, 0, 0});
    }
    if (!hooked) Recover();
}

void MoveItemBase::SlideHome() {
    eng::Log::Info("安装错误");
    eng::Tweens::DOScale(GetTransform(), OriginScale, kShrinkSeconds);
    Tweener = eng::Tweens::DOMove(GetTransform(), StartPos, kHomeSeconds);
}

void MoveItemBase::Recover() {
    // The tween may outlast this component, so the callback checks the reference first.
    eng::Ref<MoveItemBase> self(this);
    Tweener = eng::Tweens::DOScale(GetTransform(), OriginScale, kShrinkSeconds).OnComplete([self] {
        if (self) self->Complete();
    });
}

void MoveItemBase::Complete() {
    // Restored only after the shrink, so the item keeps its held order until it has settled.
    SetSortingOrder(OriginSortingOrder);
    MessageCenter::DispatchMessage(Msg::kFinishOneItem, MessageEntity(std::nullopt, &GetObject()));
}
