/*
 * Checks the text forms in which a form definition is kept and the lookups made on it in memory. A
 * column travels as one slash-separated text, which ParseColumnSpec reads leniently and
 * FormatColumnSpec writes in a normalized form; CFormColumn ties that text to its numeric type.
 * Formula ranges are expanded separately, and CFormDef is exercised through its title, note rows,
 * column search and comparison. The tests need neither a window nor a database, and build their
 * definitions field by field.
 */
#include <gtest/gtest.h>

#include <functional>

#include "forms/form_definition.h"

namespace {

struct SpecCase {
    const char* text;
    CColumnSpec expected;
};

// Takes the fields in the order of the text, except that totalMode and kind together make up field
// 4. Spec("小计", "NUMBER", "RIGHT", 1, 2, 0, "#c2+#c3") therefore stands for
// "小计/NUMBER/RIGHT/12/0/#c2+#c3".
CColumnSpec Spec(std::string name, std::string type, std::string align, int totalMode, int kind, int scale,
                 std::string formula) {
    CColumnSpec s;
    s.name = std::move(name);
    s.type = std::move(type);
    s.align = std::move(align);
    s.totalMode = totalMode;
    s.kind = kind;
    s.scale = scale;
    s.formula = std::move(formula);
    return s;
}

}  // namespace

TEST(ColumnSpec, ParsesEveryFieldWithItsDefaults) {
    // The last digit of field 4 is the kind and what stands before it is the total mode. "202"
    // yields kind 2 with the numeric default of 1 for the total, while "0x" yields 0 for both.
    // Unknown types and alignments such as "b" and "c" are kept as read.
    const SpecCase cases[] = {
        {"摘      要/MDBSTRING/LEFT", Spec("摘      要", "MDBSTRING", "LEFT", 0, 0, 0, "")},
        // A numeric column without field 4 is summed vertically.
        {"金额/NUMBER/RIGHT", Spec("金额", "NUMBER", "RIGHT", 1, 0, 0, "")},
        // An empty field keeps its default.
        {"摘要//RIGHT", Spec("摘要", "MDBSTRING", "RIGHT", 0, 0, 0, "")},
        {"小计/NUMBER/RIGHT/12/0/#c2+#c3", Spec("小计", "NUMBER", "RIGHT", 1, 2, 0, "#c2+#c3")},
        // The formula runs to the end and may hold "/".
        {"x/NUMBER/RIGHT/12/0/a/b", Spec("x", "NUMBER", "RIGHT", 1, 2, 0, "a/b")},
        // Text columns carry no total mode, whatever field 4 says.
        {"名称/STRING/LEFT/22", Spec("名称", "STRING", "LEFT", 0, 2, 0, "")},
        // One digit is the kind alone; the kind is not range-tested on reading.
        {"数量/NUMBER/RIGHT/7", Spec("数量", "NUMBER", "RIGHT", 1, 7, 0, "")},
        {"数量/NUMBER/RIGHT/202/-3", Spec("数量", "NUMBER", "RIGHT", 1, 2, -3, "")},
        {"数量/NUMBER4.2/MID/0x/abc", Spec("数量", "NUMBER4.2", "MID", 0, 0, 0, "")},
        {"", Spec("", "MDBSTRING", "LEFT", 0, 0, 0, "")},
        {"/NUMBER", Spec("", "NUMBER", "LEFT", 1, 0, 0, "")},
        {"a/b/c/d/e/", Spec("a", "b", "c", 0, 0, 0, "")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColumnSpec(c.text), c.expected) << c.text;
}

TEST(ColumnSpec, FormatsAndReadsBack) {
    struct Case {
        CColumnSpec spec;
        const char* text;
    };
    // Writing normalizes what reading lets through: an empty type and alignment become STRING and
    // LEFT, a text column gets total 0, and kind 7 becomes 0. A negative scale is written with its
    // sign.
    const Case cases[] = {
        {Spec("金额", "NUMBER", "RIGHT", 1, 0, 2, ""), "金额/NUMBER/RIGHT/10/2/"},
        {Spec("备注", "", "", 1, 0, 0, ""), "备注/STRING/LEFT/00/0/"},
        {Spec("小计", "NUMBER", "RIGHT", 2, 2, -6, "#c2+#c3/2"), "小计/NUMBER/RIGHT/22/-6/#c2+#c3/2"},
        {Spec("合", "NUMBER", "MID", 1, 1, 0, "#c1"), "合/NUMBER/MID/11/0/#c1"},
        // Only a computed column is totalled across the line.
        {Spec("合", "NUMBER", "MID", 2, 1, 0, ""), "合/NUMBER/MID/11/0/"},
        {Spec("数量", "NUMBER", "RIGHT", 1, 7, 0, ""), "数量/NUMBER/RIGHT/10/0/"},
        {Spec("客户's", "STRING", "LEFT", 0, 1, 0, ""), "客户's/STRING/LEFT/01/0/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatColumnSpec(c.spec), c.text);
        // The texts are compared, not the specs, because writing may change a field: the spec with
        // kind 7 is written with kind 0 and could not equal the one read back. A written text must
        // survive another read and write unchanged.
        const CColumnSpec back = ParseColumnSpec(c.text);
        EXPECT_EQ(FormatColumnSpec(back), c.text) << "read back: " << c.text;
    }
}

TEST(ColumnSpec, BuildingAFormulaOrComputedColumnClearsItsCode) {
    struct Case {
        int type;
        CColumnSpec spec;
        int typeAfter;
        const char* text;
    };
    // Dropping the code keeps the hundreds of the type: 105 becomes 100 and 5 becomes 0, so a
    // shown column stays shown and a hidden one hidden.
    const Case cases[] = {
        {105, Spec("名称", "STRING", "LEFT", 0, 1, 0, ""), 100, "名称/STRING/LEFT/01/0/"},
        {5, Spec("小计", "NUMBER", "RIGHT", 1, 2, 0, "#c1"), 0, "小计/NUMBER/RIGHT/12/0/#c1"},
        {105, Spec("金额", "NUMBER", "RIGHT", 1, 0, 0, ""), 105, "金额/NUMBER/RIGHT/10/0/"},
        // A kind read as 7 is written back as a fixed column and keeps its code.
        {107, ParseColumnSpec("数量/NUMBER/RIGHT/7"), 107, "数量/NUMBER/RIGHT/10/0/"},
    };
    for (const auto& c : cases) {
        CFormColumn column;
        column.Set(c.type, 1010, 2, 2, "");
        column.BuildColumnSpec(c.spec);
        EXPECT_EQ(column.nType, c.typeAfter) << c.text;
        EXPECT_EQ(column.sFormula, c.text);
        EXPECT_EQ(column.ParseColumnSpec(), ParseColumnSpec(c.text));
    }
}

// A value outside a label's range, such as kind 3 or scale 7, gives an empty string and not a null
// pointer. NUMBER4.2 still counts as numeric, and an empty alignment reads as left.
TEST(ColumnSpec, Labels) {
    EXPECT_STREQ(ColumnKindLabel(2), "运算栏");
    EXPECT_STREQ(ColumnKindLabel(3), "");
    EXPECT_STREQ(TotalModeLabel(0), "不需要");
    EXPECT_STREQ(ScaleLabel(-6), "百万分之一");
    EXPECT_STREQ(ScaleLabel(0), "原数");
    EXPECT_STREQ(ScaleLabel(6), "百万倍");
    EXPECT_STREQ(ScaleLabel(7), "");
    EXPECT_STREQ(ValueTypeLabel("NUMBER4.2"), "数值");
    EXPECT_STREQ(ValueTypeLabel("TIMESTRING"), "文字");
    EXPECT_STREQ(AlignmentLabel(""), "居左");
    EXPECT_STREQ(AlignmentLabel("MID"), "居中");
    EXPECT_STREQ(AlignmentLabel("RIGHT"), "居右");
}

TEST(ColumnFormula, RangesBecomeBracketedSums) {
    // A range whose end lies below its start shrinks to the end column, so "#c5:3" gives "(#c3)".
    // Where rewriting stops, the rest is left as it stands: in "a:b+#c1:2" the valid range after
    // the stray colon is not expanded either.
    const std::pair<const char*, const char*> cases[] = {
        {"#c2:4", "(#c2+#c3+#c4)"},
        {"#c4:4", "(#c4)"},
        {"#c5:3", "(#c3)"},
        {"#c1:3*2", "(#c1+#c2+#c3)*2"},
        {"#c1+#c2:3-#c4:5", "#c1+(#c2+#c3)-(#c4+#c5)"},
        {"#c10:12", "(#c10+#c11+#c12)"},
        // A ":" that does not close a column reference stops the rewriting.
        {"a:b+#c1:2", "a:b+#c1:2"},
        {"#x1:2", "#x1:2"},
        {"#c2:", "#c2:"},
        // A mistyped end does not expand into millions of terms.
        {"#c1:99999999", "#c1:99999999"},
        {"#c1:5000", "#c1:5000"},
    };
    for (const auto& [formula, expected] : cases)
        EXPECT_EQ(ExpandColumnRanges(formula), expected) << formula;
}

TEST(FormDefinition, StoredTitleCarriesThePerPageFlag) {
    CFormDef def;
    def.SetStoredTitle("\t明细账");
    EXPECT_TRUE(def.bPageSum);
    EXPECT_EQ(def.sFna, "明细账");
    EXPECT_EQ(def.GetStoredTitle(), "\t明细账");
    // The same object is reused, so a per-page flag left over from the tab-marked title would show
    // up here.
    def.SetStoredTitle("总账");
    EXPECT_FALSE(def.bPageSum);
    EXPECT_EQ(def.GetStoredTitle(), "总账");
    def.SetStoredTitle("");
    EXPECT_FALSE(def.bPageSum);
    EXPECT_EQ(def.sFna, "");
}

TEST(FormDefinition, NoteRowsAreTheHighestLinePlusOne) {
    CFormDef def;
    EXPECT_EQ(def.GetNoteRowCount(false, true), 0);
    def.notes.emplace_back().Set(0, 0, 1000, 0, 1, "单位", "单位：");
    def.notes.emplace_back().Set(0, 2, 1050, 1, 1, "日期", "#pp");
    def.notes.emplace_back().Set(1, 4, 1000, 0, 0, "制表", "制表：");
    EXPECT_EQ(def.GetNoteRowCount(false, true), 3);
    EXPECT_EQ(def.GetNoteRowCount(true, true), 5);
    EXPECT_EQ(def.GetNoteRowCount(true, false), 0);
    def.notes[1].bIsUse = 0;
    EXPECT_EQ(def.GetNoteRowCount(false, false), 0);
}

TEST(FormDefinition, ColumnsAreFoundByCode) {
    CFormDef def;
    def.columns.emplace_back().Set(3, 1010, 2, 2, "隐藏");
    def.columns.emplace_back().Set(101, 1010, 2, 2, "日期");
    def.columns.emplace_back().Set(100, 1010, 2, 2, "用户栏");
    def.columns.emplace_back().Set(103, 1010, 2, 2, "同码");
    def.columns.emplace_back().Set(0, 1010, 2, 2, "隐藏用户栏");
    // FindColumn returns the index among all columns, FindDisplayColumn the position among the
    // shown ones, whose type is 100 or more. Code 3 is first met in the hidden column 0; its shown
    // twin at index 3 has only 101 and 100 before it that are shown, hence position 2.
    EXPECT_EQ(def.FindColumn(3), 0);
    EXPECT_EQ(def.FindDisplayColumn(3), 2);
    EXPECT_EQ(def.FindColumn(0), 2);
    EXPECT_EQ(def.FindDisplayColumn(0), 1);
    EXPECT_EQ(def.FindColumn(9), -1);
    EXPECT_EQ(def.FindDisplayColumn(9), -1);
}

TEST(FormDefinition, CopiesCompareEqualUntilAnyFieldDiffers) {
    CFormDef def(nullptr, 100, 1);
    def.sFna = "日记账";
    def.nTopNum = 2;
    def.columns.emplace_back().Set(101, 1010, 2, 2, "日期/TIMESTRING");
    def.topWords.emplace_back().Set(1, 1, 1, 2, "日期");
    def.notes.emplace_back().Set(0, 0, 1000, 1, 1, "单位", "单位：");
    const CFormDef copy = def;
    EXPECT_TRUE(copy.IsEqual(def));

    const std::function<void(CFormDef&)> changes[] = {
        [](CFormDef& d) { d.nForm = 2; },
        [](CFormDef& d) { d.bPageSum = true; },
        [](CFormDef& d) { d.nOpen = 1; },
        [](CFormDef& d) { d.columns[0].nLess = 0; },
        [](CFormDef& d) { d.topWords[0].nRow2 = 1; },
        [](CFormDef& d) { d.notes[0].sWords = "x"; },
        [](CFormDef& d) { d.notes.pop_back(); },
    };
    for (const auto& change : changes) {
        // A fresh copy for every change keeps an earlier difference from hiding a field that the
        // comparison forgets.
        CFormDef changed = def;
        change(changed);
        EXPECT_TRUE(changed != def);
    }
}
