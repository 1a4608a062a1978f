#pragma once
#include "game/chores/rooms/MoveItemClothe.h"

/// A coloured piece of laundry: the coloured basket ("CaiKuangCol"), key "Color", the bundle "彩色衣服".
class MoveItemColorClothe : public MoveItemClothe {
    ENG_COMPONENT(MoveItemColorClothe)
    static constexpr const char* kBasketTag = "CaiKuangCol";
    static constexpr const char* kKey = "Color";
    static constexpr const char* kBundle = "彩色衣服";

    static void Reflect(eng::TypeBuilder<MoveItemColorClothe>&) {}

protected:
    std::string_view BasketTag() const override { return kBasketTag; }
    std::string_view Key() const override { return kKey; }
    std::string_view BundleName() const override { return kBundle; }
};
