#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

/// Parses JSON that comes from outside the program (scenes, templates, scripts, tables, downloads).
/// A document nested deeper than kMaxDepth is refused before anything is built from it: copying or
/// printing such a value recurses once a level and would overflow the stack.
class JsonReader {
public:
    /// Arrays and objects inside one another, at most.
    static constexpr int kMaxDepth = 256;
    /// The document, or nothing with the reason in error ("not valid JSON" or "nested deeper than 256").
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);
};

} // namespace eng
