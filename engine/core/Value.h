#pragma once
#include <string>
#include <variant>

namespace eng {

/// The single argument of an operation called by name: none, a string, an int, a float or a bool.
using Value = std::variant<std::monostate, std::string, int, float, bool>;

/// Reads a Value as T (int, float, bool or std::string), converting between numbers and from numeric
/// strings; a missing or unconvertible value gives T{}.
template <class T>
T ValueAs(const Value& v);

/// A short text for logs ("", "\"abc\"", "3", "0.5", "true").
std::string ValueToString(const Value& v);

} // namespace eng
