#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

/// One boxed message value: the bus carries integers, floats, booleans, strings and objects.
using MessageValue = std::variant<int, float, bool, std::string, eng::Ref<eng::Object>>;

/// The payload of one dispatch: an optional Key and an optional list of values, read by index.
class MessageEntity {
public:
    std::optional<std::string> Key;
    /// Absent (not empty) when the sender gave no values.
    std::optional<std::vector<MessageValue>> Value;

    MessageEntity() = default;
    template <class... V>
    explicit MessageEntity(std::optional<std::string> key, V&&... values) : Key(std::move(key)) {
        if constexpr (sizeof...(V) > 0) Value = std::vector<MessageValue>{Box(std::forward<V>(values))...};
    }

    /// Value[i] as T, or fallback when there is no such value or it has another type.
    template <class T>
    T Get(size_t i, T fallback = T{}) const {
        if (!Value || i >= Value->size()) return fallback;
        if (auto p = std::get_if<T>(&(*Value)[i])) return *p;
        return fallback;
    }
    eng::Object* GetObject(size_t i) const { return Get<eng::Ref<eng::Object>>(i).Get(); }

    /// Key and values as JSON for the run journal (objects by name).
    nlohmann::json KeyJson() const;
    nlohmann::json ValuesJson() const;

private:
    static MessageValue Box(int v) { return v; }
    static MessageValue Box(float v) { return v; }
    static MessageValue Box(double v) { return static_cast<float>(v); }
    static MessageValue Box(bool v) { return v; }
    static MessageValue Box(const char* v) { return std::string(v); }
    static MessageValue Box(std::string v) { return v; }
    static MessageValue Box(eng::Object* o) { return eng::Ref<eng::Object>(o); }
    static MessageValue Box(eng::Ref<eng::Object> o) { return o; }
};
