#include "engine/core/JsonReader.h"

namespace eng {

std::optional<nlohmann::json> JsonReader::Parse(std::string_view text, std::string& error) {
    bool tooDeep = false;
    // The parser itself keeps its own stack; the callback drops every value below the limit, so a deep
    // document is never built, only read through.
    const nlohmann::json::parser_callback_t limit = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth >= kMaxDepth) tooDeep = true; // depth counts from 0 at the outermost value
        return !tooDeep;
    };
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), limit, false);
    if (tooDeep) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return doc;
}

} // namespace eng
