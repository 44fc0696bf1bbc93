// A voucher line typed while the year file is restored from a backup made before a change of the chart,
// by this program or another one: its code named an account of the data the restore replaced, so the
// save refuses it naming the line, never books it on whatever account the restored file gives the code.
// A window opened after the restore saves as ever.
#include <gtest/gtest.h>

#include <QApplication>
#include <optional>
#include <string>
#include <vector>

#include "admin/backup_restore.h"
#include "admin/sql_maintain.h"
#include "common/operator_rights.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/voucher_seed.h"
#include "fixtures/voucher_window_program.h"
#include "forms/kw_template_list.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "res/command_ids.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/kwzwpz_view.h"

namespace {

using Strings = std::vector<std::string>;

// 办公费 and 折旧费 under 6602, cash beside them.
class ChartApp : public test::LedgerProgram {
  public:
    void Seed(CDaoDatabase& db) override {
        db.execute("Insert Into CerCls(CNO,NA) Values('收','收款凭证')", platform::dbFailOnError);
        test::GrantRights(db, {"102"}, {"0114", "0116", "0117", "0118"});
        vouchertest::InsertAccounts(
            db, {"'1001','库存现金',1", "'6602','管理费用',1", "'6602-1','办公费',2", "'6602-3','折旧费',2"});
    }
};

// 会计科目 → 修改 as the account dialog runs it: the level of a sub-account of 6602 recoded.
void Recode(CDaoDatabase& db, const std::string& from, const std::string& level) {
    CZwSubt stored(CZwSubt::ledgerMode);
    stored.SetCode(from);
    ASSERT_EQ(stored.Load(&db, scopeSelf), 1);
    std::string code;
    bool focus = false;
    ASSERT_TRUE(CZwSubtEdit(CZwSubt::ledgerMode, &db)
                    .SaveChanged(from, {"6602-", level, stored.GetName()}, code, focus, &stored));
}

struct RestoredUnderAWindow : test::VoucherWindowProgram<ChartApp> {
    // A new voucher window with 办公费 on 6602-1, debit 100, typed.
    CKwzwpzDoc& TypedVoucher() {
        CKwzwpzDoc& doc = *NewVoucher().Doc();
        vouchertest::TypeOfficeCosts(*this, doc);
        return doc;
    }
    Strings BookedOn() {
        return Column(
            "Select p.KNO||' '||s.NA From P0 p Join SUBT s On s.KNO=p.KNO Where p.F=1 And p.CER<>''");
    }
    void Close() {
        app.ExecuteCommand(res::kCmdFileClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

TEST_F(RestoredUnderAWindow, ALineTypedBeforeTheRestoreIsRefusedAndOneTypedAfterIsBooked) {
    const std::string dump = Db().name() + ".bak";
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "restored by another program" : "restored by this program");
        Db().execute("Delete From P0", platform::dbFailOnError);
        Db().execute("Delete From CerDir", platform::dbFailOnError);
        ASSERT_TRUE(CKwMDBBak(&Db()).WriteFile(dump));
        // After the backup, 6602-1 becomes 折旧费's code, and the line is typed on it.
        Recode(Db(), "6602-1", "8");
        Recode(Db(), "6602-3", "1");
        ASSERT_NO_FATAL_FAILURE(TypedVoucher());
        prompt.clear();
        if (another) {
            CDaoDatabase other(Db().name());
            ASSERT_TRUE(CKwMDBBak(&other).ReadFile(dump, CKwMDBBak::kRestore));
        } else {
            ASSERT_TRUE(RestoreYearFile(app, dump));
        }
        ASSERT_EQ(Column("Select NA From SUBT Where KNO='6602-1'"), Strings{"办公费"});
        prompt.clear();
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
        EXPECT_EQ(prompt.lastText(),
                  "第1行：会计科目“6602-"
                  "1”是在数据恢复、导入或数据维护之前输入的\n\n请重新选择这些行的会计科目。\n\n不能存盘！");
        EXPECT_EQ(BookedOn(), Strings{});
        prompt.queueAnswer(platform::Answer::No);  // closing asks about the kept lines
        Close();
        ASSERT_EQ(View(), nullptr);

        // The program's next window types the code as the restored file gives it.
        CKwzwpzDoc& typedAfter = TypedVoucher();
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
        EXPECT_EQ(typedAfter.InfoLines().back(), "存盘成功！") << prompt.lastText();
        EXPECT_EQ(BookedOn(), Strings{"6602-1 办公费"});
        Close();
        ASSERT_EQ(View(), nullptr);
    }
}

// A statement of the SQL maintenance that writes may have made anything of the codes: a line typed before
// it is refused at its save like one typed before a restore, whichever program ran it; a query changes
// nothing and the line is booked.
TEST_F(RestoredUnderAWindow, ALineTypedBeforeAMaintenanceStatementThatWritesIsRefused) {
    const char* const refused =
        "第1行：会计科目“6602-"
        "1”是在数据恢复、导入或数据维护之前输入的\n\n请重新选择这些行的会计科目。\n\n不能存盘！";
    struct Case {
        const char* name;
        const char* statement;
        bool another;
        const char* told;  // the save's refusal, "" when it books the line
    } const cases[] = {
        {"update here", "Update SUBT Set NA='折旧费' Where KNO='6602-1'", false, refused},
        {"update by another program", "Update SUBT Set NA='折旧费' Where KNO='6602-1'", true, refused},
        {"query", "Select * From SUBT Where KNO='6602-1'", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().execute("Delete From P0", platform::dbFailOnError);
        Db().execute("Delete From CerDir", platform::dbFailOnError);
        Db().execute("Update SUBT Set NA='办公费' Where KNO='6602-1'", platform::dbFailOnError);
        CKwzwpzDoc& doc = TypedVoucher();
        {
            std::optional<CDaoDatabase> other;
            if (c.another) other.emplace(Db().name());
            ASSERT_EQ(RunMaintenanceSql(other ? *other : Db(), c.statement, [] { return true; }).result,
                      SqlRunResult::Committed);
        }
        prompt.clear();
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
        if (*c.told) {
            EXPECT_EQ(prompt.lastText(), c.told);
            EXPECT_EQ(BookedOn(), Strings{});
            prompt.queueAnswer(platform::Answer::No);  // closing asks about the kept lines
        } else {
            EXPECT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
            EXPECT_EQ(BookedOn(), Strings{"6602-1 办公费"});
        }
        Close();
        ASSERT_EQ(View(), nullptr);
    }
}

// A stored voucher opened before the restore: its save is refused as one of the data the restore
// replaced, not as another operator's change.
TEST_F(RestoredUnderAWindow, AStoredVoucherOpenedBeforeTheRestoreIsRefusedAsSuch) {
    CKwzwpzDoc& doc = TypedVoucher();
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    ASSERT_EQ(doc.InfoLines().back(), "存盘成功！") << prompt.lastText();
    const Strings keys = Column("Select Rtrim(TT)||'_'||Rtrim(CER) From CerDir");
    ASSERT_EQ(keys.size(), 1u);
    const std::string dump = Db().name() + ".bak";
    ASSERT_TRUE(CKwMDBBak(&Db()).WriteFile(dump));
    ASSERT_TRUE(RestoreYearFile(app, dump));
    prompt.clear();
    doc.SetCell(0, pz_column::kSummary, "办公用品");
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    EXPECT_EQ(prompt.lastText(),
              "凭证" + keys.front() +
                  "是在数据恢复、导入或数据维护之前打开的，不能存盘！\n\n您的修改没有存盘，仍留在窗口中："
                  "可以复制，或另存为新凭证。");
    EXPECT_EQ(Column("Select Rtrim(Mry) From P0 Where CER<>'' And F=1"), Strings{"办公费"});
    prompt.queueAnswer(platform::Answer::No);  // closing asks about the kept edits
    Close();
}

}  // namespace
