// Numbers whose plain start is read in place before a tag, an entity or a thousands
// comma hands the rest to the reader of prices in HTML: signs, blanks, fractions and
// stray "&" before the hand-over count as if the HTML reader had read them all.
#include <gtest/gtest.h>

#include "document/parse_helpers.h"

namespace {

TEST(ParseNumberHandOver, PlainStartCountsLikeTheRestOfTheNumber) {
    struct Case {
        const char* text;
        bool commas;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"-12<sup>1</sup>/<sub>2</sub>", true, true, -12.5},
        {"  - 12<sup>1</sup>/<sub>2</sub>", true, true, -12.5},
        {"--3,000", true, true, -3000},
        {" 1 2/3&nbsp;", true, true, 1 + 2.0 / 3},
        {"1/2<sup>", true, true, 0.5},
        {"3/<sub>4</sub>", true, true, 0.75},
        {"12&amp;<sup>5", true, true, 12},
        {"-&nbsp;5", true, true, -5},
        {"&nbsp;-&nbsp;5", true, true, -5},
        {"12,5", false, true, 12},
        {"12,5", true, true, 125},
        {"1,234,567.25<font size=1>", true, true, 1234567.25},
        {"  <sup>7</sup>", true, true, 7},
        {" -<sub>", true, false, 0},
        {"1/0<sup>", true, false, 0},
        {"-3-4,000", true, true, -3},
    };
    for (const auto& c : cases) {
        double v = 777;
        EXPECT_EQ(ParseNumber(c.text, 0, v, c.commas), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 777) << c.text;
        // From inside a longer text: the start position is where reading begins.
        const std::string longer = std::string("Last:") + c.text;
        double w = 777;
        EXPECT_EQ(ParseNumber(longer, 5, w, c.commas), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(w, v) << c.text;
    }
}

}  // namespace
