/*
 * Checks how the template box's place and start tab are read from stored text, and how a place is
 * written. The text holds width, height and dock number. Reading also takes the size of the client
 * area, so that a size left from a larger window is replaced by the default.
 */
#include <gtest/gtest.h>

#include "shell/template_box_placement.h"

namespace {

TEST(TemplateBoxPlacement, ReadBackInAClientArea) {
    struct Case {
        const char* name;
        const char* stored;
        int clientWidth, clientHeight;
        BarPlacement expected;
    };
    // At a client width of 1200 the width must be at least 200 and less than 1000: 200 is kept,
    // while 199 and 1000 become 250. The sixth is an integer division, so 1001 gives 166, and 166
    // still fits.
    const Case cases[] = {
        {"as stored", "300 400 59421", 1000, 900, {300, 400, 59421}},
        {"floating names no side", "300 400 59424", 1000, 900, {300, 400, 59392}},
        {"too large for the window", "1000 1000 59420", 1199, 1199, {250, 150, 59420}},
        {"too wide", "2000 100 59419", 1200, 900, {250, 150, 59419}},
        {"a sixth is inside", "200 150 59422", 1200, 900, {200, 150, 59422}},
        {"five sixths is outside", "1000 150 59422", 1200, 900, {250, 150, 59422}},
        {"just under a sixth", "199 150 59422", 1200, 900, {250, 150, 59422}},
        {"divisions truncate", "166 200 59420", 1001, 900, {166, 200, 59420}},
        {"missing numbers keep the defaults", "300", 1000, 900, {300, 150, 59420}},
        {"reading stops at text", "300 x 59421", 1000, 900, {300, 150, 59420}},
        {"empty", "", 1000, 900, {250, 150, 59420}},
        {"signs and blanks", "  +300\t400  59419", 1000, 900, {300, 400, 59419}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadBarPlacement(c.stored, c.clientWidth, c.clientHeight), c.expected);
    }
}

TEST(TemplateBoxPlacement, WrittenAsThreeNumbers) {
    EXPECT_EQ(FormatBarPlacement({250, 180, 59419}), "250 180 59419");
    // Writing keeps a floating box's 59424 as it is; it is reading that turns it into 59392.
    EXPECT_EQ(FormatBarPlacement({300, 400, 59424}), "300 400 59424");
}

TEST(TemplateBoxPlacement, StartTab) {
    struct Case {
        std::optional<std::string> stored;
        int tabs;
        int expected;
    };
    // With two tabs the valid indexes are 0 and 1, so "2" already falls back to 0, as does text
    // that is no number. A blank after the number does no harm.
    const Case cases[] = {
        {std::nullopt, 2, 0}, {"1", 2, 1},   {"5", 2, 0},  {"-1", 2, 0},
        {"2", 2, 0},          {"abc", 2, 0}, {"1 ", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("no row"));
        EXPECT_EQ(StartTabIndex(c.stored, c.tabs), c.expected);
    }
}

}  // namespace
