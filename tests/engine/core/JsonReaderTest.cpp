/*
 * Checks that JsonReader::Parse accepts nesting up to kMaxDepth and refuses anything deeper, with
 * a reason that tells depth apart from bad syntax. Two helpers generate the deep texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonReader.h"

namespace eng {
namespace {

// Nested(3) gives "[[[]]]", which is valid JSON, so depth alone can get it refused.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// NestedObjects(2) gives {"a": {"a": 1}}.
std::string NestedObjects(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"a\": ";
    s += "1";
    for (int i = 0; i < depth; ++i) s += "}";
    return s;
}

TEST(JsonReader, RefusesDocumentsNestedTooDeepBeforeBuildingThem) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        // Part of the expected message; compared only when the text is refused.
        const char* why;
    };
    const Case cases[] = {
        {"plain", R"({"objects": [{"name": "a"}]})", true, ""},
        {"at the limit", Nested(JsonReader::kMaxDepth), true, ""},
        {"one deeper", Nested(JsonReader::kMaxDepth + 1), false, "nested deeper"},
        {"a hundred thousand deep", Nested(100000), false, "nested deeper"},
        {"deep objects", NestedObjects(5000), false, "nested deeper"},
        {"not JSON", "{\"a\": ", false, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto doc = JsonReader::Parse(c.text, why);
        EXPECT_EQ(doc.has_value(), c.ok);
        if (!c.ok) EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

} // namespace
} // namespace eng
