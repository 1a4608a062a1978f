#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// The kinds of the drawer's things.
enum class ItemType : int32_t { 硬币 = 0, 发夹 = 1, 蜡笔 = 2, 尺子 = 3, 笔记本 = 4 };

ENG_ENUM_NAMES(ItemType, "硬币", "发夹", "蜡笔", "尺子", "笔记本")

/// Names a drawer item by kind.
class Item : public eng::Component {
    ENG_COMPONENT(Item)
    ::ItemType ItemType = ::ItemType::硬币;
    std::string Name;

    static void Reflect(eng::TypeBuilder<Item>& b);
};
