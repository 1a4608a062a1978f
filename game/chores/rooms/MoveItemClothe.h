#pragma once
#include <string_view>

#include "game/chores/framework/MoveItemBase.h"

/// A piece of laundry the child drags: in the sorting stage into the basket of its colour, in the
/// washing stage (the bundle of its colour) into the washing machine. Reaching its basket it flies to the
/// basket's "Pos", shrinks and fades, and sends "衣服分类" with its key; the bundle reaching the machine's
/// opening ("XiYiJiCol") sits in it, sends "洗衣服" with its key and goes 0.4 s later. Released anywhere
/// else it slides home with its collider off, so nothing it crosses on the way counts. The other
/// colour's basket and slot markers are ignored. MoveItemWhiteClothe and MoveItemColorClothe say which
/// colour.
class MoveItemClothe : public MoveItemBase {
    ENG_COMPONENT(MoveItemClothe)
    static constexpr const char* kMachineTag = "XiYiJiCol";
    static constexpr const char* kBasketSlot = "Pos";
    static constexpr float kFlySeconds = 1.0f;
    static constexpr float kVanishSeconds = 1.5f;
    static constexpr float kHomeSeconds = 0.5f;
    static constexpr float kBundleGoneSeconds = 0.4f;

    static void Reflect(eng::TypeBuilder<MoveItemClothe>& b);

    bool InBasket() const { return IsTrue; }

protected:
    /// Tag of the basket of this colour.
    virtual std::string_view BasketTag() const { return {}; }
    /// "White" or "Color".
    virtual std::string_view Key() const { return {}; }
    /// Name of the washing-stage bundle of this colour.
    virtual std::string_view BundleName() const { return {}; }

    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

private:
    void SetColliderEnabled(bool on);
};
