// The effect recipes' layers, as the build reads them from assets/voices/effects.tsv.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "synth/Recipe.h"

namespace {

TEST(Layer, AnEventCountMustBeAWholeNumberInRangeBeforeItBecomesABufferSize) {
    // The other parameters stay the same in every case, so the count alone decides whether parsing
    // succeeds.
    const std::string rest = " f=2000>6500 ping=0.07 d=0.5 a=0.5";
    struct Case {
        const char* n;
        bool ok;
    } cases[] = {{"18", true},   {"1", true},      {"10000", true},        {"0", false},     {"-6", false},
                 {"2.5", false}, {"10001", false}, {"3.22222e+81", false}, {"-1e300", false}};
    // The pairs 0 and 1, and 10000 and 10001, pin both ends of the accepted range as inclusive.
    for (const Case& c : cases) {
        const std::string recipe = std::string("sparkle n=") + c.n + rest;
        if (c.ok) {
            EXPECT_NO_THROW((void)synth::Recipe::Parse(recipe)) << c.n;
        } else {
            // An exception of an unrelated type fails the test too.
            EXPECT_THROW((void)synth::Recipe::Parse(recipe), std::runtime_error) << c.n;
        }
    }
}

} // namespace
