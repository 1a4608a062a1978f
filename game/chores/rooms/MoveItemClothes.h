#pragma once
#include "game/chores/framework/MoveItemBase.h"

/// A piece of clean laundry to hang on the line. Its place's markers pair by the sixth character of the
/// marker's name against the seventh of the piece's ("PointA1" pairs with "ClotheA"). Hung, it shrinks
/// back, reports "FINISH_ONE_ITEM" and plays one of "点击音效1" to "点击音效3".
class MoveItemClothes : public MoveItemBase {
    ENG_COMPONENT(MoveItemClothes)
    static constexpr size_t kMarkerKey = 5;
    static constexpr size_t kPieceKey = 6;

    static void Reflect(eng::TypeBuilder<MoveItemClothes>&) {}

protected:
    void OnMouseDown() override;
    void Recover() override;
    size_t ItemKeyIndex() const override { return kPieceKey; }
    size_t MarkerKeyIndex() const override { return kMarkerKey; }
};
