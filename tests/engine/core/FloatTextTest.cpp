/*
 * Checks that floats are written as the shortest text that reads back as the same value. A table
 * fixes the expected text for both ShortestText and ShortestTextByPrintf; the printf form is then
 * compared with std::to_chars over many values.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FloatText.h"

namespace {

// to_chars writes no terminating zero, so the string is built from the range up to end.
std::string ToChars(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "error";
}

TEST(FloatText, WritesTheShortestTextThatReadsBack) {
    // The shorter notation wins and a tie goes to plain digits: 0.0001 takes six characters
    // against five for 1e-04, while 0.001 and 1e-03 both take five.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"},         {1.5f, "1.5"},      {10.0f, "10"},     {100.0f, "100"},
                 {0.0f, "0"},           {-0.0f, "-0"},      {-2.25f, "-2.25"}, {1e6f, "1e+06"},
                 {123456.0f, "123456"}, {0.0001f, "1e-04"}, {0.001f, "0.001"}, {3.4028235e38f, "3.4028235e+38"},
                 {1e-45f, "1e-45"},     {0.3f, "0.3"}};
    for (const auto& c : cases) {
        EXPECT_EQ(eng::ShortestText(c.value), c.text);
        EXPECT_EQ(eng::ShortestTextByPrintf(c.value), c.text);
    }
    EXPECT_EQ(eng::ShortestTextByPrintf(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(eng::ShortestTextByPrintf(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(eng::ShortestTextByPrintf(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(FloatText, ThePrintfFormAgreesWithToCharsOnAnyFloat) {
    // The browser build has only the printf form: it must give the very text to_chars gives.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t bits = random();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // Infinities and NaN have their own checks above.
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(eng::ShortestTextByPrintf(v), ToChars(v)) << "bits " << bits;
    }
    // Random bits seldom give everyday sizes, so this walks from -250 to 250 in exact steps of
    // 0.125.
    for (int i = -2000; i <= 2000; ++i) {
        const float v = static_cast<float>(i) / 8.0f;
        ASSERT_EQ(eng::ShortestTextByPrintf(v), ToChars(v)) << v;
    }
}

} // namespace
