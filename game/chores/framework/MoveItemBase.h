#pragma once
#include <string_view>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// A thing the child drags onto its place. It follows the pointer and grows a little while held;
/// trigger markers tagged "Point" ring its slot, and a marker belongs to the item when the seventh
/// character of both names is the same. Released over at least four of its markers it snaps into
/// ItemPos, shrinks back and sends "FINISH_ONE_ITEM"; dropped anywhere else it slides home.
/// The object needs a collider for the pointer and a trigger that meets the markers.
///
/// Subclasses change the rule, not the steps: ItemKeyIndex / MarkerKeyIndex move the pairing character
/// (a hanging piece pairs its eighth character with the marker's seventh), IsMyMarker replaces the
/// pairing altogether (a coin takes any free slot), and PlaceOnSlot / SlideHome are the two ways a
/// release ends, for a subclass with its own OnMouseUp.
class MoveItemBase : public eng::Component {
    ENG_COMPONENT(MoveItemBase)
    /// Tag of the slot markers.
    static constexpr const char* kMarkerTag = "Point";
    /// Matching markers the item must overlap to be on its slot.
    static constexpr int kMarkersNeeded = 4;
    /// The pairing character is the seventh of a name.
    static constexpr size_t kKeyIndex = 6;
    static constexpr float kGrow = 0.2f;
    static constexpr float kGrowSeconds = 0.1f;
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kHomeSeconds = 0.5f;
    /// Sorting order of the held item.
    static constexpr int kHeldOrder = 10;

    /// Offset from the pointer to the item while dragged (x and y).
    eng::Vec3 Offest;
    /// The slot the item snaps into.
    eng::Ref<eng::Object> ItemPos;

    static void Reflect(eng::TypeBuilder<MoveItemBase>& b);

    /// True when the seventh characters (code points) of two names exist and are equal.
    static bool SameKey(std::string_view a, std::string_view b);
    /// True when character itemIndex of item and character markerIndex of marker (code points, from 0)
    /// exist and are equal.
    static bool SameKey(std::string_view item, size_t itemIndex, std::string_view marker, size_t markerIndex);

    bool CanMove() const { return IsCanMove; }
    int MarkerCount() const { return PosCount; }
    eng::Object* Slot() const { return ItemParent.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;
    virtual void Recover();
    virtual void Complete();

    /// True for a "Point" marker of this item's kind: by default its character MarkerKeyIndex() is this
    /// item's character ItemKeyIndex().
    virtual bool IsMyMarker(const eng::Collider2D& other) const;
    virtual size_t ItemKeyIndex() const { return kKeyIndex; }
    virtual size_t MarkerKeyIndex() const { return kKeyIndex; }
    /// On its slot and still movable: the release places it.
    bool IsOnSlot() const { return IsTrue && IsCanMove && PosCount >= kMarkersNeeded; }
    /// The release onto the slot: the item stops moving, snaps into ItemParent (when set), shrinks back
    /// once the grow of the last held frame is over, then Complete runs.
    void PlaceOnSlot();
    /// The release anywhere else: logs "安装错误", shrinks back and slides to where it started.
    void SlideHome();
    void SetSortingOrder(int order);

    bool IsTrue = false;
    bool IsCanMove = false;
    eng::Vec3 StartPos;
    eng::Vec3 OriginScale{1, 1, 1};
    int PosCount = 0;
    eng::Tween Tweener;
    eng::Tween m_grow; ///< the grow of the held item (see OnMouseDrag)
    eng::Ref<eng::Object> ItemParent;
    int OriginSortingOrder = 0;
};
