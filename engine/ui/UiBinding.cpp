/*
 * Resolves a call described in scene data and makes it. Invoke goes from target object to type,
 * operation, component and argument, and the first step that fails logs a warning and returns
 * false before anything is called. Names are looked up afresh on each call, so nothing resolved is
 * kept between calls.
 */
#include "engine/ui/UiBinding.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

bool UiBinding::ArgumentValue(Value& out) const {
    if (argument.is_null()) {
        out = std::monostate{};
    } else if (argument.is_boolean()) {
        out = argument.get<bool>();
    } else if (argument.is_number_integer()) {
        const auto v = argument.get<int64_t>();
        // Value takes an int here, so a number such as 3000000000 is refused instead of being cut
        // down to a wrong one.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
    } else if (argument.is_number()) {
        out = argument.get<float>();
    } else if (argument.is_string()) {
        out = argument.get<std::string>();
    } else {
        return false;
    }
    return true;
}

bool UiBinding::Invoke(std::string_view source, const Value& fallback) const {
    auto fail = [&](const std::string& why) {
        Log::Warning(std::string(source) + ": binding " + type + "." + operation + " does nothing: " + why);
        return false;
    };
    Object* o = target.Get();
    if (!o) return fail("no target object");
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) return fail("unknown component type");
    const OperationEntry* op = info->FindOperation(operation);
    if (!op) return fail("the type has no such operation");
    Component* component = o->GetComponent(*info);
    if (!component) return fail("no " + type + " on " + o->Path());
    Value argumentValue;
    if (!ArgumentValue(argumentValue)) return fail("unsupported argument " + argument.dump());
    // Only a null argument gives way to fallback; a fixed false, 0 or empty string is passed as it
    // stands.
    op->call(*component, argument.is_null() ? fallback : argumentValue);
    return true;
}

} // namespace eng
