/*
 * Exercises the editors behind a form's properties: the dialogs for columns, heading blocks and
 * note fields, the lists that open them, and the sheet that holds the pages. Dialogs and pages
 * write straight into the CFormDef they are given, so the tests compare that definition before and
 * after. A refusal shows a message, leaves the dialog open and changes nothing. The sheet keeps
 * its edits to itself until OK, which is why its tests read the definition back from the database.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "core/clipboard_text.h"
#include "forms/column_dlg.h"
#include "forms/head_note_dlg.h"
#include "forms/head_note_page.h"
#include "forms/kw_public_page2.h"
#include "forms/kw_public_sheet.h"
#include "forms/top_word_dlg.h"
#include "forms/top_word_page.h"
#include "kw_doc_fixture.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "res/forms_ids.h"
#include "ui/dialog_fixture.h"

namespace {

// QSpinBox::setValue clamps to the control's range, so a value beyond it arrives as the nearest
// bound and not as an error.
void SetSpin(CKwDlg& dialog, int id, int value) {
    dialog.control<QSpinBox>(id)->setValue(value);
}

struct FormEditorPages : test::KwDocFixture {
    void SetUp() override {
        KwDocFixture::SetUp();
        // The base fixture must be set up before a document can be opened. These three columns are
        // also what the column list falls back to when the defaults are taken.
        doc = open({{101, "日期/TIMESTRING/MID/00/0/"},
                    {100, "金额/NUMBER/RIGHT/11/0/"},
                    {103, "数量/NUMBER/RIGHT/11/0/"}});
    }
    std::unique_ptr<test::SampleDoc> doc;

    // Returns a new definition on every call, so a test can change one copy and compare it with a
    // second, untouched one. The last column keeps at least 3 but at most 1 decimals, a
    // contradiction the refusal test relies on.
    CFormDef Columns() {
        CFormDef def;
        def.nTopNum = 1;
        def.columns.emplace_back().Set(101, 1208, 0, 0, "日期/TIMESTRING/MID/00/0/");
        def.columns.emplace_back().Set(100, 1010, 2, 2, "金额/NUMBER/RIGHT/11/0/");
        def.columns.emplace_back().Set(100, 1010, 3, 1, "小计/NUMBER/RIGHT/12/0/#c2");
        return def;
    }
};

TEST_F(FormEditorPages, ColumnDialogOkMakesTheColumn) {
    // The same total choice, index 2, is stored differently by kind: a formula column gets the
    // vertical total, a computed one the total across the line, and a text column none. In the
    // fixed case the column keeps type TIMESTRING and code 101, while its alignment does change
    // from MID to LEFT.
    const struct {
        const char* name;
        int start;
        int kindChoice;  // -1 leaves the combo as it opened
        bool text;
        int total;
        int kind, storedTotal;
        const char* type;
        int nType;
    } cases[] = {
        {"formula across", 1, 0, false, 2, kFormulaColumn, kVerticalTotal, "NUMBER", 100},
        {"computed across", 1, 1, false, 2, kComputedColumn, kAcrossTotal, "NUMBER", 100},
        {"text", 1, 1, true, 2, kComputedColumn, kNoTotal, "MDBSTRING", 100},
        // The disabled radios of a fixed column do not reach it.
        {"fixed", 0, -1, true, 1, kFixedColumn, kNoTotal, "TIMESTRING", 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFormDef def = Columns();
        CColumnDlg dialog(def, *doc, c.start, false);
        dialog.show();
        test::setEditText(dialog, res::kIdcColName, "新名");
        if (c.kindChoice >= 0) dialog.control<QComboBox>(res::kIdcColKind)->setCurrentIndex(c.kindChoice);
        // setChecked works on a disabled radio too, so the fixed case really alters the control
        // and shows that the dialog ignores it.
        dialog.control<QRadioButton>(c.text ? res::kIdcColText : res::kIdcColNumeric)->setChecked(true);
        dialog.control<QComboBox>(res::kIdcColTotal)->setCurrentIndex(c.total);
        dialog.control<QRadioButton>(res::kIdcColLeft)->setChecked(true);
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), "");
        EXPECT_FALSE(dialog.isVisible());
        const CFormColumn& made = def.columns[static_cast<std::size_t>(c.start)];
        const CColumnSpec spec = made.ParseColumnSpec();
        EXPECT_EQ(spec.name, "新名");
        EXPECT_EQ(spec.kind, c.kind);
        EXPECT_EQ(spec.totalMode, c.storedTotal);
        EXPECT_EQ(spec.type, c.type);
        EXPECT_EQ(spec.align, "LEFT");
        EXPECT_EQ(made.nType, c.nType);
    }
}

TEST_F(FormEditorPages, ColumnDialogRefusals) {
    // A name of blanks counts as empty. A slash is refused because it separates the fields of the
    // stored text: "借/贷" would read back as name "借" with type "贷". The last case pairs a long
    // name with a long formula, which share that one text.
    const struct {
        const char* name;
        const char* formula;
        int start;
        const char* message;
    } cases[] = {
        {"  ", nullptr, 1, "栏名不能为空，重输！"},
        {"借/贷", nullptr, 1, "栏名称中不能有“/”，重输！"},
        // Minimum 3 and maximum 1 as stored: refused until the maximum is raised.
        {"小计", nullptr, 2, "最多保留小数位数不合适！"},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五",
         "#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1"
         "+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c3+#c1+#c2+#c",
         1, "公式长度超界！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Without clearing, a message left by the previous case could pass for this one's.
        prompt.clear();
        CFormDef def = Columns();
        CColumnDlg dialog(def, *doc, c.start, false);
        dialog.show();
        test::setEditText(dialog, res::kIdcColName, c.name);
        if (c.formula) test::setEditText(dialog, res::kIdcColFormula, c.formula);
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_TRUE(dialog.isVisible());
        // Comparing with a newly built definition shows that a refused OK wrote nothing, not even
        // the name that was typed.
        EXPECT_TRUE(def.IsEqual(Columns()));
    }
    CFormDef def = Columns();
    CColumnDlg dialog(def, *doc, 2, false);
    dialog.show();
    // A maximum equal to the minimum is enough: 3 and 3 pass where 3 and 1 were refused.
    SetSpin(dialog, res::kIdcColMore, 3);
    prompt.clear();
    dialog.OnCommand(res::kIdOk);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(def.columns[2].nMore, 3);
}

TEST_F(FormEditorPages, NewColumnStartsFromTheSelectedOneAndModifyMoves) {
    CFormDef def;
    for (const char* spec : {"a/NUMBER/RIGHT/11/0/", "b/NUMBER/RIGHT/11/0/", "c/STRING/LEFT/11/-2/#c1",
                             "d/NUMBER/RIGHT/11/0/", "e/NUMBER/RIGHT/11/0/"})
        def.columns.emplace_back().Set(100, 2005, 0, 0, spec);
    CKwPublicPage2 page(def, *doc, nullptr);
    page.List().FillList();
    page.List().SelectItem(2);
    // Name, formula and scale come from the selected column "c", but the rest starts from fixed
    // values: numeric, right-aligned, formula kind, and 2 decimals although "c" keeps 0. The
    // position offered is that of the selected row, index 2 shown as 3.
    test::answerModal<CColumnDlg>([](CColumnDlg& dialog) {
        EXPECT_EQ(dialog.control<QSpinBox>(res::kIdcColPosition)->value(), 3);
        EXPECT_EQ(dialog.control<QLineEdit>(res::kIdcColName)->text(), "c");
        EXPECT_EQ(dialog.control<QLineEdit>(res::kIdcColFormula)->text(), "#c1");
        EXPECT_EQ(dialog.control<QComboBox>(res::kIdcColScale)->currentText(), "百分之一");
        EXPECT_TRUE(dialog.control<QRadioButton>(res::kIdcColNumeric)->isChecked());
        EXPECT_TRUE(dialog.control<QRadioButton>(res::kIdcColRight)->isChecked());
        EXPECT_EQ(dialog.control<QComboBox>(res::kIdcColKind)->currentText(), "公式栏");
        for (int id : {res::kIdcColDisplayWidth, res::kIdcColEditWidth})
            EXPECT_EQ(dialog.control<QSpinBox>(id)->value(), 10);
        for (int id : {res::kIdcColLess, res::kIdcColMore})
            EXPECT_EQ(dialog.control<QSpinBox>(id)->value(), 2);
        dialog.OnCommand(res::kIdOk);
    });
    page.List().SendCommand(res::kCmdNew);
    ASSERT_EQ(def.columns.size(), 6u);
    // The new column goes in before the selected one, which moves to index 3 with its name
    // unchanged, and the selection rests on the new row.
    EXPECT_EQ(def.columns[2].nType, 100);
    EXPECT_EQ(def.columns[2].ParseColumnSpec().kind, kFormulaColumn);
    EXPECT_EQ(def.columns[3].ParseColumnSpec().name, "c");
    EXPECT_EQ(page.List().GetFirstSelected(), 2);

    // Column 1 to position 6 of 6: the others keep their order.
    page.List().ClearSelection();
    page.List().SelectItem(0);
    test::answerModal<CColumnDlg>([](CColumnDlg& dialog) {
        SetSpin(dialog, res::kIdcColPosition, 6);
        dialog.OnCommand(res::kIdOk);
    });
    page.List().SendCommand(res::kCmdModify);
    // The names now run "abccde"; taking "a" out and putting it back at position 6 gives "bccdea".
    // The selection moves with the column to index 5.
    std::string order;
    for (const CFormColumn& column : def.columns)
        order += column.ParseColumnSpec().name;
    EXPECT_EQ(order, "bccdea");
    EXPECT_EQ(page.List().GetFirstSelected(), 5);
    EXPECT_EQ(page.List().GetItemText(5, 0), "6");
}

TEST_F(FormEditorPages, ColumnListDisplayRulesDeleteAndDefaults) {
    // Rule 1 forces a built-in column to be shown, 0 keeps it hidden, and 2 leaves the choice to
    // the user.
    doc->rules = {1, 2, 0};
    CFormDef def = Columns();
    def.columns[2].nType = 3;  // built-in column with code 3, hidden
    def.columns.emplace_back().Set(101, 1010, 0, 0, "备注/STRING/LEFT/00/0/");
    def.columns[3].nType = 104;
    CKwPublicPage2 page(def, *doc, nullptr);
    CColumnList& list = page.List();
    def.columns[0].nType = 1;  // the rule of 1 shows it again when the list fills
    list.FillList();
    EXPECT_EQ(def.columns[0].nType, 101);
    EXPECT_TRUE(list.GetItemMark(0));
    EXPECT_FALSE(list.ChangeItemMark(0, false));
    EXPECT_EQ(def.columns[0].nType, 101);
    // Hiding a column takes 100 off its type: the user column goes from 100 to 0, and the built-in
    // one below from 104 to 4, so its code survives.
    EXPECT_TRUE(list.ChangeItemMark(1, false));  // a user column
    EXPECT_EQ(def.columns[1].nType, 0);
    EXPECT_FALSE(list.ChangeItemMark(2, true));  // rule 0
    EXPECT_TRUE(list.ChangeItemMark(3, false));  // no rule (2)
    EXPECT_EQ(def.columns[3].nType, 4);

    list.SelectItem(0);
    EXPECT_FALSE(list.IsCommandEnabled(res::kCmdDelete));
    // Called directly, past the disabled command, the deletion still spares a built-in column, so
    // the rule does not depend on the menu state.
    list.DeleteItems();
    EXPECT_EQ(def.columns.size(), 4u);
    list.SelectItem(1);
    EXPECT_TRUE(list.SendCommand(res::kCmdDelete));
    ASSERT_EQ(def.columns.size(), 3u);
    // The row that moved up into the gap takes the selection. It is the 小计 column, whose kind 2 is
    // listed as 运算栏.
    EXPECT_EQ(list.GetFirstSelected(), 1);
    EXPECT_EQ(list.GetItemText(0, 3), "固定栏");
    EXPECT_EQ(list.GetItemText(1, 3), "运算栏");
    EXPECT_EQ(list.GetItemText(1, 11), "√↓");

    // The count is 3 before and after, so the name tells the difference: index 1 held 小计 and now
    // holds 金额 from the document.
    EXPECT_TRUE(list.SendCommand(res::kCmdTakeDefaults));
    ASSERT_EQ(def.columns.size(), 3u);
    EXPECT_EQ(def.columns[1].ParseColumnSpec().name, "金额");
    EXPECT_EQ(list.GetItemCount(), 3);
}

TEST_F(FormEditorPages, TopWordDialogChecks) {
    // Columns and rows count from 1, and both corners belong to the block. The order matches the
    // first four arguments of Set on a heading block.
    struct Coords {
        int col1, row1, col2, row2;
    };
    // Moving block 0 to (1,1)-(2,2) collides with 金额 at (2,1). A block is not tested against
    // itself, so its own cells are accepted, and block 2 may keep its overlap at (3,1) as long as
    // its corners are not changed.
    const struct {
        const char* name;
        bool isNew;
        int index;
        const char* text;
        std::optional<Coords> coords;
        const char* message;  // "" when accepted
    } cases[] = {
        {"new at the free cell", true, -1, "合计", std::nullopt, ""},
        {"unchanged, though overlapping", false, 2, nullptr, std::nullopt, ""},
        {"inverted", false, 0, nullptr, Coords{2, 1, 1, 1}, "单元块定义不合适！"},
        {"empty name", true, -1, " ", std::nullopt, "栏名不能为空！"},
        {"overlap", false, 0, nullptr, Coords{1, 1, 2, 2}, "当前定义的单元块与已定义的重叠！"},
        {"own cells", false, 0, "品名", Coords{1, 1, 1, 2}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        CFormDef def = Columns();
        def.nTopNum = 2;
        def.topWords.emplace_back().Set(1, 1, 1, 2, "名称");
        def.topWords.emplace_back().Set(2, 1, 3, 1, "金额");
        def.topWords.emplace_back().Set(3, 1, 3, 2, "重叠");
        const CFormDef before = def;
        CTopWordDlg dialog(def, c.isNew, c.index);
        dialog.show();
        // The three blocks cover five of the six cells of a heading with 3 columns and 2 rows. The
        // free one, column 2 in row 2, is what a new block is offered.
        if (c.isNew) {
            EXPECT_EQ(dialog.control<QSpinBox>(res::kIdcTopCol1)->value(), 2);
            EXPECT_EQ(dialog.control<QSpinBox>(res::kIdcTopRow1)->value(), 2);
        }
        if (c.text) test::setEditText(dialog, res::kIdcTopName, c.text);
        if (c.coords) {
            SetSpin(dialog, res::kIdcTopCol1, c.coords->col1);
            SetSpin(dialog, res::kIdcTopRow1, c.coords->row1);
            SetSpin(dialog, res::kIdcTopCol2, c.coords->col2);
            SetSpin(dialog, res::kIdcTopRow2, c.coords->row2);
        }
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.message);
        // An empty message means the case is accepted, so the dialog must be closed exactly when
        // the first character is the terminator.
        EXPECT_EQ(dialog.isVisible(), *c.message != 0);
        if (*c.message) {
            EXPECT_TRUE(def.IsEqual(before));
        }
    }

    // Every heading cell covered: "new" says so and adds nothing.
    prompt.clear();
    CFormDef full = Columns();
    // With one heading row over three columns, this block takes all cells. No dialog answer is
    // registered, because the command has to end with the message.
    full.topWords.emplace_back().Set(1, 1, 3, 1, "全");
    CKwPublicPage3 page(full, *doc, nullptr);
    page.List().SendCommand(res::kCmdNew);
    EXPECT_EQ(prompt.lastText(), "栏头单元块已被定义完毕！");
    EXPECT_EQ(full.topWords.size(), 1u);
}

TEST_F(FormEditorPages, NoteDialogChecks) {
    // The place check is made for a new field, within its own area: the tail may reuse a place
    // taken in the head, and an existing field may be moved onto an occupied one. A module's own
    // field can be shortened but not made longer than the module has it.
    const struct {
        const char* name;
        bool isNew;
        int index;
        const char* prompt;
        bool tail;
        int row, position, length;  // -1 leaves the control as it opened
        const char* message;
        // Holds length times 100 plus position: 1620 is length 16 at position 20, and 810 is
        // length 8 at 10. A position of 100 would spill over into the length, which is why 99 is
        // the highest stored.
        int storedPercent;
    } cases[] = {
        {"same place", true, -1, "乙", false, 1, 20, -1, "该字域的位置已存在!", 0},
        {"same place in the tail", true, -1, "乙", true, 1, 20, -1, "", 20},
        {"modify onto the place", false, 1, nullptr, false, 1, 20, -1, "", 1620},
        {"prompt taken", true, -1, "甲", false, 3, 0, -1, "该字域提示已存在!", 0},
        {"empty prompt", true, -1, "", false, 3, 0, -1, "字域提示不能为空，重输！", 0},
        {"position 100 kept below 100", true, -1, "丙", false, 2, 100, -1, "", 99},
        {"longer than the module's own", false, 1, nullptr, false, -1, -1, 17, "编辑框长度不合适！", 0},
        {"shorter than the module's own", false, 1, nullptr, false, -1, -1, 8, "", 810},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        CFormDef def;
        // The row is stored from 0 but shown from 1, so the cases that enter row 1 and position 20
        // aim at this field.
        def.notes.emplace_back().Set(0, 0, 20, 1, 0, "甲", "甲：");
        def.notes.emplace_back().Set(0, 1, 1610, 1, 1, "单位", "");  // the module's own is 16 long
        const CFormDef before = def;
        CHeadNoteDlg dialog(def, *doc, c.isNew, c.index);
        dialog.show();
        if (c.prompt) test::setEditText(dialog, res::kIdcNotePrompt, c.prompt);
        if (c.isNew) test::setEditText(dialog, res::kIdcNoteWords, "内容");
        dialog.control<QRadioButton>(c.tail ? res::kIdcNoteTail : res::kIdcNoteHead)->setChecked(true);
        if (c.row >= 0) SetSpin(dialog, res::kIdcNoteRow, c.row);
        if (c.position >= 0) SetSpin(dialog, res::kIdcNotePosition, c.position);
        if (c.length >= 0) SetSpin(dialog, res::kIdcNoteLength, c.length);
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.message);
        if (*c.message) {
            EXPECT_TRUE(def.IsEqual(before));
            continue;
        }
        const CFormHeadNote& stored =
            c.isNew ? def.notes.back() : def.notes[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(stored.nColPecent, c.storedPercent);
        // A field added by the user is not a system field, and editing a system field does not
        // take that mark away.
        EXPECT_EQ(stored.bIsSystem, c.isNew ? 0 : 1);
    }
}

// Rows copied in one form's properties are pasted into another's: heading blocks as they are, note
// fields with their system flag, which then cannot be deleted.
TEST_F(FormEditorPages, ListsCopyAndPasteBetweenForms) {
    CFormDef source = Columns();
    source.nTopNum = 2;
    source.topWords.emplace_back().Set(1, 1, 1, 2, "名称");
    source.topWords.emplace_back().Set(2, 1, 3, 1, "金额");
    source.notes.emplace_back().Set(1, 0, 2050, 1, 1, "制表人", "系统");
    CFormDef target = Columns();
    target.topWords.emplace_back().Set(1, 1, 3, 1, "全");

    CKwPublicPage3 from3(source, *doc, nullptr);
    CKwPublicPage3 to3(target, *doc, nullptr);
    from3.List().FillList();
    to3.List().FillList();
    from3.List().SelectAll();
    ASSERT_TRUE(from3.List().SendCommand(res::kCmdCopy));
    ASSERT_TRUE(to3.List().SendCommand(res::kCmdPaste));
    // Pasted blocks are appended without an overlap check: both land on cells that 全 already
    // covers. The selection then holds just the two new rows.
    ASSERT_EQ(target.topWords.size(), 3u);
    EXPECT_EQ(target.topWords[2], source.topWords[1]);
    EXPECT_EQ(to3.List().GetSelectedIndexes(), (std::vector<int>{1, 2}));
    EXPECT_EQ(to3.List().GetItemText(2, 2), "(3,1)");

    CKwPublicPage4 from4(source, *doc, nullptr);
    CKwPublicPage4 to4(target, *doc, nullptr);
    from4.List().FillList();
    to4.List().FillList();
    from4.List().SelectItem(0);
    ASSERT_TRUE(from4.List().SendCommand(res::kCmdCopy));
    // Each list has its own clipboard format, so copied note fields do not enable Paste in the
    // list of heading blocks.
    EXPECT_FALSE(to3.List().IsCommandEnabled(res::kCmdPaste)) << "the other list's format";
    ASSERT_TRUE(to4.List().SendCommand(res::kCmdPaste));
    ASSERT_EQ(target.notes.size(), 1u);
    EXPECT_EQ(target.notes[0], source.notes[0]);
    // The stored 2050 splits into length 20 and position 50, and this cell shows the position.
    EXPECT_EQ(to4.List().GetItemText(0, 4), "50％");
    EXPECT_FALSE(to4.List().IsCommandEnabled(res::kCmdDelete));
    to4.List().DeleteItems();
    EXPECT_EQ(target.notes.size(), 1u);
}

// The pages edit one definition: heading rows follow the blocks when page 1 comes back, Cancel
// stores nothing, OK stores what every page changed.
TEST_F(FormEditorPages, SheetPagesShareOneDefinitionUntilOk) {
    // The stored form must exist first, since it is what a cancelled sheet is compared with and
    // what OK replaces.
    CFormDef(doc->Definition()).StoreDefinition();
    // Cancel comes first, so anything it stored by mistake would show in the row and block counts
    // checked at the end of that pass.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        CKwPublicSheet sheet(*doc, false, {});
        sheet.show();
        sheet.Tabs().setCurrentIndex(2);
        // The clipboard text is the heading on one line and column 1, row 1, column 2, row 2 on
        // the next, so "1,3,3,3" spans columns 1 to 3 in row 3. That block raises the least number
        // of heading rows to 3.
        ASSERT_TRUE(CopyTextToClipboard("合计\n1,3,3,3\n", res::kTopWordClipboard));
        ASSERT_TRUE(sheet.TopWordPage().List().SendCommand(res::kCmdPaste));
        sheet.Tabs().setCurrentIndex(0);
        const auto* rows = sheet.control<QSpinBox>(res::kIdcTopRows);
        EXPECT_EQ(rows->minimum(), 3);
        EXPECT_EQ(rows->value(), 3);
        sheet.OnCommand(ok ? res::kIdOk : res::kIdCancel);
        EXPECT_FALSE(sheet.isVisible());

        // Loads through a separate definition object, so the result comes from the database and
        // not from what the sheet or the document holds in memory.
        CFormDef stored(&set.db(), test::kDocModule, test::kDocForm);
        ASSERT_TRUE(stored.LoadDefinition());
        EXPECT_EQ(stored.nTopNum, ok ? 3 : 2);
        EXPECT_EQ(stored.topWords.size(), doc->Definition().topWords.size() + (ok ? 1 : 0));
    }
}

// A text the stored column cannot hold (a pasted block has no length check) is reported, and the
// sheet stays open with the stored form untouched.
TEST_F(FormEditorPages, AFailedSaveKeepsTheSheetOpen) {
    CFormDef(doc->Definition()).StoreDefinition();
    CKwPublicSheet sheet(*doc, false, {});
    sheet.show();
    // Pasting 120 characters succeeds, which moves the failure to the moment OK saves.
    ASSERT_TRUE(CopyTextToClipboard(std::string(120, 'x') + "\n1,1,1,1\n", res::kTopWordClipboard));
    ASSERT_TRUE(sheet.TopWordPage().List().SendCommand(res::kCmdPaste));
    prompt.clear();
    sheet.OnCommand(res::kIdOk);
    EXPECT_TRUE(sheet.isVisible());
    // rfind from position 0 tests for a prefix, because the reason for the failure follows the
    // fixed words.
    EXPECT_EQ(prompt.lastText().rfind("本次修改未能保存，已撤销：", 0), 0u) << prompt.lastText();
    CFormDef stored(&set.db(), test::kDocModule, test::kDocForm);
    ASSERT_TRUE(stored.LoadDefinition());
    EXPECT_TRUE(stored.IsEqual(doc->Definition()));
}

}  // namespace
