#include "hud/PercentText.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

TEST(PercentText, RoundsTheFloatsExactValueToATenthHalvesToEven) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {12.25f, "12.2%"},  // exact in binary: a true tie, to the even tenth
        {12.75f, "12.8%"}, {0.25f, "0.2%"},       {0.75f, "0.8%"},
        {12.35f, "12.4%"},  // stored as 12.3500003814...: above the tie
        {12.15f, "12.1%"},  // stored as 12.1499996185...: below it
        {99.95f, "99.9%"},  // stored as 99.9499969482...
        {0.05f, "0.1%"},    // stored as 0.0500000007...
        {40.0f, "40%"},     // no decimal point for a whole value
        {33.3f, "33.3%"},  {33.333332f, "33.3%"}, {66.66667f, "66.7%"},
        {100.0f, "100%"},  {0.0f, "0%"},          {-0.0f, "0%"},
        {-0.04f, "0%"},  // rounds to zero: no sign
        {-2.25f, "-2.2%"}, {7.96f, "8%"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPercent(c.value, "."), c.text) << c.value;
}

TEST(PercentText, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatPercent(12.25f, ","), "12,2%");
    EXPECT_EQ(FormatPercent(40.0f, ","), "40%");
    EXPECT_EQ(FormatPercent(3.5f, "\xD9\xAB"),
              "3\xD9\xAB"
              "5%");  // Arabic decimal separator
}

TEST(PercentText, RoundToTenthGivesTheNearestFloat) {
    EXPECT_EQ(RoundToTenth(12.25f), 12.2f);
    EXPECT_EQ(RoundToTenth(33.333332f), 33.3f);
    EXPECT_EQ(RoundToTenth(0.05f), 0.1f);
    EXPECT_EQ(RoundToTenth(40.0f), 40.0f);
    // What CalculateSliders hands to the count-up reads back as the same text.
    for (float v : {12.25f, 33.3f, 66.66667f, 0.05f, 99.95f})
        EXPECT_EQ(FormatPercent(RoundToTenth(v), "."), FormatPercent(v, ".")) << v;
}

}  // namespace
}  // namespace tp
