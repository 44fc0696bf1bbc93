// The editing grid on the offscreen platform over the sample document: keys and input-method text
// typed into cells, moving between head, body and foot, clipboard blocks, undo, whole-row delete,
// the multi-cell commands and find / replace.
#include "forms/kw_second_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "common/key_press.h"
#include "form_view_fixture.h"
#include "forms/form_find_dlg.h"
#include "platform/clipboard.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "res/forms_ids.h"
#include "ui/calc_dlg.h"

namespace {

struct EditViewTest : test::SampleViewFixture<CSecondView> {
    // Rows: "第i行", 100 + i, "" (text, two amounts); two head rows and one foot row of fields.
    CSecondView& Open(std::vector<std::vector<std::string>> rows) {
        view.reset();
        doc = open(test::SampleColumns(), std::move(rows));
        doc->UpdateReadOnly();
        view.reset(static_cast<CSecondView*>(MakeFormView(*doc, nullptr)));
        view->resize(640, 480);
        view->show();
        QApplication::processEvents();
        view->UpdateScrollSizes(true);
        view->setFocus();
        QApplication::processEvents();
        return *view;
    }
    void Type(const QString& text) {
        for (QChar c : text)
            Key(0, Qt::NoModifier, QString(c));
    }
    void Commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(view.get(), &event);
    }
    void Go(int row, int column, std::string area = "TEXT") { view->MoveToCell(row, column, 0, area); }
    void Select(int anchorRow, int anchorColumn, int row, int column) {
        Go(anchorRow, anchorColumn);
        view->SetCurrentCell({0, row, column, "TEXT"});
    }
    const std::string& Cell(int row, int column) { return doc->m_Rows.at(row).at(column); }
    // Answers the next find dialog with the text and the whole-cell flag.
    void AnswerModalFind(const std::string& text, bool whole) {
        test::AnswerModal<CFormFindDlg>([text, whole](CFormFindDlg& dialog) {
            dialog.control<QComboBox>(res::kFormFindText)->setEditText(QString::fromStdString(text));
            dialog.control<QCheckBox>(res::kFormFindWholeCell)->setChecked(whole);
            dialog.accept();
        });
    }
    std::string Where() const {
        const KwCellPos& c = view->CurrentCell();
        return c.area + " " + std::to_string(c.row) + "," + std::to_string(c.column);
    }
};

TEST_F(EditViewTest, KeysAndAnInputMethodStringAreStoredInTheDocument) {
    Open(test::SampleRows(2));
    ASSERT_TRUE(view->IsEditable());
    Key(Qt::Key_End);
    Type("a");
    // Text being composed is not stored until the input method commits it.
    QInputMethodEvent composing(QStringLiteral("shou"), {});
    QApplication::sendEvent(view.get(), &composing);
    EXPECT_EQ(Cell(0, 0), "第0行a");
    Commit(QStringLiteral("收款"));
    Commit(QStringLiteral("好"));  // beyond the column's edit width of 10 bytes: refused
    EXPECT_EQ(Cell(0, 0), "第0行a收款");
    EXPECT_EQ(view->CurrentCell().caret, 10);
    // Backspace and Left step over whole Chinese characters.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Type("-");
    EXPECT_EQ(Cell(0, 0), "第0行-a收");

    // An amount cell takes "。" as a point and refuses letters, silently.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Where(), "TEXT 0,1");
    Key(Qt::Key_End);
    Commit(QStringLiteral("。5"));
    Type("x");
    EXPECT_EQ(Cell(0, 1), "100.5");
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_TRUE(view->HasUnsavedEdits());

    // The input method's candidate window goes to the caret inside the current cell.
    const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const KwRect box = view->GetCellRect(0, 1, "TEXT", view->ScreenDevice());
    EXPECT_GT(caret.x(), box.left);
    EXPECT_TRUE(view->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(EditViewTest, KeysMoveThroughHeadBodyAndFoot) {
    Open({{"甲", "1", ""}, {"", "", ""}});
    struct Step {
        int key;
        std::string where;
    };
    // Enter wraps to the next row; Down on the empty last row adds nothing and goes to the foot.
    const Step steps[] = {
        {Qt::Key_Return, "TEXT 0,1"}, {Qt::Key_Return, "TEXT 0,2"}, {Qt::Key_Return, "TEXT 1,0"},
        {Qt::Key_Down, "FOOT 0,0"},   {Qt::Key_Down, "FOOT 0,0"},   {Qt::Key_Up, "TEXT 1,0"},
        {Qt::Key_Up, "TEXT 0,0"},     {Qt::Key_Up, "HEAD 1,0"},     {Qt::Key_Up, "HEAD 0,0"},
        {Qt::Key_Up, "HEAD 0,0"},     {Qt::Key_Down, "HEAD 1,0"},   {Qt::Key_Down, "TEXT 0,0"},
        {Qt::Key_Left, "TEXT 0,0"},   {Qt::Key_End, "TEXT 0,0"},    {Qt::Key_Right, "TEXT 0,1"},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(Where(), step.where) << "after key " << std::hex << step.key;
    }
    EXPECT_EQ(doc->m_Rows.size(), 2u);
    // Down on a filled last row adds one.
    Go(1, 0);
    Type("乙");
    Key(Qt::Key_Down);
    EXPECT_EQ(Where(), "TEXT 2,0");
    EXPECT_EQ(doc->m_Rows.size(), 3u);
    // Ctrl+End and Ctrl+Home go to the last and the first body cell.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Where(), "TEXT 2,2");
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Where(), "TEXT 0,0");
}

TEST_F(EditViewTest, CopyGivesTabsBetweenCellsAndALineFeedAfterEachRow) {
    Open({{"a", "1", "2"}, {"d", "3", "4"}});
    Select(0, 0, 1, 2);
    ASSERT_TRUE(view->Copy());
    EXPECT_EQ(platform::clipboardData(platform::kClipboardPlainText).value_or(""), "a\t1\t2\nd\t3\t4\n");
    // Bytes inside one cell: only those, no line end.
    Go(0, 0);
    doc->m_Rows[0][0] = "收到货款";
    view->SetAnchor({2, 0, 0, "TEXT"});
    view->SetCurrentCell({6, 0, 0, "TEXT"});
    EXPECT_EQ(view->SelectedClipboardText(), "到货");
    CommandState copy(res::kCmdCopy);
    EXPECT_TRUE(view->OnUpdateCommand(copy));
    EXPECT_TRUE(copy.IsEnabled());
}

TEST_F(EditViewTest, PasteFillsCellsWithTheValueCheckAndInsertsFullRows) {
    struct Case {
        const char* name;
        int row;
        int column;
        int caret;
        std::string text;
        std::vector<std::vector<std::string>> rows;
        std::string where;
    };
    const Case cases[] = {
        {"one value at the caret",
         0,
         0,
         1,
         "XY",
         {{"aXYb", "1", ""}, {"c", "2", ""}, {"e", "3", ""}},
         "TEXT 0,0"},
        {"a block into existing cells, refused values skipped",
         1,
         1,
         0,
         "7\tq\n8\t9\n5\t6\n",
         {{"ab", "1", ""}, {"c", "7", ""}, {"e", "8", "9"}},
         "TEXT 1,1"},
        {"full rows at row 0 go before the old ones",
         0,
         0,
         0,
         "x\t5\t6\ny\t7\t8\n",
         {{"x", "5", "6"}, {"y", "7", "8"}, {"ab", "1", ""}, {"c", "2", ""}, {"e", "3", ""}},
         "TEXT 2,0"},
        {"tabs without a line feed paste nothing",
         0,
         0,
         0,
         "x\ty",
         {{"ab", "1", ""}, {"c", "2", ""}, {"e", "3", ""}},
         "TEXT 0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({{"ab", "1", ""}, {"c", "2", ""}, {"e", "3", ""}});
        view->MoveToCell(c.row, c.column, c.caret, "TEXT");
        view->PasteText(c.text);
        EXPECT_EQ(doc->m_Rows, c.rows);
        EXPECT_EQ(Where(), c.where);
        EXPECT_EQ(view->Geometry().bodyRows, static_cast<int>(c.rows.size()));
    }
}

TEST_F(EditViewTest, UndoAndRedoRestoreACellAndANewEditEmptiesRedo) {
    Open({{"ab", "1", ""}, {"", "", ""}});
    Key(Qt::Key_End);
    Type("c");
    Type("d");
    EXPECT_EQ(view->UndoStacks().UndoStack().size(), 2u);
    view->OnCommand(res::kCmdUndo);
    EXPECT_EQ(Cell(0, 0), "abc");
    view->OnCommand(res::kCmdUndo);
    EXPECT_EQ(Cell(0, 0), "ab");
    view->OnCommand(res::kCmdRedo);
    EXPECT_EQ(Cell(0, 0), "abc");
    EXPECT_EQ(view->CurrentCell().caret, 3);
    Key(Qt::Key_End);
    Type("x");
    EXPECT_FALSE(view->UndoStacks().CanRedo());
    // A record whose cell has gone is dropped without effect.
    Go(1, 2);
    Type("5");
    view->InsertRow(-1);
    const std::size_t records = view->UndoStacks().UndoStack().size();
    view->OnCommand(res::kCmdUndo);
    EXPECT_EQ(view->UndoStacks().UndoStack().size(), records - 1);
    EXPECT_FALSE(view->UndoStacks().CanRedo());
    EXPECT_EQ(doc->m_Rows.size(), 1u);
}

TEST_F(EditViewTest, DeletingWholeRowsCompactsTheBodyAndKeepsOneRow) {
    Open(test::SampleRows(4));
    Select(1, 0, 2, 2);
    view->OnCommand(res::kCmdDelete);
    ASSERT_EQ(doc->m_Rows.size(), 2u);
    EXPECT_EQ(Cell(0, 0), "第0行");
    EXPECT_EQ(Cell(1, 0), "第3行");
    EXPECT_EQ(view->Geometry().bodyRows, 2);
    EXPECT_LE(view->CurrentCell().row, 1);
    // Part of the columns: the cells are emptied, the rows stay.
    Select(0, 1, 1, 2);
    view->OnCommand(res::kCmdDelete);
    EXPECT_EQ(doc->m_Rows, (std::vector<std::vector<std::string>>{{"第0行", "", ""}, {"第3行", "", ""}}));
    EXPECT_EQ(Where(), "TEXT 0,1");
    // All rows: one remains.
    Select(0, 0, 1, 2);
    view->OnCommand(res::kCmdDelete);
    EXPECT_EQ(doc->m_Rows.size(), 1u);
    EXPECT_EQ(view->Geometry().bodyRows, 1);
}

TEST_F(EditViewTest, MultiCellCommandsFillBlocksColumnsAndBlankRows) {
    Open({{"a", "1", ""}, {"b", "2", ""}, {"", "", ""}, {"c", "3", ""}});
    // One value into a block; a value the amount column refuses is skipped.
    Select(0, 0, 1, 1);
    view->PasteMany("9\n");
    EXPECT_EQ(doc->m_Rows[0], (std::vector<std::string>{"9", "9", ""}));
    EXPECT_EQ(doc->m_Rows[1], (std::vector<std::string>{"9", "9", ""}));
    view->PasteMany("1\t2\n");  // two cells: nothing
    Select(0, 0, 1, 1);
    view->PasteMany("z\n");
    EXPECT_EQ(doc->m_Rows[0], (std::vector<std::string>{"z", "9", ""}));

    // The current cell down its column, but only into rows that hold something.
    Go(3, 2);
    doc->m_Rows[3][2] = "8";
    view->OnCommand(res::kCmdPasteColumn);
    EXPECT_EQ(doc->m_Rows[0][2], "8");
    EXPECT_EQ(doc->m_Rows[2][2], "");

    // Blank rows at and after the current row.
    Go(3, 0);
    view->OnCommand(res::kCmdBlankRowAfter);
    ASSERT_EQ(doc->m_Rows.size(), 5u);
    EXPECT_EQ(doc->m_Rows[4], (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Where(), "TEXT 4,0");
    Go(0, 0);
    view->OnCommand(res::kCmdBlankRowBefore);
    EXPECT_EQ(doc->m_Rows[0], (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(doc->m_Rows[1][0], "z");
    EXPECT_EQ(Where(), "TEXT 0,0");
}

TEST_F(EditViewTest, ReplaceChangesEveryOccurrenceWhereTheValueCheckAllows) {
    Open({{"ABA", "121", ""}, {"xA", "1", ""}});
    view->m_strReplaceFind = "A";
    view->m_strReplaceWith = "AA";
    EXPECT_EQ(view->ReplaceInRange({0, 0, 2, 1}), 2);
    EXPECT_EQ(Cell(0, 0), "AABAA");
    EXPECT_EQ(Cell(1, 0), "xAA");
    view->m_strReplaceFind = "1";
    view->m_strReplaceWith = "z";
    EXPECT_EQ(view->ReplaceInRange({0, 0, 2, 1}), 0);  // amounts refuse "z2z"
    EXPECT_EQ(Cell(0, 1), "121");
    view->m_bWholeCell = true;
    view->m_strReplaceWith = "5";
    EXPECT_EQ(view->ReplaceInRange({0, 0, 2, 1}), 1);
    EXPECT_EQ(Cell(1, 1), "5");
}

TEST_F(EditViewTest, FindGoesThroughTheBlockAndFindNextKeepsIt) {
    Open({{"100", "100", "1000"}, {"x", "1000", "100"}});
    AnswerModalFind("100", true);
    view->OnCommand(res::kCmdFind);
    EXPECT_EQ(Where(), "TEXT 0,1");  // the start cell itself is not examined
    view->OnCommand(res::kCmdFindNext);
    EXPECT_EQ(Where(), "TEXT 1,2");
    view->OnCommand(res::kCmdFindNext);
    EXPECT_EQ(Where(), "TEXT 0,0");
    // A 2x2 block: the search begins with its top-left cell and stays inside.
    Select(0, 1, 1, 2);
    AnswerModalFind("1000", true);
    view->OnCommand(res::kCmdFind);
    EXPECT_EQ(Where(), "TEXT 0,2");
    view->OnCommand(res::kCmdFindNext);
    EXPECT_EQ(Where(), "TEXT 1,1");
}

}  // namespace

namespace {

TEST_F(EditViewTest, FindDialogRemembersTextsAndRefusesAnEmptyOne) {
    Open({{"甲", "1", ""}});
    find_history::Add(app.GetYearDatabase(), find_history::kFind, "旧");
    CommandState next(res::kCmdFindNext);
    view->OnUpdateCommand(next);
    EXPECT_FALSE(next.IsEnabled());
    bool stayedOpen = false;
    int offered = 0;
    test::AnswerModal<CFormFindDlg>([&](CFormFindDlg& dialog) {
        auto* box = dialog.control<QComboBox>(res::kFormFindText);
        offered = box->count();
        EXPECT_FALSE(dialog.control(res::kFormFindReplaceWith)->isVisible());
        EXPECT_TRUE(dialog.control<QCheckBox>(res::kFormFindWholeCell)->isChecked());  // nothing stored yet
        box->setEditText({});
        dialog.accept();
        stayedOpen = dialog.isVisible();
        box->setEditText(QStringLiteral("乙'丙"));
        dialog.control<QCheckBox>(res::kFormFindWholeCell)->setChecked(false);
        dialog.accept();
    });
    view->OnCommand(res::kCmdFind);
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(view->m_strFindText, "乙'丙");
    EXPECT_FALSE(view->m_bWholeCell);
    EXPECT_EQ(find_history::Read(app.GetYearDatabase(), find_history::kFind),
              (std::vector<std::string>{"乙'丙", "旧"}));
    EXPECT_EQ(find_history::ReadWholeCell(app.GetYearDatabase()), 0);
    view->OnUpdateCommand(next);
    EXPECT_TRUE(next.IsEnabled());

    // Replace mode: both boxes, the title, and the texts of its own groups.
    test::AnswerModal<CFormFindDlg>([&](CFormFindDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("替换"));
        EXPECT_TRUE(dialog.control(res::kFormFindReplaceWith)->isVisible());
        dialog.control<QComboBox>(res::kFormFindText)->setEditText(QStringLiteral("甲"));
        dialog.control<QComboBox>(res::kFormFindReplaceWith)->setEditText(QStringLiteral("丁"));
        dialog.accept();
    });
    view->OnCommand(res::kCmdReplace);
    EXPECT_EQ(doc->m_Rows[0][0], "丁");
    EXPECT_EQ(find_history::Read(app.GetYearDatabase(), find_history::kReplaceWith),
              (std::vector<std::string>{"丁"}));
}

TEST_F(EditViewTest, MouseHitsCellsHeadersAndGridLines) {
    Open(test::SampleRows(3));
    const FormDevice device = view->ScreenDevice();
    const KwRect box = view->GetCellRect(1, 2, "TEXT", device);
    KwHit hit = view->HitTest((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_EQ(hit.name, "TEXT");
    EXPECT_EQ(hit.row, 1);
    EXPECT_EQ(hit.column, 2);
    hit = view->HitTest(box.left - 1, (box.top + box.bottom) / 2);
    EXPECT_EQ(hit.name, "TEXTH");
    EXPECT_EQ(hit.column, 2);
    hit = view->HitTest(view->GetColumnX(0, false, "TEXT", 0) - 3, (box.top + box.bottom) / 2);
    EXPECT_EQ(hit.name, "TEXTL");
    EXPECT_EQ(view->HitTest(box.left + 3, view->GetRowTop(1, device, "TEXT")).name, "TEXTV");

    // Left of the first column selects the row; a column heading the whole column.
    ASSERT_TRUE(view->SelectByHeader({1, 0, "TEXTL"}, false));
    EXPECT_EQ(Where(), "TEXT 1,0");
    EXPECT_EQ(view->Anchor().column, 2);
    EXPECT_EQ(view->SelectedClipboardText(), "第1行\t101\t\n");
    view->OnCommand(res::kCmdSelectAll);
    EXPECT_EQ(Where(), "TEXT 0,0");
    EXPECT_EQ(view->Anchor().row, 2);
    ASSERT_TRUE(view->SelectByHeader({0, 1, "FORMHEAD"}, false));
    EXPECT_EQ(Where(), "TEXT 0,1");
    EXPECT_EQ(view->Anchor().row, 2);
    EXPECT_EQ(view->Anchor().column, 1);

    // A click makes the cell under the pointer current.
    const QPointF centre((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, view->viewport()->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, view->viewport()->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
    EXPECT_EQ(Where(), "TEXT 1,2");
    EXPECT_FALSE(view->HasSelection());

    // A column dragged left past its own edge gets width 0; the row line never below 3 pixels.
    view->DragLine(box.left - 1, box.top, "DOWN", {1, 2, "TEXTH"});
    view->DragLine(0, box.top, "UP", {1, 2, "TEXTH"});
    EXPECT_EQ(view->Geometry().widths[1], 0);
    const int y = view->GetRowTop(1, device, "TEXT");
    view->DragLine(box.left + 3, y, "DOWN", {1, 0, "TEXTV"});
    view->DragLine(box.left + 3, y - 200, "UP", {1, 0, "TEXTV"});
    EXPECT_EQ(view->Geometry().GetLineSpacing(false), 3);
}

}  // namespace

namespace {

TEST_F(EditViewTest, CalculatorSumsTheSelectedAmountsAndSendsTheResult) {
    Open({{"a", "1,000", ""}, {"b", "2.5", ""}, {"c", "x", ""}});
    Select(0, 1, 2, 1);
    std::string offered;
    test::AnswerModal<CCalcDlg>([&](CCalcDlg& dialog) {
        offered = dialog.Expression();
        EXPECT_TRUE(dialog.HasTarget());
        dialog.Send();
    });
    view->OnCommand(res::kCmdCalculator);
    EXPECT_EQ(offered, "1000+2.5");
    EXPECT_EQ(Cell(2, 1), "1002.5");
    EXPECT_TRUE(view->UndoStacks().CanUndo());
    // A text cell opens the calculator without sending.
    Go(0, 0);
    test::AnswerModal<CCalcDlg>([&](CCalcDlg& dialog) {
        EXPECT_FALSE(dialog.HasTarget());
        dialog.reject();
    });
    view->OnCommand(res::kCmdCalculator);
    EXPECT_EQ(Cell(0, 0), "a");
}

TEST_F(EditViewTest, LongTextScrollsInsideItsCellSoTheCaretStaysVisible) {
    Open({{"", "", ""}});
    Go(0, 1);
    Commit(QStringLiteral("1234567890"));
    const KwRect box = view->GetCellRect(0, 1, "TEXT", view->ScreenDevice());
    const int right = view->CaretX(view->CurrentCell().caret);
    EXPECT_LE(right, box.right);
    Key(Qt::Key_Home);
    EXPECT_EQ(view->CaretX(0), view->EditTextStart(0, 1, "TEXT"));
    // A click inside the text puts the caret in front of the character under the pointer.
    view->MoveToCell(0, 1, 0, "TEXT", view->EditTextStart(0, 1, "TEXT") + 1, box.top + 2);
    EXPECT_EQ(view->CurrentCell().caret, 0);
}

TEST_F(EditViewTest, ContextMenuStatesFollowSelectionEditsAndClipboard) {
    Open({{"a", "1", ""}, {"b", "2", ""}});
    platform::clearClipboard();
    // Items are found by their command, wherever the menu has them; one without a rule stays on.
    QMenu menu;
    for (int id : {res::kCmdCopy, res::kCmdPaste, res::kCmdCut, 0})
        menu.addAction(QString::number(id))->setData(id);
    menu.insertSeparator(menu.actions().at(1));
    const auto states = [&] {
        view->UpdateContextMenuStates(menu);
        std::string s;
        for (QAction* action : menu.actions())
            if (!action->isSeparator()) s += action->isEnabled() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(states(), "0001");
    Select(0, 0, 1, 1);
    view->Copy();
    Type("x");  // refused in a block: nothing changes
    EXPECT_EQ(states(), "1111");
    Go(0, 0);
    Type("y");
    EXPECT_EQ(states(), "0101");
    Select(0, 0, 1, 1);
    view->SetEditable(false);
    EXPECT_EQ(states(), "1001");
}

}  // namespace
