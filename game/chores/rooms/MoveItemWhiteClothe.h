#pragma once
#include "game/chores/rooms/MoveItemClothe.h"

/// A white piece of laundry: the white basket ("BaiKuangCol"), key "White", the bundle "白色衣服".
class MoveItemWhiteClothe : public MoveItemClothe {
    ENG_COMPONENT(MoveItemWhiteClothe)
    static constexpr const char* kBasketTag = "BaiKuangCol";
    static constexpr const char* kKey = "White";
    static constexpr const char* kBundle = "白色衣服";

    static void Reflect(eng::TypeBuilder<MoveItemWhiteClothe>&) {}

protected:
    std::string_view BasketTag() const override { return kBasketTag; }
    std::string_view Key() const override { return kKey; }
    std::string_view BundleName() const override { return kBundle; }
};
