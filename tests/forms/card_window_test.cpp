// A card document opened as a form window: its frame shows the card view, and the page setup of the
// window's File menu reaches the card's dialog 970 through the program's command route.
#include <QMdiSubWindow>
#include <algorithm>

#include "card_fixture.h"
#include "form_view_fixture.h"
#include "forms/card_page_setup_dlg.h"
#include "forms/form_window_fixture.h"
#include "forms/kw_card_view.h"
#include "forms/kw_child_frm.h"
#include "res/card_ids.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "shell/mdi_client.h"

namespace {

using formtest::FormWindows;

// Enabled state and execution are both asked of the program object, not of the window, so the card
// window must be the active child for the commands to reach it.
TEST_F(FormWindows, CardDocumentOpensInTheCardViewAndItsFileMenuSetsUpThePage) {
    CKwDocTemplate cards(res::kMenuFormDocument, CKwDocTemplate::MakeDocument<test::SampleCardDoc>(),
                         CKwDocTemplate::FrameKind::Form, MakeCardView, test::kCardModule, 0);
    cards.AddFormItem(5, "样卡", "", 0, "0001", 130);
    auto* doc = dynamic_cast<test::SampleCardDoc*>(cards.OpenFormItem(cards.Items().front(), 1, true, false));
    ASSERT_NE(doc, nullptr);
    // The results of both casts are dereferenced or relied on further down, so a frame or view of
    // another class stops the test here instead of crashing it.
    auto* frame = dynamic_cast<CKwChildFrm*>(app.frame().ActiveChild());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(dynamic_cast<CKwCardView*>(frame->GetView()), nullptr);
    EXPECT_EQ(doc->Layout().title.text, "样品卡片");

    EXPECT_TRUE(app.QueryCommand(res::kCmdPageSetup).IsEnabled());
    EXPECT_FALSE(app.QueryCommand(res::kCmdCopy).IsEnabled());
    EXPECT_FALSE(app.QueryCommand(res::kCmdSaveAsText).IsEnabled());
    // The answer has to be in place before ExecuteCommand, because the dialog is modal and the
    // command does not return until it is closed.
    test::AnswerModal<CCardPageSetupDlg>([](CCardPageSetupDlg& dialog) {
        EXPECT_EQ(dialog.DialogId(), 970);
        dialog.OnCommand(res::kCardConfirm);
    });
    app.ExecuteCommand(res::kCmdPageSetup);
    std::vector<CSysCsRow> rows;
    CSysCsRow(app.GetSettingsDatabase()).ReadList(CCardPrintSetting::kGroup, rows);
    // Confirming must leave a row in the settings database that holds the title checked above.
    // Searching with any_of lets other rows of the group stand beside it.
    EXPECT_TRUE(std::ranges::any_of(rows, [](const CSysCsRow& row) {
        return row.CsN == test::kCardKey && row.CsNa == "10" && row.CsVal == "样品卡片";
    }));
    frame->close();
}

}  // namespace
