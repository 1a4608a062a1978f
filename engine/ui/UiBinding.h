#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

namespace eng {

/// A call that scene data attaches to a button or toggle: the operation of the first component of a
/// registered type on a target object, with an optional fixed argument.
///
///     "onClickBindings": [{"target": "GameManager", "type": "ChoreFlow", "operation": "StartChore",
///                          "argument": 2}]
///
/// The argument is absent (or null), a string, an integer, a number or a boolean; the operation reads it
/// as its own parameter type (see ValueAs). The call goes through the type's registered operations
/// (TypeInfo::FindOperation) and reaches the component whether or not it is enabled and its object
/// active. A binding that does not resolve (no target, unknown type, no such component on the target,
/// unknown operation, an argument that is a list or an object) logs a warning and does nothing.
struct UiBinding {
    /// The object whose component is called.
    Ref<Object> target;
    /// Registered component type name ("ChoreFlow").
    std::string type;
    /// Registered operation name.
    std::string operation;
    /// The fixed argument: null for none.
    nlohmann::json argument;

    static void Reflect(FieldList<UiBinding>& l) {
        l.Field("target", &UiBinding::target)
            .Field("type", &UiBinding::type)
            .Field("operation", &UiBinding::operation)
            .Field("argument", &UiBinding::argument);
    }

    /// The fixed argument as a Value (monostate for none); false when it is of no supported kind.
    bool ArgumentValue(Value& out) const;
    /// Calls the operation with the fixed argument, or with fallback when the binding has none (a
    /// toggle passes its new state). source names the caller in log lines. False (and a warning) when
    /// the binding does not resolve.
    bool Invoke(std::string_view source, const Value& fallback = {}) const;
};

} // namespace eng
