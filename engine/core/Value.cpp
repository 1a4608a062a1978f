/*
 * Turns the one argument of a by-name operation into whichever type the operation takes. Each
 * specialisation tries its own type first, then the other alternatives, and gives zero, false or
 * empty text when none is held.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cstdlib>

namespace eng {

template <>
int ValueAs<int>(const Value& v) {
    if (auto p = std::get_if<int>(&v)) return *p;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto p = std::get_if<float>(&v)) return static_cast<int>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
    if (auto p = std::get_if<std::string>(&v)) {
        int out = 0;
        // Takes the leading digits, so "12abc" gives 12; text without a leading number leaves out
        // at 0.
        std::from_chars(p->data(), p->data() + p->size(), out);
        return out;
    }
    return 0;
}

template <>
float ValueAs<float>(const Value& v) {
    if (auto p = std::get_if<float>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return static_cast<float>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1.0f : 0.0f;
    if (auto p = std::get_if<std::string>(&v)) return std::strtof(p->c_str(), nullptr);
    return 0.0f;
}

template <>
bool ValueAs<bool>(const Value& v) {
    if (auto p = std::get_if<bool>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return *p != 0;
    if (auto p = std::get_if<float>(&v)) return *p != 0.0f;
    // The match is exact: "True" and "2" both read as false.
    if (auto p = std::get_if<std::string>(&v)) return *p == "true" || *p == "1";
    return false;
}

template <>
std::string ValueAs<std::string>(const Value& v) {
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return std::to_string(*p);
    if (auto p = std::get_if<float>(&v)) return std::to_string(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? "true" : "false";
    return {};
}

std::string ValueToString(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return "";
    // The quotes tell the string "3" from the int 3.
    if (auto p = std::get_if<std::string>(&v)) return "\"" + *p + "\"";
    return ValueAs<std::string>(v);
}

} // namespace eng
