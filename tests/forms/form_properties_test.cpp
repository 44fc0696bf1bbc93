/*
 * Exercises editing a form definition: validating heading blocks, building a column from dialog
 * fields, moving columns, and saving the result. The save tests keep an original and an edited
 * copy, pass both to SaveFormProperties along with what ReadStoredForm finds at that moment, then
 * check the outcome by reloading the definition and counting table rows. The fixture gives them a
 * database and a helper that stores a small form with its print settings and remembered
 * parameters. The remaining tests work on definitions in memory and need no database.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/print_setting.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "forms/form_properties.h"
#include "forms/form_storage.h"

namespace {

// The SQL conditions below spell this number out as nFlag=105, so both have to change together.
constexpr int kModule = 105;

struct Block {
    int col1, row1, col2, row2;
};

// Three displayed columns (and one hidden) under two heading rows.
CFormDef HeadingDef(const std::vector<Block>& blocks) {
    CFormDef def;
    def.nTopNum = 2;
    // Type 2 is the hidden column and adds nothing to the heading width, so the area to tile is 3
    // columns by 2 rows, or 6 cells.
    for (int type : {101, 100, 2, 100})
        def.columns.emplace_back().Set(type, 1010, 0, 0, "栏/NUMBER/RIGHT");
    for (const Block& b : blocks)
        def.topWords.emplace_back().Set(b.col1, b.row1, b.col2, b.row2, "字");
    return def;
}

TEST(FormProperties, HeadingBlocksMustTileTheHeadingArea) {
    // Corners count from 1. The first case covers 2 + 2 + 2 = 6 cells and passes; the second
    // covers 2 + 2 + 1 = 5 and is incomplete; the third has cell (1,1) in two blocks; the fourth
    // runs backwards, from column 3 to column 2.
    const struct {
        std::vector<Block> blocks;
        std::optional<std::string> warning;
    } cases[] = {
        {{{1, 1, 1, 2}, {2, 1, 3, 1}, {2, 2, 3, 2}}, std::nullopt},
        {{{1, 1, 1, 2}, {2, 1, 3, 1}, {2, 2, 2, 2}}, "警告：栏头单元块未定义完备！ 存盘吗？"},
        {{{1, 1, 1, 2}, {1, 1, 3, 1}, {2, 2, 3, 2}}, "警告：栏头单元格定义存在重复矩形块！！ 存盘吗？"},
        {{{1, 1, 1, 2}, {3, 1, 2, 2}},
         "警告：栏头单元格定义存在不合适的矩形块\n左上角(3,1)，右下角(2,2)！！\n存盘吗？"},
        // A cell outside the area only changes the count.
        {{{1, 1, 1, 2}, {2, 1, 3, 1}, {2, 2, 2, 2}, {4, 1, 4, 1}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTopWords(HeadingDef(c.blocks)), c.warning) << c.blocks.size();
}

class FormPropertiesStore : public ::testing::Test {
  protected:
    CDaoDatabase& db() { return set_.db(); }
    long Count(const std::string& table, const std::string& where) {
        return GetSqlLong(&db(), "Select Count(*) From " + table + " Where " + where);
    }
    // Stores a form with a single column, heading block and note, plus print settings and one
    // remembered parameter. The renumbering test relies on this: it expects a count of exactly 1
    // in the definition tables.
    CFormDef Stored(int form) {
        CFormDef def(&db(), kModule, form);
        def.sFna = "用户表";
        def.nTopNum = 1;
        def.columns.emplace_back().Set(100, 1010, 2, 2, "金额/NUMBER/RIGHT/11/0/");
        def.topWords.emplace_back().Set(1, 1, 1, 1, "金额");
        def.notes.emplace_back().Set(0, 0, 1210, 1, 1, "单位", "单位：");
        // A temporary copy does the storing, so the returned definition stays as built here and
        // can serve as the expected value.
        CFormDef(def).StoreDefinition();
        CPrintSetting print;
        print.SetWidths({100});
        print.Save(&db(), kModule, std::to_string(form));
        SaveFormSettings(&db(), kModule, form, {"条件"});
        return def;
    }

    // Must stay ahead of set_, which is constructed from it and destroyed before it.
    test::TestApp app_;
    test::AccountSet set_{app_};
};

TEST_F(FormPropertiesStore, UnchangedDefinitionStoresNothing) {
    CFormDef def(&db(), kModule, 3);
    def.sFna = "未存";
    def.columns.emplace_back().Set(100, 1010, 2, 2, "金额/NUMBER/RIGHT");
    // Form 3 was never stored, and the same object is passed as original and edited. No difference
    // means a false result and no list row, even though the database holds nothing for the form.
    EXPECT_FALSE(SaveFormProperties(def, def, &db(), ReadStoredForm(&db(), kModule, 3)));
    EXPECT_EQ(Count("KwFormList", "nFlag=105"), 0);
}

TEST_F(FormPropertiesStore, FlagOnlyChangeRewritesAndKeepsPrintSettings) {
    const CFormDef original = Stored(3);
    CFormDef edited = original;
    // Columns, headings and notes stay equal, so this flag alone has to count as a change.
    edited.bPageSum = true;
    EXPECT_TRUE(SaveFormProperties(original, edited, &db(), ReadStoredForm(&db(), kModule, 3)));

    CFormDef loaded(&db(), kModule, 3);
    ASSERT_TRUE(loaded.LoadDefinition());
    EXPECT_TRUE(loaded.IsEqual(edited));
    CPrintSetting print;
    print.Load(&db(), kModule, "3");
    // A rewrite of the definition must not cost the user the column widths: the 100 saved by
    // Stored has to survive.
    EXPECT_EQ(print.Widths, (std::vector<std::int32_t>{100}));
}

TEST_F(FormPropertiesStore, RenumberingMovesEveryRow) {
    const CFormDef original = Stored(3);
    // A neighbour in the same module, which shows that the move selects by form number and not by
    // module alone.
    Stored(4);
    CFormDef edited = original;
    edited.nForm = 7;
    edited.sFna = "改名";
    EXPECT_TRUE(SaveFormProperties(original, edited, &db(), ReadStoredForm(&db(), kModule, 3)));

    for (const char* table : {"KwFormList", "KwFormFormula", "KwFormTopWord", "KwFormHeadNote"}) {
        EXPECT_EQ(Count(table, "nFlag=105 And nForm=3"), 0) << table;
        EXPECT_EQ(Count(table, "nFlag=105 And nForm=7"), 1) << table;
        EXPECT_EQ(Count(table, "nFlag=105 And nForm=4"), 1) << table;
    }
    // Print settings are keyed by the form number as text in SFIELDMODE, not by nForm, so they
    // have to be moved separately from the definition tables.
    for (const char* table : {"FIELDWIDTH", "KWPAGESET", "KWFONT"}) {
        EXPECT_EQ(Count(table, "nFlag=105 And SFIELDMODE='3'"), 0) << table;
        EXPECT_GT(Count(table, "nFlag=105 And SFIELDMODE='7'"), 0) << table;
        EXPECT_GT(Count(table, "nFlag=105 And SFIELDMODE='4'"), 0) << table;
    }
    std::vector<std::string> texts;
    // Remembered parameters follow the form as well: none are left under 3 and the single one is
    // found under 7.
    EXPECT_EQ(LoadFormSettings(&db(), kModule, 3, texts), 0);
    EXPECT_EQ(LoadFormSettings(&db(), kModule, 7, texts), 1);
    EXPECT_TRUE(IsFormNumberInUse(&db(), kModule, 7, {}));
    EXPECT_TRUE(IsFormNumberInUse(&db(), kModule, 9, {0, 9}));  // a template never stored counts
    // Number 3 is free again once its rows have moved, and the list passed in holds only 0.
    EXPECT_FALSE(IsFormNumberInUse(&db(), kModule, 3, {0}));
}

TEST_F(FormPropertiesStore, AFailedRenumberLeavesEverythingUnderTheOldNumber) {
    const CFormDef original = Stored(3);
    CFormDef edited = original;
    edited.nForm = 7;
    // The heading text is what makes the store fail, after both the number and the text were
    // changed. The checks below need the whole save undone: definition, page settings and
    // parameters still under 3, and no list row under 7.
    edited.topWords.back().sWords = std::string(120, 'x');  // longer than the stored text allows
    EXPECT_THROW(SaveFormProperties(original, edited, &db(), ReadStoredForm(&db(), kModule, 3)),
                 platform::SqlError);

    CFormDef loaded(&db(), kModule, 3);
    ASSERT_TRUE(loaded.LoadDefinition());
    EXPECT_TRUE(loaded.IsEqual(original));
    EXPECT_EQ(Count("KWPAGESET", "nFlag=105 And SFIELDMODE='3'"), 1);
    std::vector<std::string> texts;
    EXPECT_EQ(LoadFormSettings(&db(), kModule, 3, texts), 1);
    EXPECT_EQ(Count("KwFormList", "nFlag=105 And nForm=7"), 0);
}

TEST(FormPropertiesColumns, TheDialogFieldsMakeTheColumn) {
    CFormColumn formula;
    formula.Set(100, 1010, 2, 2, "金额/NUMBER/RIGHT/11/0/");
    CFormColumn fixed;
    fixed.Set(103, 1208, 0, 0, "日期/TIMESTRING/MID/00/0/");
    // The same totalChoice of 2 gives a vertical total on a formula column and an across total on
    // a computed one, and is dropped when the column is not numeric. A choice of -1, nothing
    // selected, also means no total.
    const struct {
        const CFormColumn& start;
        bool isNew;
        bool numeric;
        int kindChoice;
        int totalChoice;
        int kind, total;
        const char* type;
        int code;
    } cases[] = {
        {formula, false, true, 0, 2, kFormulaColumn, kVerticalTotal, "NUMBER", 0},
        {formula, false, true, 1, 2, kComputedColumn, kAcrossTotal, "NUMBER", 0},
        {formula, false, false, 1, 2, kComputedColumn, kNoTotal, "MDBSTRING", 0},
        {formula, true, true, 0, -1, kFormulaColumn, kNoTotal, "NUMBER", 0},
        // The disabled radios and kind combo do not reach a fixed column.
        {fixed, false, true, 1, 0, kFixedColumn, kNoTotal, "TIMESTRING", 3},
    };
    for (const auto& c : cases) {
        ColumnFields fields;
        fields.name = "新名";
        fields.numeric = c.numeric;
        fields.align = "LEFT";
        fields.kindChoice = c.kindChoice;
        fields.totalChoice = c.totalChoice;
        fields.scaleChoice = 10;
        fields.displayWidth = 12;
        fields.editWidth = 8;
        fields.less = 1;
        fields.more = 3;
        const CFormColumn made = MakeColumn(c.start, c.isNew, fields);
        const CColumnSpec spec = made.ParseColumnSpec();
        // The start column's text and the kind choice identify the failing case, since the cases
        // have no labels.
        SCOPED_TRACE(c.start.sFormula + " kind " + std::to_string(c.kindChoice));
        EXPECT_EQ(spec.name, "新名");
        EXPECT_EQ(spec.kind, c.kind);
        EXPECT_EQ(spec.totalMode, c.total);
        EXPECT_EQ(spec.type, c.type);
        EXPECT_EQ(spec.align, "LEFT");
        // The choice is a position in a list and not the scale itself: position 10 stands for a
        // scale of 4.
        EXPECT_EQ(spec.scale, 4);
        EXPECT_EQ(made.Code(), c.code);
        // Display width times 100 plus edit width: 12 * 100 + 8 = 1208. The formula column started
        // at 1010, so the value must come from the fields.
        EXPECT_EQ(made.nFact, 1208);
        EXPECT_EQ(made.nLess, 1);
        EXPECT_EQ(made.nMore, 3);
    }
}

TEST(FormPropertiesColumns, NamesPositionsAndNotes) {
    EXPECT_EQ(CheckColumnName("金额"), "");
    // A slash separates the parts of a column's stored text, as in name/type/alignment, so a name
    // containing one could not be read back.
    EXPECT_NE(CheckColumnName("借/贷"), "");

    CFormDef def;
    for (const char* name : {"a", "b", "c", "d"})
        def.columns.emplace_back().Set(100, 1010, 0, 0, name);
    const auto names = [&def] {
        std::string out;
        for (const CFormColumn& c : def.columns)
            out += c.sFormula;
        return out;
    };
    // The source is an index from 0, the target a position from 1. Moving index 0 to position 4
    // puts a last, index 3 to position 1 brings it back to the front, and index 2 to position 3 is
    // where c already stands.
    MoveColumn(def, 0, 4);
    EXPECT_EQ(names(), "bcda");
    MoveColumn(def, 3, 1);
    EXPECT_EQ(names(), "abcd");
    MoveColumn(def, 2, 3);
    EXPECT_EQ(names(), "abcd");

    // Packed as width * 100 + percent, which leaves two digits for the percent. 100 is therefore
    // held at 99, giving 1299; unchanged it would carry into the width and read as 1300.
    EXPECT_EQ(PackNotePercent(12, 100), 1299);
    EXPECT_EQ(PackNotePercent(12, 35), 1235);
}

}  // namespace
