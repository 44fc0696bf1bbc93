/*
 * Walks the properties sheet from the template list to the stored form and back into a newly
 * opened window. Every dialog is modal, so its answer is registered before the command that opens
 * it; the answers for the column, block and note dialogs are set up inside the sheet's own answer.
 * The edits stay within the sheet until its OK, and the final checks read the definition of the
 * document opened afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "forms/column_dlg.h"
#include "forms/form_window_fixture.h"
#include "forms/head_note_dlg.h"
#include "forms/head_note_page.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_public_page2.h"
#include "forms/kw_public_sheet.h"
#include "forms/top_word_dlg.h"
#include "forms/top_word_page.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "shell/mdi_client.h"
#include "ui/dialog_fixture.h"

namespace {

using formtest::FormWindows;
using formtest::kModule;

// The road of a user: the template list's "文档属性 ..." on a form, a new title, a renamed column, a
// renamed heading block and a new note field, OK; the form opened afterwards is the edited one.
TEST_F(FormWindows, PropertiesFromTheTemplateListReachTheNextOpenedDocument) {
    Select(kModule, 0);
    // The checks inside the answer count for nothing if the sheet never appears, so the flag
    // proves that the callback ran.
    bool sheetShown = false;
    test::answerModal<CKwPublicSheet>([this, &sheetShown](CKwPublicSheet& sheet) {
        sheetShown = true;
        test::setEditText(sheet, res::kIdcFormTitle, "收支表");

        sheet.Tabs().setCurrentIndex(1);
        CColumnList& columns = sheet.ColumnPage().List();
        ASSERT_EQ(columns.GetItemCount(), 1);
        columns.SelectItem(0);
        // Registered from within the sheet's callback, as this dialog opens on top of the sheet
        // while that callback is still running.
        test::answerModal<CColumnDlg>([](CColumnDlg& dialog) {
            test::setEditText(dialog, res::kIdcColName, "事由");
            dialog.OnCommand(res::kIdOk);
        });
        columns.SendCommand(res::kCmdModify);

        sheet.Tabs().setCurrentIndex(2);
        CPublicRowList& blocks = sheet.TopWordPage().List();
        ASSERT_EQ(blocks.GetItemCount(), 1);
        blocks.SelectItem(0);
        test::answerModal<CTopWordDlg>([](CTopWordDlg& dialog) {
            test::setEditText(dialog, res::kIdcTopName, "事  由");
            dialog.OnCommand(res::kIdOk);
        });
        // Enter on the row changes it, inside the sheet too.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&blocks.CurrentView(), &enter);

        sheet.Tabs().setCurrentIndex(3);
        test::answerModal<CHeadNoteDlg>([](CHeadNoteDlg& dialog) {
            test::setEditText(dialog, res::kIdcNotePrompt, "页码");
            test::setEditText(dialog, res::kIdcNoteWords, "第#pp页");
            dialog.OnCommand(res::kIdOk);
        });
        sheet.HeadNotePage().List().SendCommand(res::kCmdNew);
        sheet.OnCommand(res::kIdOk);
        // A refused OK would leave the sheet open, and the last prompt then tells the reason in
        // the failure output.
        EXPECT_FALSE(sheet.isVisible()) << prompt.lastText();
    });
    ASSERT_TRUE(list().SendCommand(res::kCmdDocProperties));
    ASSERT_TRUE(sheetShown);
    EXPECT_EQ(app.script.alive, 0) << "the document of the sheet is gone";

    Select(kModule, 0);
    app.type->OpenDocument();
    auto* frame = dynamic_cast<CKwChildFrm*>(app.frame().ActiveChild());
    ASSERT_NE(frame, nullptr);
    // This is a reference into the document, so CloseDocument has to come after the last check
    // that uses it.
    const CFormDef& def = frame->GetDocument()->Definition();
    EXPECT_EQ(def.sFna, "收支表");
    ASSERT_EQ(def.columns.size(), 1u);
    EXPECT_EQ(def.columns[0].ParseColumnSpec().name, "事由");
    ASSERT_EQ(def.topWords.size(), 1u);
    EXPECT_EQ(def.topWords[0].sWords, "事  由");
    ASSERT_EQ(def.notes.size(), 1u);
    EXPECT_EQ(def.notes[0].sNote, "页码");
    // The "#pp" mark is kept as typed; the definition holds the unexpanded text.
    EXPECT_EQ(def.notes[0].sWords, "第#pp页");
    frame->GetDocument()->CloseDocument();
}

}  // namespace
