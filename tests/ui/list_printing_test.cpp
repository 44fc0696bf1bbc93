// A list of a dialog printed through the print engine, and its page setup.
#include <gtest/gtest.h>

#include "res/command_ids.h"
#include "ui/kw_dlg.h"
#include "ui/list_print_setup_dialog.h"

#include "dialog_fixture.h"
#include "list_test_support.h"
#include "print_test_support.h"

namespace {

struct ListPrintingTest : ::testing::Test {
    void SetUp() override {
        dialog.setWindowTitle(QStringLiteral("会计科目"));
        list->Init();
        list->Fill({{"101", "现金"}, {"102", "中国银行"}});
    }
    test::TestDialogHost host;
    test::SettingsDb s;
    test::PdfPrinting printing;
    CKwDlg dialog{860};
    // Declared last because its initializer uses the dialog and the database, and members are
    // initialized in order of declaration. The dialog is its Qt parent and deletes it.
    test::RecordingList* list = new test::RecordingList(&dialog, 0x204, s.db.name());
};

TEST_F(ListPrintingTest, CtrlPPrintsTheListUnderTheDialogsCaption) {
    const std::string pdf = s.dir.file("科目.pdf");
    // Queued before the key press, since the print job asks for its output file while the key is
    // being handled.
    printing.prompt.queuePath(pdf);
    // Ctrl with P, the 16th letter, yields the control character 0x10 as the text of the key.
    test::sendKey(&list->CurrentView(), Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
    const std::vector<std::string> pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text : {"会计科目", "名称", "中国银行", "101"})
        EXPECT_NE(pages[0].find(text), std::string::npos) << text;
}

TEST_F(ListPrintingTest, PageSetupEditsTheSettingsOfTheDialogsList) {
    int number = 0;
    std::string title;
    test::answerModal<CListPageSetupDlg>([&](CListPageSetupDlg& setup) {
        // Copied out while the dialog exists; reject() then ends it so that SendCommand can
        // return.
        number = setup.m_Settings.listNumber;
        title = setup.m_Settings.title;
        setup.reject();
    });
    EXPECT_TRUE(list->SendCommand(res::kCmdPageSetup));
    // The list is stored under the number its dialog was constructed with.
    EXPECT_EQ(number, 860);
    EXPECT_EQ(title, "会计科目");
}

}  // namespace
