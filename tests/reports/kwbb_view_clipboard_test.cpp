// The report view's clipboard on a small table: what copy puts out, what paste takes in, clearing,
// the undo step each leaves, and the right-click menu's states.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "core/clipboard_text.h"
#include "platform/clipboard.h"
#include "report_fixture.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/command_ids.h"

namespace {

// A sheet of three rows holding "a" to "i", with its selection set directly on the sheet instead
// of by mouse. nSelMode is 0 for no selection, 1 for selected text inside the current cell and 2
// for an area of cells.
struct ClipboardFixture : test::ReportFixture {
    void SetUp() override {
        test::ReportFixture::SetUp();
        doc.m_dataMain = test::SizedSheet(3, 3);
        const char* texts[3][3] = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                doc.SetLayerText(column, row, texts[row][column], 0);
        // The view is created once the sheet is filled. The clipboard is emptied afterwards
        // because it outlives a test, and text left there would enable paste in the menu test.
        view = std::make_unique<CKwbbView>(doc);
        platform::clearClipboard();
    }
    // The corners may come in any order; the first one given is also the current cell.
    void SelectArea(int left, int top, int right, int bottom) {
        sheet().ptCur = sheet().ptSelFrom = {left, top};
        sheet().ptSelTo = {right, bottom};
        sheet().nSelMode = 2;
    }
    // Caret and both text selection ends get the same offset, so no text counts as selected.
    void Current(int column, int row, int caret = 0) {
        sheet().ptCur = sheet().ptSelFrom = sheet().ptSelTo = {column, row};
        sheet().nCaret = sheet().nTextSelFrom = sheet().nTextSelTo = caret;
        sheet().nSelMode = 0;
    }
    std::string Clipboard() {
        std::string text;
        GetClipboardText(text, platform::kClipboardPlainText);
        return text;
    }
    // Joins the first layer of the row's cells, so the untouched first row reads "a|b|c" and an
    // emptied one "||".
    std::string Row(int row) {
        std::string text;
        for (int column = 0; column < 3; ++column)
            text += (column ? "|" : "") + doc.GetLayerText(column, row, 0);
        return text;
    }
    CKwbbData& sheet() { return doc.m_dataMain; }

    // The view works on this document, and members are destroyed in reverse order, so the document
    // must stay declared before the view.
    CKwbbDoc doc;
    std::unique_ptr<CKwbbView> view;
};

TEST_F(ClipboardFixture, CopyOfAnAreaIsTabbedRowsEachEndedByALineFeed) {
    SelectArea(1, 2, 0, 1);  // dragged up and left: the area is normalised
    ASSERT_TRUE(view->OnEditCopy());
    // The corners B3 and A2 span A2:B3. Tabs stand between cells, not after the last one.
    EXPECT_EQ(Clipboard(), "d\te\ng\th\n");
    EXPECT_EQ(sheet().nSelMode, 2) << "copy leaves the selection";
}

TEST_F(ClipboardFixture, CopyRefusesWhatItCannotCarry) {
    // This text is a marker: it must still be on the clipboard after all the refused copies below.
    CopyTextToClipboard("before", platform::kClipboardPlainText);
    Current(0, 0);
    EXPECT_FALSE(view->OnEditCopy()) << "no selection";
    sheet().nSelMode = 1;  // a text selection of nothing
    EXPECT_FALSE(view->OnEditCopy());
    SelectArea(0, 0, 1, 1);
    sheet().aAreas.push_back({2, 2, 2, 2});
    EXPECT_FALSE(view->OnEditCopy()) << "several areas";
    // The two areas are still selected, so the copy inside the cut refuses, and the cut must stop
    // there or the texts would be lost.
    view->OnEditCut();
    EXPECT_EQ(Row(0), "a|b|c") << "a cut that copied nothing clears nothing";
    EXPECT_EQ(Clipboard(), "before");
}

TEST_F(ClipboardFixture, CopyOfATextSelectionTakesItsPlainText) {
    doc.SetLayerText(0, 0,
                     "ab\x1bGcd\x1b"
                     "Hef",
                     0);
    Current(0, 0);
    sheet().nSelMode = 1;
    // The offsets count visible characters and skip the two-byte font codes: 1 to 5 in "abcdef" is
    // "bcde". Counted in raw bytes, the range would begin with "b" and then cut through the first
    // code.
    sheet().nTextSelFrom = 1;
    sheet().nTextSelTo = 5;
    ASSERT_TRUE(view->OnEditCopy());
    EXPECT_EQ(Clipboard(), "bcde");
}

TEST_F(ClipboardFixture, CutEmptiesTheAreaAsOneUndoStep) {
    SelectArea(1, 0, 2, 1);
    view->OnEditCut();
    EXPECT_EQ(Clipboard(), "b\tc\ne\tf\n");
    EXPECT_EQ(Row(0), "a||");
    EXPECT_EQ(Row(1), "d||");
    EXPECT_EQ(sheet().nSelMode, 0);
    EXPECT_EQ(sheet().ptCur, (CBbPair{1, 0})) << "the area's top-left cell becomes current";
    ASSERT_TRUE(doc.CanUndo());
    // One replay has to bring back both rows; a step for each cell or row would leave part of the
    // area empty.
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(Row(0), "a|b|c");
    EXPECT_EQ(Row(1), "d|e|f");
}

TEST_F(ClipboardFixture, PasteOfABlockFillsFromTheCurrentCellAndDropsWhatFallsOutside) {
    // Pasting at B2 leaves room for two columns, so 1, 2 and 4, 5 land and the third column, 3 and
    // 6, is dropped without widening the sheet.
    CopyTextToClipboard("1\t2\t3\n4\t5\t6\n", platform::kClipboardPlainText);
    Current(1, 1);
    view->OnEditPaste();
    EXPECT_EQ(Row(0), "a|b|c");
    EXPECT_EQ(Row(1), "d|1|2");
    EXPECT_EQ(Row(2), "g|4|5");
    ASSERT_TRUE(doc.ReplayUndo(true)) << "the whole paste is one step";
    EXPECT_EQ(Row(1), "d|e|f");
    EXPECT_EQ(Row(2), "g|h|i");
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ClipboardFixture, PasteOfAShortText) {
    const struct {
        const char* clip;
        int selMode;
        const char* row0;
    } cases[] = {
        {"XY", 0, "a|bXY|c"},    // one value goes in at the caret
        {"XY\n", 0, "a|bXY|c"},  // one row with its line feed is still one value
        {"X\tY", 0, "a|b|c"},    // tabs without a line feed are no row: nothing
        {"X\tY\n", 2, "a|b|c"},  // an area selection collapses and nothing is pasted
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.clip);
        // The cases share one sheet, so the first row is put back before each paste.
        for (int column = 0; column < 3; ++column)
            doc.SetLayerText(column, 0, std::string(1, static_cast<char>('a' + column)), 0);
        CopyTextToClipboard(each.clip, platform::kClipboardPlainText);
        // The caret goes after the "b", which is why one value gives "bXY". The area, where a case
        // wants one, is selected afterwards because Current resets the selection mode.
        Current(1, 0, 1);
        if (each.selMode == 2) SelectArea(1, 0, 2, 0);
        view->OnEditPaste();
        EXPECT_EQ(Row(0), each.row0);
        EXPECT_EQ(sheet().nSelMode, 0);
    }
}

TEST_F(ClipboardFixture, PasteReplacesASelectedText) {
    doc.SetLayerText(0, 0, "abcd", 0);
    Current(0, 0);
    sheet().nSelMode = 1;
    // The selection runs backwards, from 3 to 1, and still covers "bc". The caret ends behind the
    // inserted "Z", at 2.
    sheet().nTextSelFrom = 3;
    sheet().nTextSelTo = 1;
    CopyTextToClipboard("Z", platform::kClipboardPlainText);
    view->OnEditPaste();
    EXPECT_EQ(doc.GetLayerText(0, 0, 0), "aZd");
    EXPECT_EQ(sheet().nCaret, 2);
}

TEST_F(ClipboardFixture, ABlockCopiedHereComesBackWithItsFontsButNotAfterAnotherProgramChangedIt) {
    doc.SetLayerText(0, 0, "\x1bGa", 0);
    SelectArea(0, 0, 1, 0);
    ASSERT_TRUE(view->OnEditCopy());
    Current(0, 2);
    // The plain text on the clipboard has no font codes, so the code in A3 can only come from the
    // cells the program kept beside it when copying.
    view->OnEditPaste();
    EXPECT_EQ(doc.GetLayerText(0, 2, 0), "\x1bGa");
    EXPECT_EQ(doc.GetLayerText(1, 2, 0), "b");

    // The clipboard now holds another text than the one copied here. The kept cells no longer
    // belong to it, so the paste must use the plain text and drop them, or the old "b" would
    // return.
    CopyTextToClipboard("a\tB\n", platform::kClipboardPlainText);
    Current(0, 1);
    view->OnEditPaste();
    EXPECT_EQ(doc.GetLayerText(0, 1, 0), "a");
    EXPECT_EQ(doc.GetLayerText(1, 1, 0), "B");
    EXPECT_TRUE(type.m_strClipboardCells.empty());
}

TEST_F(ClipboardFixture, TheWorkingLayerIsWhatTravels) {
    // Edit mode 1 makes the second layer the target of the paste; the first layer is what the
    // sheet normally shows here.
    doc.m_nEditMode = 1;
    CopyTextToClipboard("=A1\t=B1\n", platform::kClipboardPlainText);
    Current(0, 2);
    view->OnEditPaste();
    EXPECT_EQ(doc.GetLayerText(0, 2, 1), "=A1");
    EXPECT_EQ(doc.GetLayerText(0, 2, 0), "g") << "the text layer stays";
}

TEST_F(ClipboardFixture, DeleteClearsASelectedArea) {
    SelectArea(0, 1, 2, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(Row(1), "||");
    EXPECT_EQ(Row(0), "a|b|c");
}

TEST_F(ClipboardFixture, ContextMenuStates) {
    // Turns the menu into one character for each entry: 1 enabled, 0 disabled, - for a separator.
    const auto states = [this] {
        QMenu menu;
        view->FillContextMenu(menu);
        std::string text;
        for (QAction* action : menu.actions())
            text += action->isSeparator() ? "-" : action->isEnabled() ? "1" : "0";
        return text;
    };
    // undo, redo, -, cut, copy, paste, -, calculation
    Current(0, 0);
    EXPECT_EQ(states(), "00-000-0");
    SelectArea(0, 0, 1, 1);
    EXPECT_EQ(states(), "00-110-0");
    view->OnEditCut();
    SelectArea(0, 0, 1, 1);
    // The cut has left an undo step and a filled clipboard, which adds undo and paste to cut and
    // copy.
    EXPECT_EQ(states(), "10-111-0");
    doc.m_bReadOnly = true;
    // Read-only leaves copy alone enabled, since the others would change the sheet.
    EXPECT_EQ(states(), "00-010-0");
    doc.m_bReadOnly = false;
    doc.m_bHasSubTable = true;
    doc.m_nSaveKind = 0;
    EXPECT_EQ(states(), "10-111-1");
}

TEST_F(ClipboardFixture, ARightClickCopiesThroughTheMenu) {
    view->resize(400, 200);
    view->show();
    SelectArea(0, 0, 0, 1);
    bool shown = false;
    // The menu runs its own event loop inside sendEvent below, so the key press has to be queued
    // beforehand. The timer fires once that loop runs; if no menu is open, shown stays false and
    // the test fails without hanging.
    QTimer::singleShot(0, view.get(), [&shown] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) return;
        shown = true;
        for (QAction* action : popup->actions())
            if (action->text().startsWith(QStringLiteral("复制"))) popup->setActiveAction(action);
        // Return triggers the active entry and closes the menu, which lets sendEvent come back.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup, &enter);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, {50, 50},
                            view->viewport()->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(shown);
    // A single column has no tabs, just a line feed after each row. The right click must also have
    // left the selected area as it was.
    EXPECT_EQ(Clipboard(), "a\nd\n");
}

}  // namespace
