// Document windows while another program holds the year file for itself: a window closed without
// saving, a table refreshed and a switch between windows each tell why the file could not be read,
// naming it, and the program goes on with the other windows' edits as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <string>
#include <vector>

#include "app/zw_app.h"
#include "common/key_press.h"
#include "common/second_process_lock.h"
#include "common/statement_log.h"
#include "fixtures/ledger_year_test.h"
#include "fixtures/started_program.h"
#include "fixtures/stored_voucher.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_doc.h"
#include "forms/kw_template_list.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_read_error.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/voucher_ids.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"
#include "shell/template_box.h"
#include "ui/dialog_fixture.h"
#include "vouchers/kwzwpz_all_doc.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/kwzwpz_view.h"
#include "vouchers/pz_list_dlg.h"

namespace {

using Texts = std::vector<std::string>;

// Two vouchers of 购料款 for the bookkeeper 102.
class TwoVouchers : public test::StartedProgram {
  public:
    void Seed(CDaoDatabase& db) override {
        test::AddAccount(db, {.code = "1001", .name = "库存现金"});
        test::AddAccount(db, {.code = "1403", .name = "原材料"});
        for (const char* number : {"0001", "0002"})
            test::StoreVoucher(db, "20060110", number,
                               {test::VoucherLine("1403", 1, 100, 0, "购料款"),
                                test::VoucherLine("1001", -1, 100, 0, "购料款")});
    }
};

struct HeldFileWindows : test::StartedProgramTest<TwoVouchers> {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Main().TemplateBox()->SelectModule(0);
        QApplication::processEvents();
    }
    CZwDataType& Ledger() { return static_cast<CZwDataType&>(*app.GetDataTypes().front()); }
    CDaoDatabase& Year() { return *app.GetYearDatabase(); }
    QMdiSubWindow* Active() { return Main().MdiClient()->currentSubWindow(); }
    template <class Doc>
    static Doc* DocumentOf(QMdiSubWindow* window) {
        auto* frame = dynamic_cast<CKwChildFrm*>(window);
        return frame ? dynamic_cast<Doc*>(frame->GetDocument()) : nullptr;
    }

    // A stored voucher opened and its first line's summary typed over; the window it is in.
    QMdiSubWindow* EditVoucher(const std::string& key, const std::string& summary) {
        CKwDoc* doc = Ledger().OpenFormWithArg(100, 0, key);
        QApplication::processEvents();
        QMdiSubWindow* window = Active();
        auto* view = window ? window->findChild<CKwzwpzView*>() : nullptr;
        if (!doc || !view) return nullptr;
        view->setFocus();
        test::typeText(view, summary);
        test::pressKey(view, Qt::Key_Tab);
        return doc->HasUnsavedEdits() ? window : nullptr;
    }
    // 记账凭证汇总表 over both vouchers, chosen in the voucher list.
    QMdiSubWindow* OpenSummary() {
        test::answerModal<CZwPzListDlg>([](CZwPzListDlg& dialog) {
            auto* month = dialog.control<QComboBox>(res::kIdcVoucherMonth);
            month->setCurrentIndex(0);
            emit month->activated(0);
            dialog.List().SelectItems({"01_0001", "01_0002"});
            dialog.OnCommand(res::kIdOk);
            if (dialog.isVisible()) dialog.reject();
        });
        CKwDoc* doc = Ledger().OpenForm(101, 0, {});
        QApplication::processEvents();
        return doc ? Active() : nullptr;
    }
    static std::string SummaryOf(QMdiSubWindow* voucher) {
        auto* doc = DocumentOf<CKwzwpzDoc>(voucher);
        return doc ? doc->Cell(0, pz_column::kSummary) : std::string("<no voucher>");
    }
};

TEST_F(HeldFileWindows, ClosingRefreshingAndSwitchingTellTheHeldFileAndTheProgramGoesOn) {
    QMdiSubWindow* summary = OpenSummary();
    ASSERT_NE(summary, nullptr);
    CKwzwpzAllDoc* table = DocumentOf<CKwzwpzAllDoc>(summary);
    ASSERT_NE(table, nullptr);
    const auto rows = table->m_Rows;
    ASSERT_FALSE(rows.empty());
    QMdiSubWindow* kept = EditVoucher("01_0002", "退料");
    ASSERT_NE(kept, nullptr);
    const std::string keptSummary = SummaryOf(kept);
    ASSERT_NE(keptSummary.find("退料"), std::string::npos) << keptSummary;
    QMdiSubWindow* dropped = EditVoucher("01_0001", "作废");
    ASSERT_NE(dropped, nullptr);
    const int templateRows = Ledger().GetTemplateList()->GetItemCount();
    const std::string told = std::string(platform::kDataFileUnreadable) + "\n文件：" + Year().name();

    test::SecondProcessLock other(Year().name(), test::LockKind::Exclusive);
    ASSERT_TRUE(other.held());
    Year().setBusyTimeout(0);
    prompt.clear();

    // 否 to saving: the window goes, its close reads the template list again and cannot.
    prompt.queueAnswer(platform::Answer::No);
    EXPECT_TRUE(dropped->close());
    QApplication::processEvents();
    ASSERT_EQ(prompt.texts().size(), 2U);
    EXPECT_EQ(prompt.texts().back(), told);
    EXPECT_EQ(Main().MdiClient()->subWindowList().size(), 2);
    EXPECT_EQ(Ledger().GetTemplateList()->GetItemCount(), templateRows);

    // 刷新 in the summary table: told, and the table keeps its rows.
    prompt.clear();
    Main().MdiClient()->setActiveSubWindow(summary);
    QApplication::processEvents();
    app.ExecuteCommand(res::kCmdRefreshView);
    QApplication::processEvents();
    ASSERT_EQ(prompt.texts().size(), 1U);
    const std::string refused = prompt.texts().front();
    EXPECT_TRUE(refused.starts_with("数据文件正被其他程序")) << refused;
    EXPECT_TRUE(refused.ends_with("\n文件：" + Year().name())) << refused;
    EXPECT_EQ(table->m_Rows, rows);

    // Back to the edited voucher: its edit is there.
    prompt.clear();
    Main().MdiClient()->setActiveSubWindow(kept);
    QApplication::processEvents();
    EXPECT_EQ(Active(), kept);
    EXPECT_EQ(SummaryOf(kept), keptSummary);

    // Once the other program lets go, the same refresh reads the file.
    other.release();
    Year().setBusyTimeout(5000);
    prompt.clear();
    Main().MdiClient()->setActiveSubWindow(summary);
    app.ExecuteCommand(res::kCmdRefreshView);
    EXPECT_EQ(prompt.texts(), Texts{});
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(SummaryOf(kept), keptSummary);
}

// A voucher window while another program holds the year file: a repaint runs no statement on it (it
// would wait for the lock on every one), 刷新 tells the lock once and keeps the typed line, PageDown
// tells nothing twice, and once the file is free the edit is saved as the user's.
TEST_F(HeldFileWindows, AVoucherWindowPaintsWithoutTheFileAndARefreshKeepsItsEdits) {
    QMdiSubWindow* kept = EditVoucher("01_0002", "退料");
    ASSERT_NE(kept, nullptr);
    auto* view = kept->findChild<CKwzwpzView*>();
    ASSERT_NE(view, nullptr);
    const std::string typed = SummaryOf(kept);
    ASSERT_NE(typed.find("退料"), std::string::npos) << typed;

    test::SecondProcessLock other(Year().name(), test::LockKind::Exclusive);
    ASSERT_TRUE(other.held());
    Year().setBusyTimeout(0);
    prompt.clear();
    {
        test::StatementLog statements(Year());
        view->viewport()->repaint();
        QApplication::processEvents();
        EXPECT_EQ(statements.texts(), Texts{});
    }
    EXPECT_EQ(prompt.texts(), Texts{});

    Main().MdiClient()->setActiveSubWindow(kept);
    app.ExecuteCommand(res::kCmdRefreshView);
    QApplication::processEvents();
    ASSERT_EQ(prompt.texts().size(), 1U);
    EXPECT_TRUE(prompt.texts().front().starts_with("数据文件正被其他程序")) << prompt.texts().front();
    EXPECT_EQ(SummaryOf(kept), typed);

    view->setFocus();
    for (const auto modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
        prompt.clear();
        test::sendKey(view, Qt::Key_PageDown, modifiers);
        QApplication::processEvents();
        EXPECT_LE(prompt.texts().size(), 1U) << "one key, one message";
    }

    other.release();
    Year().setBusyTimeout(5000);
    prompt.clear();
    Main().MdiClient()->setActiveSubWindow(kept);
    app.ExecuteCommand(res::kCmdFileSave);
    QApplication::processEvents();
    for (const std::string& text : prompt.texts())
        EXPECT_EQ(text.find("其他操作员"), std::string::npos) << text;
    EXPECT_EQ(GetSqlText(&Year(), "Select Rtrim(MRY) From P0 Where CER='0002' Order By RN Limit 1"), typed);
}

}  // namespace
