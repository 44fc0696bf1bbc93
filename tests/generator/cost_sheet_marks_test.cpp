/*
 * Checks how a cost sheet's stored text is split into mark slots and how document numbers are cut
 * to six bytes. Text is parsed, queried by slot index, changed with Set and written out with Text;
 * parsing that output again must find the same marks in the present layout.
 */
#include "generator/cost_sheet_marks.h"

#include <gtest/gtest.h>

#include <vector>

#include "generator/pz_maker.h"

namespace {

using Strings = std::vector<std::string>;

TEST(CostSheetMarks, SlotsAreSevenGbkBytesAndEarlierSheetsSevenUtf8Bytes) {
    const struct {
        const char* name;
        std::string stored;
        Strings slots;
        // True when the slots were cut in UTF-8: "05_转0" is 3+3+1 = 7 bytes there, but only 6 in
        // GBK.
        bool earlier;
    } cases[] = {
        {"empty", "", {}, false},
        {"ASCII marks", "03_0012" + std::string(7, ' ') + "03_0013", {"03_0012", "", "03_0013"}, false},
        {"Chinese classes", "01_转08" + std::string(7, ' ') + "02_记10", {"01_转08", "", "02_记10"}, false},
        {"earlier cut marks", std::string(7, ' ') + "05_转0" + "05_付0", {"", "05_转0", "05_付0"}, true},
        {"neither layout", "0123456789", {"0123456", "789"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CostSheetMarks marks = CostSheetMarks::Parse(c.stored);
        EXPECT_EQ(marks.held, c.slots);
        EXPECT_EQ(marks.earlierLayout, c.earlier);
    }
    EXPECT_FALSE(CostSheetMarks::IsWhole("0123456789"));
    EXPECT_TRUE(CostSheetMarks::IsWhole("05_转0"));
}

TEST(CostSheetMarks, AreWrittenInGbkWidthsAndFoundByTheirWholeText) {
    CostSheetMarks marks = CostSheetMarks::Parse("05_转0");
    EXPECT_TRUE(marks.Holds(0, CostMarkOf("05", "转01")));
    EXPECT_TRUE(marks.HoldsCutMark(0, CostMarkOf("05", "转02")));
    EXPECT_FALSE(marks.Holds(0, CostMarkOf("05", "转1")));
    EXPECT_FALSE(marks.Holds(1, CostMarkOf("05", "转01")));
    marks.Set(2, CostMarkOf("06", "转11"));
    // Slot 0 is padded from 6 to 7 GBK bytes, and the skipped slot 1 becomes seven spaces.
    EXPECT_EQ(marks.Text(), "05_转0 " + std::string(7, ' ') + "06_转11");
    const CostSheetMarks written = CostSheetMarks::Parse(marks.Text());
    EXPECT_FALSE(written.earlierLayout);
    EXPECT_TRUE(written.Holds(2, "06_转11"));
    EXPECT_FALSE(written.Holds(2, "06_转1"));
    // The cut mark kept in the rewritten sheet still finds its voucher.
    EXPECT_TRUE(written.HoldsCutMark(0, "05_转01"));
}

TEST(DocumentKey, NumbersAreSixGbkBytes) {
    EXPECT_EQ(DocumentKeyText("12"), "12    ");
    EXPECT_EQ(DocumentKeyText("购0001"), "购0001");
    EXPECT_EQ(DocumentKeyText("购00012"), "购0001");
    // 购 and 进 count two bytes each, so every piece is six bytes long; the leftover x is dropped.
    EXPECT_EQ(SplitDocumentNumbers("000001购0001进0002x"), (Strings{"000001", "购0001", "进0002"}));
}

}  // namespace
