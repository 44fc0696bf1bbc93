// A voucher line typed on 6602-1 (办公费) and not yet saved, while the chart's codes change, in this
// program or in another one: the save books the line on the account the user saw, under its code now,
// never on the account that took 6602-1 afterwards; a line whose account is gone is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/operator_rights.h"
#include "fixtures/other_program_codes.h"
#include "fixtures/voucher_seed.h"
#include "fixtures/voucher_window_program.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "res/command_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/kwzwpz_view.h"
#include "vouchers/voucher_store.h"

namespace {

using Strings = std::vector<std::string>;
using namespace pz_column;

class ChartApp : public test::LedgerProgram {
  public:
    void Seed(CDaoDatabase& db) override {
        db.execute("Insert Into CerCls(CNO,NA) Values('收','收款凭证')", platform::dbFailOnError);
        test::GrantRights(db, {"102"}, {"0114", "0116", "0117", "0118"});
        Reset(db);
    }
    // The chart with 办公费 and 折旧费 under 6602 and 01_收01, office costs paid in cash, alone.
    static void Reset(CDaoDatabase& db) {
        platform::Transaction work(db);
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        sql("Delete From P0");
        sql("Delete From CerDir");
        sql("Delete From SUBT");
        vouchertest::InsertAccounts(
            db, {"'1001','库存现金',1", "'6602','管理费用',1", "'6602-1','办公费',2", "'6602-3','折旧费',2"});
        vouchertest::StoreOfficeCosts(db);
        work.commit();
    }
};

// The chart's commands as the account dialogs run them, on the program's connection or another's.
void Recode(CDaoDatabase& db, const std::string& from, const std::string& level) {
    CZwSubt stored(CZwSubt::ledgerMode);
    stored.SetCode(from);
    ASSERT_EQ(stored.Load(&db, scopeSelf), 1);
    std::string code;
    bool focus = false;
    ASSERT_TRUE(CZwSubtEdit(CZwSubt::ledgerMode, &db)
                    .SaveChanged(from, {"6602-", level, stored.GetName()}, code, focus, &stored));
}
void Add(CDaoDatabase& db, const std::string& level, const std::string& name) {
    std::string code;
    bool focus = false;
    ASSERT_TRUE(CZwSubtEdit(CZwSubt::ledgerMode, &db).SaveNew({"6602-", level, name}, code, focus));
}
// 会计科目 → 删除 on the account list, 是 to its question.
void Delete(CDaoDatabase& db, const std::string& code, platform::ScriptedPrompt& prompt) {
    CZwSubtDlg dialog(CZwSubt::ledgerMode, &db, kCodeBrowse, code, false, false);
    dialog.show();
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.DeleteCodes();
}

struct TypedAccount : test::VoucherWindowProgram<ChartApp> {
    // 办公费 on 6602-1, debit 100, typed; the cash line beside it.
    void TypeLine(CKwzwpzDoc& doc) { vouchertest::TypeOfficeCosts(*this, doc); }
    // The account the 100 on the debit side of the vouchers other than 01_收01 is booked on.
    Strings BookedOn(const std::string& voucher) {
        return Column(
            "Select p.KNO||' '||s.NA From P0 p Join SUBT s On s.KNO=p.KNO Where p.F=1 And p.TT||'_'||"
            "p.CER" +
            std::string(voucher.empty() ? "<>'01_收01'" : "='" + voucher + "'"));
    }
};

using Change = std::function<void(CDaoDatabase&)>;

const Change kSwap = [](CDaoDatabase& db) {
    Recode(db, "6602-1", "8");
    Recode(db, "6602-3", "1");
};
const Change kNew = [](CDaoDatabase& db) {
    Recode(db, "6602-1", "8");
    Add(db, "1", "新明细");
};

TEST_F(TypedAccount, SaveBooksTheLineOnTheAccountTypedWhateverTookItsCodeSince) {
    const std::string kGone =
        "第1行：会计科目“6602-1”已不存在（已被改名或删除）\n\n请重新选择这些行的会计科目。\n\n不能存盘！";
    const std::string kCarried = "第1行：会计科目“6602-1”已改为“6602-8”，按新的代码存盘";
    const std::string kTold =
        "下列窗口中尚未存盘的行写着科目“6602-"
        "1”，存盘时按修改后的代码记账，删除了的不能存盘：\n新凭证第1行：科目“6602-1”";
    // The stored voucher goes first: an account vouchers name is not deleted.
    const Change remove = [&](CDaoDatabase& db) {
        ASSERT_TRUE(DeleteVoucher("01", "收01", &db, true));
        Delete(db, "6602-1", prompt);
    };
    struct Case {
        const char* name;
        bool otherProgram;
        bool stored;  // the stored voucher opened and edited, rather than a new one typed
        Change change;
        std::string booked;   // on the save, then on the same window's next save; "" when refused
        std::string told;     // by the change, in this program
        std::string refused;  // by the save
    };
    const std::vector<Case> cases = {
        {"swap in this program", false, false, kSwap, "6602-8 办公费", kTold + "改为“6602-8”\n", ""},
        {"swap in another program", true, false, kSwap, "6602-8 办公费", "", ""},
        {"new in this program", false, false, kNew, "6602-8 办公费", kTold + "改为“6602-8”\n", ""},
        {"new in another program", true, false, kNew, "6602-8 办公费", "", ""},
        {"swap in another program under the stored voucher", true, true, kSwap, "6602-8 办公费", "", ""},
        {"no change", true, false, [](CDaoDatabase&) {}, "6602-1 办公费", "", ""},
        {"a change no typed code names", false, false, [](CDaoDatabase& db) { Recode(db, "6602-3", "9"); },
         "6602-1 办公费", "", ""},
        {"deleted in this program", false, false, remove, "", kTold + "已删除\n", kGone},
        {"deleted, and a new 6602-1 added, in another program", true, false,
         [&](CDaoDatabase& db) {
             remove(db);
             Add(db, "1", "新明细");
         },
         "", "", kGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartApp::Reset(Db());
        if (c.stored) {
            app.ledgerType->OpenFormWithArg(100, 0, "01_收01");
            QApplication::processEvents();
        } else {
            NewVoucher();
        }
        ASSERT_NE(View(), nullptr);
        CKwzwpzDoc& doc = *View()->Doc();
        if (c.stored)
            doc.SetCell(0, kSummary, "改");
        else
            ASSERT_NO_FATAL_FAILURE(TypeLine(doc));
        prompt.clear();
        if (c.otherProgram) {
            CDaoDatabase other(Db().name());
            c.change(other);
        } else {
            c.change(*doc.GetDatabase());  // the program's own connection
        }
        const Strings texts = prompt.texts();
        const auto told = std::ranges::find_if(
            texts, [](const std::string& text) { return text.starts_with("下列窗口中"); });
        EXPECT_EQ(told == texts.end() ? std::string() : *told, c.told);
        prompt.clear();
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
        const std::string voucher = c.stored ? "01_收01" : "";
        if (c.booked.empty()) {
            EXPECT_EQ(prompt.lastText(), c.refused);
            EXPECT_EQ(BookedOn(voucher), Strings{});
            prompt.queueAnswer(platform::Answer::No);  // closing asks about the kept lines
        } else {
            EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
            EXPECT_EQ(BookedOn(voucher), Strings{c.booked});
            // The window shows the code the line was booked under, and says so when it changed.
            const std::string shown = c.booked.substr(0, c.booked.find(' '));
            EXPECT_EQ(doc.Cell(0, kAccount), shown);
            EXPECT_EQ(std::ranges::count(doc.InfoLines(), kCarried), shown == "6602-1" ? 0 : 1);
            // The window's next save books the line where the first one did.
            doc.SetCell(0, kSummary, "再改");
            EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
            EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
            EXPECT_EQ(BookedOn(voucher), Strings{c.booked});
        }
        app.ExecuteCommand(res::kCmdFileClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(View(), nullptr);
    }
}

// F2 on the account cell of a line typed on 6602-3 (折旧费) opens the chooser at its level; the user
// picks 6602-1 (办公费) from the list, and another program swaps the codes before the pick's OK. The
// code names the account the list showed: the save books the 100 on 办公费 under its new code, and
// says so. A plain pick saves on the account picked.
TEST_F(TypedAccount, AnAccountPickedFromTheChooserIsTheOneItsListShowed) {
    const std::string kCarried = "第1行：会计科目“6602-1”已改为“6602-8”，按新的代码存盘";
    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "swapped while the list is shown" : "a plain pick");
        ChartApp::Reset(Db());
        CKwzwpzDoc& doc = *NewVoucher().Doc();
        ToFirstLine();
        for (const char* cell : {"办公费", "6602-3", "", "100"}) {
            Type(cell);
            Key(Qt::Key_Tab);
        }
        doc.AppendEmptyRow();
        doc.SetCell(1, kSummary, "办公费");
        doc.SetCell(1, kAccount, "1001");
        doc.SetCell(1, kCredit, "100");
        View()->SetCurrentCell(KwCellPos{0, 0, doc.FindDisplayColumn(kAccount), "TEXT"});
        const std::string file = Db().name();
        test::answerModalWhenIdle<CZwSubtDlg>([&](CZwSubtDlg& chooser) {
            if (swapped) {
                EXPECT_TRUE(test::SwapAccountsInOtherProgram(file));
            }
            chooser.CodeList().ClearSelection();
            chooser.CodeList().SelectItems({"6602-1"});
            chooser.OnCommand(res::kIdOk);
        });
        Key(Qt::Key_F2);
        ASSERT_EQ(doc.Cell(0, kAccount), "6602-1");
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
        EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
        EXPECT_EQ(BookedOn(""), Strings{swapped ? "6602-8 办公费" : "6602-1 办公费"});
        EXPECT_EQ(doc.Cell(0, kAccount), swapped ? "6602-8" : "6602-1");
        EXPECT_EQ(std::ranges::count(doc.InfoLines(), kCarried), swapped ? 1 : 0);
        app.ExecuteCommand(res::kCmdFileClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(View(), nullptr);
    }
}

// A window opened after the change types the code as the chart gives it then: the new account.
TEST_F(TypedAccount, WindowOpenedAfterTheChangeBooksOnTheAccountTheCodeNamesThen) {
    kSwap(Db());
    CKwzwpzDoc& doc = *NewVoucher().Doc();
    ASSERT_NO_FATAL_FAILURE(TypeLine(doc));
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
    EXPECT_EQ(BookedOn(""), Strings{"6602-1 折旧费"});
}

}  // namespace
