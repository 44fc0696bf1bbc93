// The program's placed dialogs under a window manager: each one, left by the user at a place and
// reopened three times over the logged-on main window, comes back there (client area on the stored
// corner, frame around it), as the add loops of the set-up windows reopen them after each save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/zw_app.h"
#include "core/window_places.h"
#include "fixtures/started_app.h"
#include "framed_window.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_link_edit_dlg.h"
#include "ledger/account_edit_dlg.h"
#include "ledger/currency_dlg_edit.h"
#include "ledger/rate_dlg.h"
#include "ledger/voucher_class_edit_dlg.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_fse_cond_dlg.h"
#include "shell/frame_fixture.h"
#include "shell/main_frame.h"
#include "ui/dialog_host.h"
#include "vouchers/make_voucher_dlg.h"

namespace {

using wmtest::Frame;
using wmtest::Framed;
using wmtest::FrameSettled;
using wmtest::RunUntil;

class StartedZwApp : public test::StartedApp<CZwApp> {
  public:
    StartedZwApp() { who = "101"; }
    void EndProcess(int /*code*/) override {}
    // An account in the chart and in the project chart, so the balance query opens.
    void Seed(CDaoDatabase& db) override {
        db.execute(
            "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('1001','库存现金',1,'0','0','',0,0,0,'','','')",
            platform::dbFailOnError);
        db.execute("Create Table XM As Select * From SUBT", platform::dbFailOnError);
    }
};

struct Opened {
    CDaoDatabase* db;
    QWidget* main;
    const CPzMaker* maker;
};

struct Case {
    const char* caption;
    std::function<std::unique_ptr<CKwPlaceDlg>(const Opened&)> make;
};

std::unique_ptr<CKwPlaceDlg> BalanceQuery(const Opened& at) {
    const std::string projects[2];
    return std::make_unique<CCkBalanceCondDlg>(at.db, "20060101", "20061231", "", projects, "", 0, "0", 0, 0,
                                               0, 0, at.main);
}

const Case kCases[] = {
    {"增加新账户",
     [](const Opened& at) { return std::make_unique<CZwSubtEditDlg>(0, at.db, "", "", true, at.main); }},
    {"增加外币币种",
     [](const Opened& at) { return std::make_unique<CZwCurrencyEditDlg>(at.db, CStr3Rec{}, true, at.main); }},
    {"增加汇率",
     [](const Opened& at) {
         return std::make_unique<CZwRateEditDlg>(at.db, "USD", CRateRec{}, true, at.main);
     }},
    {"增加凭证类别",
     [](const Opened& at) { return std::make_unique<CZwCerClsEditDlg>(at.db, CStr2Rec{}, true, at.main); }},
    {"新增部门或单位",
     [](const Opened& at) { return std::make_unique<CCkDwEditDlg>(true, "", at.db, at.main); }},
    {"打开余额及发生额表", BalanceQuery},
    {"生成会计记账凭证",
     [](const Opened& at) {
         return std::make_unique<CMakeVoucherDlg>(at.db, "01", "生成会计记账凭证", at.main);
     }},
    {"增加凭证生成器数据关联项",
     [](const Opened& at) -> std::unique_ptr<CKwPlaceDlg> {
         auto dialog = std::make_unique<CPzMakerLinkEditDlg>(2, *at.maker, nullptr, at.main);
         dialog->SetCategory(0);
         return dialog;
     }},
};

// Runs the dialog modally, as the program does, with `whileOpen` once it shows; Cancel closes it when
// the step leaves it open.
void RunModal(CKwPlaceDlg& dialog, const std::function<void()>& whileOpen) {
    QTimer::singleShot(0, &dialog, [&] {
        whileOpen();
        if (dialog.isVisible()) dialog.reject();
    });
    dialog.exec();
}

TEST(PlacedDialogs, EachReopensWhereTheUserLeftIt) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run it through scripts/with_window_manager.sh";
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    StartedZwApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CKwMainFrm& main = *app.GetMainFrame();
    ASSERT_TRUE(RunUntil([&] { return Framed(main); }, "the main window framed"));
    CPzMaker maker;
    maker.Init(&app.set->db());
    const Opened at{&app.set->db(), &main, &maker};
    CWindowPlaces* places = ui::dialogHost().WindowPlaces();
    ASSERT_NE(places, nullptr);
    // Where the user left each dialog, well inside the screen: a drag and a close store it so.
    const QPoint corner(260, 180);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.caption);
        QPoint frame;
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(opening);
            const auto dialog = c.make(at);
            if (opening == 1)
                places->SaveRect(dialog->DialogId(),
                                 {corner.x(), corner.y(), corner.x() + 100, corner.y() + 100});
            RunModal(*dialog, [&] {
                // The client area lands on the stored corner, the frame around it, every time. The frame
                // is read once the window manager has declared it: a loaded machine frames late.
                const auto placed =
                    RunUntil([&] { return FrameSettled(*dialog) && dialog->geometry().topLeft() == corner; },
                             "the dialog framed on its stored corner");
                EXPECT_TRUE(placed) << "client at " << dialog->geometry().x() << ","
                                    << dialog->geometry().y();
                if (!placed) return;
                if (opening == 1)
                    frame = Frame(*dialog).topLeft();
                else
                    EXPECT_TRUE(
                        RunUntil([&] { return Frame(*dialog).topLeft() == frame; }, "the frame where it was"))
                        << "frame at " << Frame(*dialog).x() << "," << Frame(*dialog).y() << ", first at "
                        << frame.x() << "," << frame.y();
                // A user closes it well after the window manager's last word on its place.
                wmtest::Pause(500);
            });
            if (HasFailure()) return;
        }
    }
    EXPECT_TRUE(prompt.texts().empty()) << prompt.texts().front();
}

}  // namespace
