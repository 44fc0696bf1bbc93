/*
 * Checks how a stored text of width, height and dock bar becomes the template box's place within a
 * main frame of given size, and what replaces the parts that cannot be used.
 */
#include <gtest/gtest.h>

#include "shell/logon_template_box.h"

// One bad measure replaces both: 199 by 400 becomes 250 by 150, while the dock bar 59420 is kept.
// For the floating bar, 59424 & 59423 gives 59392.
TEST(LogOnTemplateBox, StoredPlaceIsKeptOnlyInsideTheMiddleOfTheFrame) {
    struct Case {
        const char* label;
        const char* value;
        TemplateBoxPlace expected;
    };
    // A main frame of 1200 by 900: sizes from 200 (inclusive) to 1000 wide, 150 to 750 high pass.
    const Case cases[] = {
        {"inside", "300 200 59419", {300, 200, 59419}},
        {"too wide", "2000 100 59420", {250, 150, 59420}},
        {"too small", "199 400 59420", {250, 150, 59420}},
        {"at the far edge", "1000 400 59420", {250, 150, 59420}},
        {"floating bar keeps its dock-bar bits", "400 300 59424", {400, 300, 59424 & 59423}},
        {"dock bar missing", "400 300", {400, 300, 59420}},
        {"nothing readable", "x", {250, 150, 59420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ParseTemplateBoxPlace(c.value, 1200, 900), c.expected);
    }
}
