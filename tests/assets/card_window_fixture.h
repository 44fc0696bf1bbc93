/*
 * Opens a card document with its list and form over a small set of accounts and cards, and lets
 * tests read and fill the controls by id and count the stored rows. SetUp writes accounts, names,
 * operators and cards, then logs on. A test calls Open before it uses List, Form, Text or Set,
 * since these go through the document and its panes; calling it again replaces both. The panes are
 * built on the document, so they are released before it.
 */
#pragma once
// A logged-on operator with permission 0130 over the fixed-asset subjects, four stored cards and the
// card window's two panes made the way the window makes them.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "asset_fixture.h"
#include "assets/ast_card_child_frm.h"
#include "assets/ast_card_doc.h"
#include "assets/ast_card_frm_view.h"
#include "assets/ast_card_list_view.h"

namespace assettest {

struct CardWindowTest : AssetTest {
    std::unique_ptr<CAstCardDoc> doc;
    std::unique_ptr<QWidget> panes;
    std::string question;  // what GetSavePrompt leaves

    void SetUp() override {
        AssetTest::SetUp();
        Accounts({{"171-3", "0", ""}});
        // Runs after Accounts so that 171-3 gets its name too; accounts a test adds later are not
        // renamed.
        Sql("Update SUBT Set NA='名'||KNO");
        // 103 gets no PWR row, which makes the card read-only for this operator.
        Sql("Insert Into OPR(OPNO,NA,PSD) Values('103','查询员','')");
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0130')");
        for (const char* code : {"171-1", "171-2-1", "171-9", "1711"})
            Store(Card(code));
        LogOn("102");
    }
    void TearDown() override {
        panes.reset();
        doc.reset();
    }
    void LogOn(const std::string& op) {
        panes.reset();
        doc.reset();
        app.GetDataFile().Close();
        // A failed assertion leaves LogOn alone, not the calling test, which would run on.
        ASSERT_TRUE(set.logOn(op));
    }

    // The window's document after its parameters were answered with the group and the remembered
    // code, and its panes.
    CAstCardDoc& Open(const std::string& group, const std::string& code) {
        panes.reset();
        doc = std::make_unique<CAstCardDoc>();
        doc->SetFormKey(1, 111, 0, "固定资产卡片", 1);
        doc->AttachForm();
        doc->SetGroupSubject(group);
        // LoadData looks the card up by this code, so it has to be set first.
        doc->m_Card.KNO = code;
        doc->LoadData();
        panes.reset(CAstCardChildFrm::OnCreateClient(*doc, nullptr));
        panes->resize(900, 600);
        panes->show();
        panes->activateWindow();
        QApplication::processEvents();
        return *doc;
    }
    CAstCardListView& List() { return *doc->ListView(); }
    CAstCardFrmView& Form() { return *doc->FormView(); }

    std::string Text(int id) {
        QWidget* control = Form().Control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText().toStdString();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) return plain->toPlainText().toStdString();
        return {};
    }
    void Set(int id, const std::string& text) {
        QWidget* control = Form().Control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(QString::fromStdString(text));
        // A combo box that is not editable is passed over; tests set the method box through its
        // currentIndex property.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
            combo->setEditText(QString::fromStdString(text));
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            plain->setPlainText(QString::fromStdString(text));
    }
    // The control is the window's focus (the please-wait window may have taken the activation).
    bool HasFocus(int id) {
        QWidget* focused = panes->focusWidget();
        QWidget* control = Form().Control(id);
        // An editable combo box has its focus in the inner line edit, so the parent counts as
        // well.
        return focused && (focused == control || focused->parentWidget() == control);
    }
    Strings Column(int column) {
        Strings texts;
        for (int i = 0; i < List().GetItemCount(); ++i)
            texts.push_back(List().GetItemText(i, column));
        return texts;
    }
    int Count(const std::string& where) {
        platform::Statement count(db, "Select Count(*) From AST Where " + where);
        return count.step() ? static_cast<int>(count.int64(0)) : -1;
    }
};

}  // namespace assettest
