/*
 * Exercises a document from its stored form definition through formulas, scaling and cell access
 * to saving, closing and moving rows. The KwDocFixture tests have a logged-on account set, and
 * many go through open, which stores the form on first use and reads it back afterwards. The KwDoc
 * tests at the end work on a bare SampleDoc without a database. Table-driven tests name the
 * failing case in the message where the table carries a name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "forms/form_storage.h"
#include "kw_doc_fixture.h"
#include "platform/sql_error.h"

namespace {

using test::DocColumn;
using test::KwDocFixture;
using test::SampleDoc;
using Rows = std::vector<std::vector<std::string>>;

// A type of 100 or more is displayed and a smaller one is hidden, so these three columns give a
// display count of 2.
const std::vector<DocColumn> kThreeColumns = {
    {101, "名称/STRING/LEFT", 0}, {102, "金额/NUMBER/RIGHT", 2}, {3, "备注/STRING/LEFT", 0},  // hidden
};

}  // namespace

TEST_F(KwDocFixture, FirstOpeningStoresTheDefaultDefinitionAndTheSecondReadsItBack) {
    const auto first = open(kThreeColumns);
    ASSERT_EQ(first->GetDisplayCount(), 2);

    // A separate CFormDef with the same module and form numbers reads the database, so the
    // comparison covers what was really stored and not the document's own copy.
    CFormDef stored(app.GetYearDatabase(), test::kDocModule, test::kDocForm);
    ASSERT_TRUE(stored.LoadDefinition());
    EXPECT_EQ(stored, first->Definition());
    // One heading block per displayed column over rows 1 to nTopNum.
    ASSERT_EQ(stored.topWords.size(), 2u);
    EXPECT_EQ(stored.topWords[1].nCol1, 2);
    EXPECT_EQ(stored.topWords[1].nRow2, 2);
    EXPECT_EQ(stored.topWords[1].sWords, "金额");

    // A second opening reads the stored form, whatever the module's defaults say now.
    const auto second = open({{101, "别的/STRING/LEFT", 0}});
    EXPECT_EQ(second->Definition(), first->Definition());
    EXPECT_EQ(second->GetDisplayCount(), 2);
    // Value cells for the system notes only: the head label has none.
    ASSERT_EQ(second->m_HeadNotes.size(), 2u);
    // The list holds indexes into the definition's notes: note 0 is the label, so the first head
    // row has only note 1.
    EXPECT_EQ(second->m_HeadNotes[0].notes, std::vector<int>{1});
    EXPECT_EQ(second->m_HeadNotes[0].marks, "0");
    EXPECT_EQ(second->m_TailNotes.size(), 1u);
}

TEST_F(KwDocFixture, DefaultDefinitionThatCannotBeStoredLeavesNothingBehind) {
    // The second column's text is longer than the stored field allows.
    auto doc = std::make_unique<SampleDoc>();
    // The long text sits in the second column, so the first column raises no error of its own and
    // the failure comes partway through the definition.
    doc->columns = {{101, "名称/STRING/LEFT", 0},
                    {102, "金额/NUMBER/RIGHT/10/0/" + std::string(200, '1'), 2}};
    // The steps of open are written out here so that the exception is expected from InitDocument
    // and from nothing before it.
    doc->SetFormKey(0, test::kDocModule, test::kDocForm, "样表", 1);
    doc->AttachForm();
    EXPECT_THROW(doc->InitDocument(), platform::SqlError);
    // No list row without its columns: the next opening defines the form afresh.
    CFormDef stored(app.GetYearDatabase(), test::kDocModule, test::kDocForm);
    EXPECT_FALSE(stored.Load());
}

TEST_F(KwDocFixture, DefinitionWithoutColumnsIsNeitherStoredNorGivenNoteCells) {
    // With no columns the single row of the document has no cells either, yet it must still be
    // there.
    const auto doc = open({});
    CFormDef stored(app.GetYearDatabase(), test::kDocModule, test::kDocForm);
    EXPECT_FALSE(stored.Load());
    EXPECT_TRUE(doc->m_HeadNotes.empty());
    EXPECT_TRUE(doc->m_TailNotes.empty());
    EXPECT_EQ(doc->m_Rows.size(), 1u);  // the empty row of every document
}

TEST_F(KwDocFixture, DisplayRulesShowHideOrKeepAndNeverLeaveEveryColumnHidden) {
    struct Case {
        const char* name;
        std::vector<DocColumn> columns;
        std::vector<int> rules;
        std::vector<int> expectedTypes;
    };
    // Hiding takes 100 off the type and showing adds it: 101 under rule 0 becomes 1, and 2 under
    // rule 1 becomes 102. A type of 0 ignores its rule. When nothing is left displayed, a code-0
    // column or one kept by rule 2 is turned on, not the column that rule 0 has just hidden: types
    // 101 and 2 under rules 0 and 2 end as 1 and 102.
    const Case cases[] = {
        {"rules apply to coded columns",
         {{101, "a", 0}, {2, "b", 0}, {103, "c", 0}},
         {0, 1, 2},
         {1, 102, 103}},
        {"code 0 keeps its flag", {{0, "a", 0}, {101, "b", 0}}, {1, 2}, {0, 101}},
        {"all hidden: first code-0 column shown", {{101, "a", 0}, {0, "b", 0}}, {0, 2}, {1, 100}},
        {"all hidden: first kept column shown", {{101, "a", 0}, {2, "b", 0}}, {0, 2}, {1, 102}},
    };
    for (const auto& c : cases) {
        SampleDoc doc;
        doc.columns = c.columns;
        doc.rules = c.rules;
        CFormDef def;
        // The hook works on the definition passed in, so neither a form key nor a stored form is
        // needed.
        doc.DefineDefaultColumns(&def);
        std::vector<int> types;
        for (const auto& column : def.columns)
            types.push_back(column.nType);
        EXPECT_EQ(types, c.expectedTypes) << c.name;
    }
}

TEST_F(KwDocFixture, ComputedColumnsFollowRangesInclusionsAndOrderPrefixes) {
    struct Case {
        const char* name;
        std::string formula4;
        std::string formula5;
        std::vector<std::string> row;
        std::vector<std::string> expected;
    };
    // Worked values: the range is summed before the factor applies, (1+2+3)*2 = 12. In display
    // order column 4 reads the loaded 10 and gives 20, and only then does column 5 become 1+2 = 3.
    // With the prefix column 5 is computed first, so column 4 gives 3*2 = 6. All three comment
    // styles drop out, leaving 1+2 = 3 and 3*3 = 9. A failing formula clears the old 5 and does
    // not stop column 5 from getting its 2.
    const Case cases[] = {
        {"a column range; an empty formula empties its cell",
         "#c1:3*2",
         "",
         {"1", "2", "3", "", "7"},
         {"1", "2", "3", "12", ""}},
        {"display order by default: column 4 reads the old text of 5",
         "#c5*2",
         "#c1+#c2",
         {"1", "2", "3", "", "10"},
         {"1", "2", "3", "20", "3"}},
        {"order prefix: 5 first, then 4 sees its value",
         "1:#c5*2",
         "#c1+#c2",
         {"1", "2", "3", "", "10"},
         {"1", "2", "3", "6", "3"}},
        {"comments are removed",
         "#c1+#c2 // 和",
         "/* 乘 */#c3*{三倍}3",
         {"1", "2", "3", "", ""},
         {"1", "2", "3", "3", "9"}},
        {"a failing formula leaves the cell empty",
         "#c1/0+nosuch(1)",
         "#c2",
         {"1", "2", "3", "5", ""},
         {"1", "2", "3", "", "2"}},
    };
    for (const auto& c : cases) {
        // The formula is the rest of the text after the fifth slash, so it may contain slashes
        // itself, as the comment and division cases do.
        const std::vector<DocColumn> columns = {
            {101, "甲/NUMBER/RIGHT"},
            {102, "乙/NUMBER/RIGHT"},
            {103, "丙/NUMBER/RIGHT"},
            {104, "丁/NUMBER/RIGHT/12/0/" + c.formula4},
            {105, "戊/NUMBER/RIGHT/12/0/" + c.formula5},
        };
        // Without this, the second case would read back the first case's stored formulas and
        // ignore its own columns.
        CFormDef::DeleteForm(test::kDocModule, test::kDocForm, app.GetYearDatabase());
        const auto doc = open(columns, {c.row});
        EXPECT_EQ(doc->m_Rows.at(0), c.expected) << c.name;
    }
}

TEST_F(KwDocFixture, AtReferenceIncludesAnotherColumnsFormula) {
    const auto doc = open({{101, "甲/NUMBER/RIGHT/10/0/#c2*2"},
                           {102, "乙/NUMBER/RIGHT"},
                           {103, "丙/NUMBER/RIGHT/12/0/@01+1"},
                           {104, "丁/NUMBER/RIGHT/12/0/@03*10"}},
                          {{"9", "4", "", ""}});
    // The index counts from 0, so this is column 3. The formula of column 1 is pasted in as text,
    // without brackets.
    EXPECT_EQ(doc->GetColumnWork(2).formula, "#c2*2+1");
    // Inclusion runs upwards, so column 4 gets column 3's formula with column 1's already inside.
    EXPECT_EQ(doc->GetColumnWork(3).formula, "#c2*2+1*10");
    // Column 3 is 4*2+1 = 9, from the formula of column 1 and not from its cell, which would give
    // 10. Column 4 is 4*2+1*10 = 18 and not 90, because the pasted text has no brackets. Column 1
    // still holds its loaded 9.
    EXPECT_EQ(doc->m_Rows[0], (std::vector<std::string>{"9", "4", "9", "18"}));
}

TEST_F(KwDocFixture, FormulaThatCannotBePreparedIsReportedAndNothingIsEvaluated) {
    const auto doc = open({{101, "甲/NUMBER/RIGHT"},
                           {102, "乙/NUMBER/RIGHT/12/0/#c1*2"},
                           {103, "丙/NUMBER/RIGHT/12/0/\"abc//"}},
                          {{"1", "5", "6"}});
    // The two slashes stand inside an unclosed quote, so they are not cut off as a comment and the
    // message shows the whole formula. The error goes to the prompt, and open still returns a
    // document.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"栏公式：“\"abc//”出错！"});
    // The formula of column 2 is sound and would give 2, but its loaded 5 stays because one bad
    // formula stops the whole computation.
    EXPECT_EQ(doc->m_Rows[0], (std::vector<std::string>{"1", "5", "6"}));
}

TEST_F(KwDocFixture, ScaleFactorsMultiplyNumericCellsAndDropSeparators) {
    struct Case {
        int scale;
        int more;
        const char* cell;
        const char* expected;
    };
    // The scale is a power of ten and more is the number of decimals: 1234.5 * 100 = 123450, and
    // 12 * 0.01 = 0.12 with no zeros added to fill four places. With no decimals 2.5 rounds up to
    // 3.
    const Case cases[] = {
        {2, 2, "1,234.5", "123450"}, {0, 2, "1,234.567", "1234.57"}, {-2, 4, "12", "0.12"},
        {1, 2, "abc", ""},  // not a number: scales as 0, which the formatter shows blank
        {0, 0, "2.5", "3"},
    };
    for (const auto& c : cases) {
        CFormDef::DeleteForm(test::kDocModule, test::kDocForm, app.GetYearDatabase());
        const auto doc = open({{101, "名称/STRING/LEFT", 0},
                               {102, "金额/NUMBER/RIGHT/10/" + std::to_string(c.scale) + "/", c.more}},
                              {{"1,2", c.cell}});
        EXPECT_EQ(doc->m_Rows[0][1], c.expected) << c.cell << " scale " << c.scale;
        EXPECT_EQ(doc->m_Rows[0][0], "1,2") << "text columns keep their text";
    }
}

TEST_F(KwDocFixture, CellRequestsAnswerByArea) {
    auto doc = open({{101, "名称/STRING/LEFT", 0}, {102, "金额/NUMBER/RIGHT", 3}}, {{"甲", "5"}});
    // Each value cell is filled through GetNoteFieldValue, which here appends the argument to the
    // note's name, giving 日期7.
    doc->FillNoteFields(7);

    KwCellText cell;
    ASSERT_TRUE(doc->GetCellText(0, 1, form_area::kText, cell));
    EXPECT_EQ(cell.text, "5");
    EXPECT_EQ(cell.type, "NUMBER");
    // The column text names no width, so 10 is the default; the decimals come from the third value
    // of the column.
    EXPECT_EQ(cell.width, 10);
    EXPECT_EQ(cell.decimals, 3);

    ASSERT_TRUE(doc->GetCellText(1, 0, form_area::kHead, cell));
    EXPECT_EQ(cell.text, "日期7");
    EXPECT_EQ(cell.type, "STRING");
    // The width is the hundreds part of the note's packed position: 810 gives 8, and 2050 gives 20
    // in the foot.
    EXPECT_EQ(cell.width, 8);
    // Both area names reach the same foot cells.
    for (const char* tail : {form_area::kFoot, form_area::kTail}) {
        ASSERT_TRUE(doc->GetCellText(0, 0, tail, cell));
        EXPECT_EQ(cell.text, "制表人7");
        EXPECT_EQ(cell.width, 20);
    }

    EXPECT_TRUE(doc->SetCellText(0, 0, form_area::kHead, "某公司"));
    // The string goes in as the note's name and comes back as its value, or empty when no note has
    // that name. This local hides the fixture's prompt.
    std::string prompt = "单位";
    EXPECT_TRUE(doc->GetNoteText(prompt));
    EXPECT_EQ(prompt, "某公司");
    prompt = "没有";
    EXPECT_FALSE(doc->GetNoteText(prompt));
    EXPECT_EQ(prompt, "");

    EXPECT_TRUE(doc->SetCellText(0, 0, form_area::kText, "乙"));
    EXPECT_EQ(doc->m_Rows[0][0], "乙");
    // Cells that do not exist are refused, not written past the end.
    for (auto [row, column, area] : {std::tuple{1, 0, form_area::kText},
                                     {0, 2, form_area::kText},
                                     {-1, 0, form_area::kText},
                                     {2, 0, form_area::kHead},
                                     {0, 1, form_area::kFoot}}) {
        // The document has one body row of two columns, two head rows and one foot cell, so apart
        // from the row of -1 these positions lie just past an end.
        EXPECT_FALSE(doc->GetCellText(row, column, area, cell)) << area << row << column;
        EXPECT_FALSE(doc->SetCellText(row, column, area, "x")) << area << row << column;
    }
}

TEST_F(KwDocFixture, SaveAndCloseProtocol) {
    struct Case {
        const char* name;
        bool readOnly;
        bool asks;
        // An empty question makes the document show its default one.
        std::string question;
        // Left empty where no prompt may appear, so no answer is queued.
        std::optional<platform::Answer> answer;
        bool saveSucceeds;
        bool closes;
        // One entry for each SaveData call; false means a plain save, not a save under another
        // name.
        std::vector<bool> saves;
        std::vector<std::string> shown;
    };
    const std::string defaultQuestion = "当前文档已发生了变化，存盘吗？";
    const Case cases[] = {
        {"read-only never asks", true, true, "存吗？", {}, true, true, {}, {}},
        {"nothing to ask", false, false, "", {}, true, true, {}, {}},
        {"cancel keeps it open",
         false,
         true,
         "",
         platform::Answer::Cancel,
         true,
         false,
         {},
         {defaultQuestion}},
        {"no closes unsaved", false, true, "存吗？", platform::Answer::No, true, true, {}, {"存吗？"}},
        {"yes saves and closes",
         false,
         true,
         "",
         platform::Answer::Yes,
         true,
         true,
         {false},
         {defaultQuestion}},
        {"a failed save keeps it open",
         false,
         true,
         "",
         platform::Answer::Yes,
         false,
         false,
         {false},
         {defaultQuestion}},
    };
    for (const auto& c : cases) {
        // The fixture's prompt outlives the loop pass, so texts of the previous case must go
        // before this one is compared.
        prompt.clear();
        auto doc = open(kThreeColumns);
        doc->readOnly = c.readOnly;
        doc->asks = c.asks;
        doc->question = c.question;
        doc->saveSucceeds = c.saveSucceeds;
        if (c.answer) prompt.queueAnswer(*c.answer);
        // Read-only is decided before the question, so the first case closes silently although
        // asks is set. After a yes, the result of SaveData decides whether the document closes.
        EXPECT_EQ(doc->CloseDocument(), c.closes) << c.name;
        EXPECT_EQ(doc->saves, c.saves) << c.name;
        EXPECT_EQ(prompt.texts(), c.shown) << c.name;
    }
}

namespace {

// Starts out edited, so a cleared flag shows that the document called ClearUnsavedEdits.
struct FakeView : KwDocView {
    bool HasUnsavedEdits() const override { return edited; }
    void ClearUnsavedEdits() override { edited = false; }
    bool edited = true;
};

}  // namespace

TEST_F(KwDocFixture, SavingClearsTheViewsEditsOnlyWhenTheDataWasStored) {
    auto doc = open(kThreeColumns);
    FakeView view;
    doc->AddView(&view);
    doc->readOnly = false;
    doc->UpdateReadOnly();
    EXPECT_TRUE(doc->HasUnsavedEdits());

    doc->saveSucceeds = false;
    // True means the command was handled, not that data was stored: it is returned for the failing
    // save as well, and only the view's flag tells the two apart.
    EXPECT_TRUE(doc->OnCommand(res::kCmdFileSave));
    EXPECT_TRUE(view.edited);
    doc->saveSucceeds = true;
    EXPECT_TRUE(doc->OnCommand(res::kCmdFileSave));
    EXPECT_FALSE(view.edited);
    EXPECT_TRUE(doc->OnCommand(res::kCmdFileSaveAs));
    // The failed save, the good save and the save-as, in that order; only the last passes true.
    EXPECT_EQ(doc->saves, (std::vector<bool>{false, false, true}));

    // A read-only document has nothing unsaved and cannot be saved.
    view.edited = true;
    doc->readOnly = true;
    CommandState state(res::kCmdFileSave);
    EXPECT_TRUE(doc->OnUpdateCommand(state));
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_FALSE(doc->HasUnsavedEdits());
    // The view is declared after the document and so is destroyed first; taking it out here leaves
    // the document no pointer to a dead view.
    doc->RemoveView(&view);
}

TEST_F(KwDocFixture, RememberedParametersAreReadOnAttachAndStoredOnClose) {
    auto doc = open(kThreeColumns);
    EXPECT_TRUE(doc->FormSettings().empty());
    doc->FormSettings() = {"2006", "1001"};
    int closed = 0;
    doc->SetCloseHandler([&closed] { ++closed; });
    // The sample has no save question by default, so the close goes straight through, stores the
    // parameters and runs the handler once.
    EXPECT_TRUE(doc->OnCommand(res::kCmdFileClose));
    EXPECT_EQ(closed, 1);

    std::vector<std::string> template_list;
    auto again = std::make_unique<SampleDoc>();
    again->SetFormKey(0, test::kDocModule, test::kDocForm, "样表", 1);
    // The list has to be set before AttachForm, which fills it. InitDocument is not needed for
    // that.
    again->SetSettingsList(&template_list);
    again->AttachForm();
    EXPECT_EQ(template_list, (std::vector<std::string>{"2006", "1001"}));
}

TEST(KwDoc, TitleIsCutOnACharacterBoundary) {
    SampleDoc doc;
    const std::string thirty = "一二三四五六七八九十一二三四五";  // 30 bytes: shown whole
    doc.SetTitle(thirty);
    EXPECT_EQ(doc.GetTitle(), thirty);
    doc.SetTitle("a" + thirty);  // 31 bytes ending in a double-byte character
    // The limit is 30 bytes with the dots included: 1 + 13 * 2 = 27 bytes of text plus 3 dots. One
    // more character would need 32.
    EXPECT_EQ(doc.GetTitle(), "a一二三四五六七八九十一二三...");
}

TEST(KwDoc, RowsAreAddedRemovedAndMovedWithTheirMarks) {
    const auto make = [](int count) {
        auto doc = std::make_unique<SampleDoc>();
        for (int i = 0; i < count; ++i) {
            doc->AppendEmptyRow();
            // A bare document has no columns, so its new rows have no cells and the name is pushed
            // as the first one.
            doc->m_Rows.back().push_back("r" + std::to_string(i));
            doc->m_RowMarks.back() = "m" + std::to_string(i);
        }
        return doc;
    };
    const auto names = [](const SampleDoc& doc) {
        std::string text;
        for (std::size_t i = 0; i < doc.m_Rows.size(); ++i)
            text +=
                (doc.m_Rows[i].empty() ? std::string("_") : doc.m_Rows[i][0]) + "/" + doc.m_RowMarks[i] + " ";
        return text;
    };

    auto doc = make(3);
    doc->InsertEmptyRow(-10);
    // The large negative count drops the three rows and leaves one empty row, shown as _ with an
    // empty mark.
    EXPECT_EQ(names(*doc), "_/ ");
    doc->InsertEmptyRow(2);
    // A positive count adds that many rows: 1 + 2 = 3.
    EXPECT_EQ(doc->m_Rows.size(), 3u);

    struct Case {
        int first, last, n;
        const char* expected;
    };
    // The block first..last moves by n and overwrites its neighbours: 2..5 by 1 loses r6 and
    // leaves a blank at 2. A move is cut to the room there is, so 5..6 by 4 moves one row, over
    // r7, and 1..2 by -3 moves one row, over r0. Marks travel with their rows.
    const Case cases[] = {
        {2, 5, 1, "r0/m0 r1/m1 _/ r2/m2 r3/m3 r4/m4 r5/m5 r7/m7 "},
        {2, 5, -1, "r0/m0 r2/m2 r3/m3 r4/m4 r5/m5 _/ r6/m6 r7/m7 "},
        // Only the rows beside the block give way: the row count stays.
        {5, 6, 4, "r0/m0 r1/m1 r2/m2 r3/m3 r4/m4 _/ r5/m5 r6/m6 "},
        {1, 2, -3, "r1/m1 r2/m2 _/ r3/m3 r4/m4 r5/m5 r6/m6 r7/m7 "},
        {6, 9, 1, "r0/m0 r1/m1 r2/m2 r3/m3 r4/m4 r5/m5 r6/m6 r7/m7 "},  // a block past the end: nothing
    };
    for (const auto& c : cases) {
        // Moves lose rows for good, so each case needs a fresh document.
        doc = make(8);
        doc->InsertEmptyRows(c.first, c.last, c.n);
        EXPECT_EQ(names(*doc), c.expected) << c.first << ".." << c.last << " by " << c.n;
    }
}

TEST(KwDoc, ColumnListReportsMatchesAndWhetherTheyRunUnbroken) {
    SampleDoc doc;
    CFormDef def;
    for (int type : {101, 2, 103, 104, 105})
        def.columns.emplace_back().Set(type, 1010, 0, 0, "x");
    struct Case {
        std::initializer_list<int> codes;
        int first;
        std::vector<int> out;
        bool unbroken;
    };
    // Codes match the type without its 100. Matches come out in column order whatever order they
    // were asked in, and first is the 0-based index of the first match or -1. Codes 1 and 4 are
    // broken by displayed column 3; no match at all counts as unbroken.
    const Case cases[] = {
        {{3, 1}, 0, {1, 3}, true},  // hidden column 2 does not break the run
        {{1, 4}, 0, {1, 4}, false},
        {{9}, -1, {}, true},
    };
    for (const auto& c : cases) {
        // Both start with leftovers, to show that the call overwrites the index and empties the
        // list.
        int first = 7;
        std::vector<int> out = {42};
        EXPECT_EQ(doc.ApplyColumnListV(&def, first, out, c.codes), c.unbroken);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(out, c.out);
    }
    doc.AddColumnTopWords(&def, {4, 2, 9});
    ASSERT_EQ(def.topWords.size(), 1u);
    // Code 4 is the third displayed column, since hidden 2 is not counted. Codes 2 (hidden) and 9
    // (absent) get no heading block.
    EXPECT_EQ(def.topWords[0].nCol1, 3);
}
