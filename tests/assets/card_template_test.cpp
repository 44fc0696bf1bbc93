// The card window as the program opens it: the ledger's template list offers "固定资产卡片", the
// group subject is chosen, the user types a card into the form, saves it with the document's save
// command, and the next opening shows the card again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>

#include "app/zw_app.h"
#include "assets/ast_card_child_frm.h"
#include "assets/ast_card_doc.h"
#include "assets/ast_card_frm_view.h"
#include "assets/ast_card_list_view.h"
#include "fixtures/account_set.h"
#include "forms/kw_doc_template.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "res/asset_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"

namespace {

// The real application, with two steps replaced that a test can't go through: ending the process
// does nothing, so the test runner lives on, and the log-on dialog reports that nothing was
// chosen. The test logs on through the account set instead.
class CardProgram : public CZwApp {
  public:
    CardProgram() { SetProgramNames(); }

  protected:
    void EndProcess(int /*code*/) override {}
    std::optional<LogOnChoice> RunLogOnDialog(const LogOnChoice&, const CStr3Rec&) override {
        return std::nullopt;
    }
};

void ChooseGroup(const std::string& code) {
    // Call this before the window is opened: the answer is queued here and runs once the modal
    // chooser is up, while the opening call is blocked in it. That is after this function has
    // returned, hence the copy of the code.
    test::answerModalWhenIdle<CZwSubtDlg>([code](CZwSubtDlg& chooser) {
        chooser.CodeList().ClearSelection();
        chooser.CodeList().SelectItems({code});
        chooser.OnCommand(res::kIdOk);
    });
}

void Type(CAstCardFrmView& form, int id, const std::string& text) {
    QWidget* control = form.Control(id);
    // Keystrokes for a combo box belong to its inner line edit. A combo box that is not editable
    // has none and would give null here, so the id must name an editable one.
    if (auto* combo = qobject_cast<QComboBox*>(control)) control = combo->lineEdit();
    test::typeText(control, text);
}

TEST(CardTemplate, TheProgramOpensTheCardWindowAndSavesATypedCard) {
    platform::ScopedScriptedPrompt prompt;
    CardProgram app;
    app.RegisterModuleTypes();
    test::AccountSet set(app, 2006);
    CDaoDatabase& db = set.db();
    // 171 is the group, 171-1 the card's own account, 172 and 5502 take its depreciation and
    // expense. Each name is 名 plus the code, so a displayed name tells which account it came from.
    for (const char* code : {"171", "171-1", "172", "5502"})
        db.execute(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") +
                       code + "','名" + code + "',1,'0','','','0',0,0,'','','')",
                   platform::dbFailOnError);
    db.execute("Insert Into PWR(OPNO,PWR) Values('102','0130')", platform::dbFailOnError);
    ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/drov.PST"));
    ASSERT_TRUE(set.logOn("102"));

    auto& ledger = static_cast<CZwDataType&>(*app.GetDataTypes().front());
    CKwDocTemplate* cards = ledger.FindTemplate(res::kAstCardModule);
    ASSERT_NE(cards, nullptr);
    const CFormItem item = cards->Items().front();
    EXPECT_EQ(item.strName, "固定资产卡片");
    EXPECT_EQ(item.strRight, "0129");

    ChooseGroup("171");
    auto* doc = dynamic_cast<CAstCardDoc*>(cards->OpenFormItem(item, 1, true, false));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(cards->GetFrames(doc).size(), 1u);
    auto* frame = dynamic_cast<CAstCardChildFrm*>(cards->GetFrames(doc).front());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(qobject_cast<QSplitter*>(frame->GetView()), nullptr);
    CAstCardFrmView* form = doc->FormView();
    ASSERT_NE(form, nullptr);
    // The splitter is the frame's view, yet commands have to reach the form inside it.
    EXPECT_EQ(frame->RoutedView(), form);
    EXPECT_EQ(doc->m_GroupSubject.GetCode(), "171");

    Type(*form, res::kAstCode, "171-1");
    // The name follows the typed code at once, before any save.
    EXPECT_EQ(doc->Layout().fields.at(3).text, "名171-1");
    Type(*form, res::kAstQuantity, "2");
    Type(*form, res::kAstUnit, "台");
    Type(*form, res::kAstPrice, "3000");
    Type(*form, res::kAstLife, "10");
    Type(*form, res::kAstAcquired, "200512");
    Type(*form, res::kAstDepreciationAccount, "172");
    Type(*form, res::kAstExpenseAccount, "5502");
    // Goes through the command route rather than the form's own Save, so the routing is tested
    // with it.
    EXPECT_TRUE(frame->RoutedDocument()->OnCommand(res::kCmdFileSave));
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();

    CAstRecord stored;
    ASSERT_EQ(stored.Load(false, "171-1", &db), 1);
    EXPECT_DOUBLE_EQ(stored.nu, 2);
    EXPECT_DOUBLE_EQ(stored.mmy, 3000);
    EXPECT_EQ(stored.dw, "台");
    EXPECT_EQ(stored.BT, "200512");
    EXPECT_EQ(stored.ZO, "5502");
    EXPECT_EQ(doc->ListView()->GetItemText(0, 0), "171-1");

    // Closing remembers the group and the card; the next window shows them.
    ASSERT_TRUE(doc->CloseDocument());
    EXPECT_TRUE(prompt.messages().empty());
    ChooseGroup("171");
    doc = dynamic_cast<CAstCardDoc*>(cards->OpenFormItem(item, 1, true, false));
    ASSERT_NE(doc, nullptr);
    // The chooser gave just the group; the code comes from what closing remembered, and the price
    // below shows that the row was loaded with it.
    EXPECT_EQ(doc->m_Card.KNO, "171-1");
    EXPECT_EQ(doc->ListView()->GetSelectedIndexes(), std::vector<int>{0});
    EXPECT_DOUBLE_EQ(doc->m_Card.mmy, 3000);
    EXPECT_TRUE(doc->CloseDocument());
}

}  // namespace
