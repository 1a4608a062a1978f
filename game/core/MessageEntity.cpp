/*
 * Writes a message's optional key and values as JSON, with null for whichever is absent.
 */
#include "game/core/MessageEntity.h"

nlohmann::json MessageEntity::KeyJson() const { return Key ? nlohmann::json(*Key) : nlohmann::json(); }

nlohmann::json MessageEntity::ValuesJson() const {
    if (!Value) return nullptr;
    nlohmann::json a = nlohmann::json::array();
    for (const auto& v : *Value) {
        std::visit(
            [&](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                // A reference to a destroyed object is written as null rather than left out, so
                // the later values keep their index.
                if constexpr (std::is_same_v<X, eng::Ref<eng::Object>>)
                    a.push_back(x ? nlohmann::json(x->Name()) : nlohmann::json());
                else a.push_back(x);
            },
            v);
    }
    return a;
}
