// Two operators on one year file. A has a voucher open in the voucher window and edits it (or types a
// new one); B acts through the program's own commands (the voucher store, the chart's records) on a
// connection of their own, as a second copy of the program does; then A saves. A save never replaces, brings
// back or cuts down what B stored: it is refused with the reason and who, the year file keeps B's work, and
// A's window keeps A's edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/box_while_locked.h"
#include "common/operator_rights.h"
#include "fixtures/voucher_window_program.h"
#include "ledger/account_subject.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "ui/dialog_fixture.h"
#include "fixtures/voucher_seed.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/kwzwpz_view.h"
#include "vouchers/voucher_list_doc.h"
#include "vouchers/voucher_store.h"

namespace {

using Strings = std::vector<std::string>;
using namespace pz_column;

class TwoDesksApp : public test::LedgerProgram {
  public:
    // The chart, the class 收, the makers 102 and 104, the reviewer 103, and 01_收01 of 102: office
    // costs paid in cash.
    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        vouchertest::InsertAccounts(
            db, {"'1001','库存现金',1", "'2001','短期借款',1", "'6602','管理费用',1", "'6602-1','办公费',2"});
        sql("Insert Into CerCls(CNO,NA) Values('收','收款凭证')");
        sql("Update OPR Set NA='王会计' Where OPNO='102'");
        sql("Insert Into OPR(OPNO,NA,PSD) Values('103','李复核','')");
        sql("Insert Into OPR(OPNO,NA,PSD) Values('104','赵出纳','')");
        test::GrantRights(db, {"102", "103", "104"}, {"0114", "0116", "0117", "0118"});
        vouchertest::StoreOfficeCosts(db);
    }
};

struct TwoDesks : test::VoucherWindowProgram<TwoDesksApp> {
    // A click on the first line's summary, its text erased and the new one typed.
    void RetypeFirstSummary(const std::string& text) {
        CKwzwpzView& view = *View();
        Click(view.GetCellRect(0, view.Doc()->FindDisplayColumn(kSummary), "TEXT", view.ScreenDevice()));
        Key(Qt::Key_End);
        for (qsizetype n = QString::fromStdString(view.Doc()->Cell(0, kSummary)).size(); n > 0; --n)
            Key(Qt::Key_Backspace);
        Type(text);
        Key(Qt::Key_Tab);
    }
    CKwzwpzView& OpenStored(const std::string& key) {
        app.ledgerType->OpenFormWithArg(100, 0, key);
        QApplication::processEvents();
        if (!View()) throw std::runtime_error("no voucher window");
        return *View();
    }
    // The year file holds no line without its header and no voucher out of balance.
    void ExpectSoundYearFile() {
        EXPECT_EQ(Column("Select Count(*) From P0 Where CER<>'' And Not Exists (Select * From CerDir h Where "
                         "h.TT=P0.TT And h.CER=P0.CER)"),
                  Strings{"0"});
        EXPECT_EQ(
            Column("Select Count(*) From (Select Sum(F*MY) s From P0 Group By TT,CER) Where Abs(s)>0.001"),
            Strings{"0"});
        EXPECT_EQ(Column("PRAGMA integrity_check"), Strings{"ok"});
    }
    std::string Stored() {
        const Strings lines = Column(
            "Select h.OPP||' '||Coalesce(h.OPN,'')||' '||p.MRY||' '||p.KNO||' '||p.F||' '||p.MY From CerDir "
            "h Join P0 p "
            "On p.TT=h.TT And p.CER=h.CER Where h.TT='01' And h.CER='收01' Order By p.RN");
        std::string all;
        for (const std::string& line : lines)
            all += line + ";";
        return all;
    }
};

constexpr const char* kKept = "\n\n您的修改没有存盘，仍留在窗口中：可以复制，或另存为新凭证。";

TEST_F(TwoDesks, ASaveNeverUndoesWhatAnotherOperatorStoredMeanwhile) {
    // B's commands run on a connection of B's own, as a second copy of the program does.
    std::unique_ptr<CDaoDatabase> desk;
    const auto b = [&]() -> CDaoDatabase& { return *desk; };
    CKwzwpzDoc* a = nullptr;  // A's window, once open
    const auto bSaves = [&](const std::string& summary) {
        platform::Transaction work(b());
        ASSERT_TRUE(DeleteVoucher("01", "收01", &b(), false));
        vouchertest::StoreVoucher(
            b(), vouchertest::Head("20060115", "102"),
            {vouchertest::Line(summary, "6602-1", 1, 100), vouchertest::Line(summary, "1001", -1, 100)});
        work.commit();
    };
    const auto account = [](const std::string& code) {
        CZwSubt record(CZwSubt::ledgerMode);
        record.SetCode(code);
        record.SetName("办公费");
        return record;
    };
    const struct Case {
        const char* name;
        bool newVoucher;  // A holds a new voucher typed on 6602-1, not 01_收01
        std::function<void()> bActs;
        std::string told;    // "" for a save that goes through
        std::string stored;  // 01_收01 afterwards
    } cases[] = {
        {"nobody else acts", false, [] {}, "", "102  A改 6602-1 1 100.0;102  办公费 1001 -1 100.0;"},
        {"the same maker changes the summary at another desk and saves", false, [&] { bSaves("B改"); },
         "凭证01_收01已被其他操作员修改（制证：王会计(102)），不能存盘！",
         "102  B改 6602-1 1 100.0;102  B改 1001 -1 100.0;"},
        {"B deletes it from the voucher list", false,
         [&] { ASSERT_TRUE(DeleteVoucher("01", "收01", &b(), true)); },
         "凭证01_收01已被其他操作员删除（或改了凭证号），不能存盘！", ""},
        {"B deletes it and saves a new voucher, proposed the same number", false,
         [&] {
             ASSERT_TRUE(DeleteVoucher("01", "收01", &b(), true));
             ASSERT_EQ(FirstFreeVoucherNumber("收", "01", &b()), "收01");
             vouchertest::StoreVoucher(
                 b(), vouchertest::Head("20060120", "102"),
                 {vouchertest::Line("借款", "1001", 1, 50), vouchertest::Line("借款", "2001", -1, 50)});
         },
         "凭证01_收01已被其他操作员修改（制证：王会计(102)），不能存盘！",
         "102  借款 1001 1 50.0;102  借款 2001 -1 50.0;"},
        {"another maker deletes it and stores a new voucher under the freed number", false,
         [&] {
             ASSERT_TRUE(DeleteVoucher("01", "收01", &b(), true));
             vouchertest::StoreVoucher(
                 b(), vouchertest::Head("20060120", "104"),
                 {vouchertest::Line("收现", "1001", 1, 80), vouchertest::Line("收现", "2001", -1, 80)});
         },
         "凭证号01_收01现在是其他操作员新存的凭证（制证：赵出纳(104)），原凭证已不在，不能存盘！",
         "104  收现 1001 1 80.0;104  收现 2001 -1 80.0;"},
        {"the reviewer reviews it", false,
         [&] {
             b().execute("Update CerDir Set OPN='103',MK='4' Where TT='01' And CER='收01'",
                         platform::dbFailOnError);
             b().execute("Update P0 Set MK='4' Where TT='01' And CER='收01'", platform::dbFailOnError);
         },
         "原凭证已被复核，不能存盘！\n\n复核：李复核(103)",
         "102 103 办公费 6602-1 1 100.0;102 103 办公费 1001 -1 100.0;"},
        // A change of code moves the stored line and is a step the window's lines follow: the edit is
        // saved on the account the window showed, under its code now.
        {"B renames 6602-1 to 6602-9", false,
         [&] { ASSERT_TRUE(account("6602-9").Modify(&b(), account("6602-1"), false)); }, "",
         "102  A改 6602-9 1 100.0;102  办公费 1001 -1 100.0;"},
        {"B adds the first sub-account 6602-1-1, which takes over the line", false,
         [&] { ASSERT_TRUE(account("6602-1-1").Insert(&b(), false)); }, "",
         "102  A改 6602-1-1 1 100.0;102  办公费 1001 -1 100.0;"},
        {"B adds the first sub-account 6602-1-1 under a new voucher", true,
         [&] { ASSERT_TRUE(account("6602-1-1").Insert(&b(), false)); }, "",
         "102  A改 6602-1-1 1 100.0;102  办公费 1001 -1 100.0;"},
        {"B stores a voucher under the number A's new voucher holds", true,
         [&] {
             ASSERT_EQ(a->m_Head.TT + "_" + a->m_Head.CER, "01_收01");
             vouchertest::StoreVoucher(
                 b(), vouchertest::Head("20060120", "104"),
                 {vouchertest::Line("收现", "1001", 1, 80), vouchertest::Line("收现", "2001", -1, 80)});
         },
         "该凭证号已存在，不能存盘！", "104  收现 1001 1 80.0;104  收现 2001 -1 80.0;"},
        {"B renames 6602-1 under a new voucher", true,
         [&] { ASSERT_TRUE(account("6602-9").Modify(&b(), account("6602-1"), false)); }, "",
         "102  A改 6602-9 1 100.0;102  办公费 1001 -1 100.0;"},
        {"B deletes 6602-1 under a new voucher", true,
         [&] { ASSERT_TRUE(account("6602-1").DeleteWithCheck(&b(), false)); },
         "第1行：会计科目“6602-1”已不存在（已被改名或删除）\n\n请重新选择这些行的会计科目。\n\n不能存盘！",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the seeded file: the same voucher, chart and nothing else.
        Db().execute("Delete From P0", platform::dbFailOnError);
        Db().execute("Delete From CerDir", platform::dbFailOnError);
        Db().execute("Delete From SUBT Where KNO In ('6602-1','6602-9','6602-1-1')", platform::dbFailOnError);
        vouchertest::InsertAccounts(Db(), {"'6602-1','办公费',2"});
        if (!c.newVoucher) vouchertest::StoreOfficeCosts(Db());
        desk = std::make_unique<CDaoDatabase>(Db().name());
        prompt.clear();

        CKwzwpzView& view = c.newVoucher ? NewVoucher() : OpenStored("01_收01");
        CKwzwpzDoc& doc = *view.Doc();
        a = &doc;
        if (c.newVoucher) {
            ASSERT_NO_FATAL_FAILURE(vouchertest::TypeOfficeCosts(*this, doc));
        } else {
            RetypeFirstSummary("A改");
        }
        const std::string edited = doc.Cell(0, kSummary);
        ASSERT_EQ(edited, c.newVoucher ? "办公费" : "A改");

        c.bActs();
        desk.reset();
        std::string told;
        {
            // A refusal is shown once the save's unit of work has ended: another operator's write
            // meanwhile goes through.
            test::WriteWhileBoxShown boxes(Db().name());
            EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
            EXPECT_EQ(boxes.locked(), Strings{});
            if (!boxes.texts().empty()) told = boxes.texts().back();
        }
        if (c.told.empty()) {
            EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
            // Saved again from the same window: what it stored is what it now holds.
            doc.SetCell(0, kSummary, "A改");
            EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
            EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
        } else {
            // Refusals of what the window holds itself say nothing of kept edits.
            const bool ownRefusal = c.told.starts_with("第") || c.told.starts_with("该凭证号");
            EXPECT_EQ(told, ownRefusal ? c.told : c.told + kKept);
            EXPECT_EQ(doc.InfoLines().back(), "存盘失败！");
            EXPECT_EQ(doc.Cell(0, kSummary), edited);  // the window keeps A's edits
        }
        EXPECT_EQ(Stored(), c.stored);
        ExpectSoundYearFile();
        if (!c.told.empty()) prompt.queueAnswer(platform::Answer::No);  // closing asks about the kept edits
        app.ExecuteCommand(res::kCmdFileClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(View(), nullptr);
    }
}

// The edits kept after a refusal go in as a new voucher (另存为), and the refusal's voucher stays.
TEST_F(TwoDesks, RefusedEditsCanBeSavedAsANewVoucher) {
    CKwzwpzView& view = OpenStored("01_收01");
    CKwzwpzDoc& doc = *view.Doc();
    RetypeFirstSummary("A改");
    {
        CDaoDatabase desk(Db().name());
        ASSERT_TRUE(DeleteVoucher("01", "收01", &desk, true));
        vouchertest::StoreVoucher(
            desk, vouchertest::Head("20060120", "102"),
            {vouchertest::Line("借款", "1001", 1, 50), vouchertest::Line("借款", "2001", -1, 50)});
    }
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    EXPECT_EQ(doc.InfoLines().back(), "存盘失败！");

    doc.m_Head.CER = "收02";
    doc.ShowHead();
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSaveAs));
    EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
    EXPECT_EQ(Column("Select CER||' '||MRY||' '||MY From P0 Where TT='01' Order By CER,RN"),
              (Strings{"收01 借款 50.0", "收01 借款 50.0", "收02 A改 100.0", "收02 办公费 100.0"}));
    ExpectSoundYearFile();
}

}  // namespace
