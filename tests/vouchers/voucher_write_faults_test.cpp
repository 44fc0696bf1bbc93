// Voucher writes against another program on the same year file: a month it closes while a write waits
// for the lock takes nothing, and a write that fails is told, not thrown.
#include <sqlite3.h>

#include <QApplication>
#include <functional>

#include "platform/sql_error.h"
#include "res/ledger_ids.h"
#include "voucher_window_fixture.h"
#include "vouchers/make_voucher.h"
#include "vouchers/pz_list.h"
#include "vouchers/voucher_review.h"

namespace vouchertest {
namespace {

using namespace pz_column;

constexpr int kUsualBusyTimeoutMs = 5000;

// Another program that holds the write lock from before the writer's first look at the closed month,
// and closes `month` the moment the writer starts to wait for the lock; then the writer gets it.
class ClosingMeanwhile {
  public:
    ClosingMeanwhile(CDaoDatabase& db, int month) : db_(db), other_(db.name()), month_(month) {
        other_.beginTrans();
        sqlite3_busy_handler(db_.handle(), &OnBusy, this);
    }
    ~ClosingMeanwhile() {
        if (other_.transactionDepth() > 0) other_.rollback();
        db_.setBusyTimeout(kUsualBusyTimeoutMs);
    }
    ClosingMeanwhile(const ClosingMeanwhile&) = delete;
    ClosingMeanwhile& operator=(const ClosingMeanwhile&) = delete;

    bool Closed() const { return closed_; }

  private:
    static int OnBusy(void* self, int attempts) {
        auto& me = *static_cast<ClosingMeanwhile*>(self);
        if (me.closed_) return attempts < 3 ? 1 : 0;
        try {
            me.other_.execute("Update SysTab Set MM=" + std::to_string(me.month_), platform::dbFailOnError);
            me.other_.commitTrans();
            me.closed_ = true;
            return 1;
        } catch (const platform::SqlError&) {
            return 0;  // nothing may pass through the engine; the test sees the month still open
        }
    }

    CDaoDatabase& db_;
    platform::Database other_;
    int month_;
    bool closed_ = false;
};

struct VoucherWriteFaults : VoucherWindowTest {
    std::vector<std::string> settings = std::vector<std::string>(14);
    // The program's own connection to the year file, as the voucher window writes through it.
    CDaoDatabase& Year() { return *app.GetYearDatabase(); }

    static CVoucherHead Head(const std::string& number) {
        CVoucherHead head;
        head.T = "20060310";
        head.TT = "03";
        head.CER = number;
        head.OPP = "102";
        return head;
    }
};

TEST_F(VoucherWriteFaults, AMonthClosedWhileAWriteWaitsForTheLockReceivesNothing) {
    LogOn("102");
    // Made by 103 and reviewed by 102, who may take the review back while the month is open.
    Voucher("03", "0009", "103");
    Sql("Update CerDir Set OPN='102',MK='4'");
    Sql("Update P0 Set MK='4'");
    test::AccountSet source{app};
    UpdateLedgerSchema(&source.db());
    source.db().execute(
        "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
        "Values('20060311','03','0001','101','',0,'0','0','0')",
        platform::dbFailOnError);
    source.db().execute(
        "Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK) "
        "Values('20060311','03','0001',1,'摘要','1001',1,5,0,'0')",
        platform::dbFailOnError);
    // The window is open, with the voucher typed, before the other program takes the lock.
    Open();
    doc->m_Head.T = "20060310";
    doc->m_Head.CER = "0001";
    doc->ShowHead();
    Row(0, {{kSummary, "收款"}, {kAccount, "1001"}, {kDebit, "50"}});
    Row(1, {{kSummary, "收款"}, {kAccount, "2001"}, {kCredit, "50"}});

    struct Case {
        const char* writer;
        std::function<std::string()> write;
        std::string refusal;
    };
    const Case cases[] = {
        {"the voucher window's save",
         [&] {
             EXPECT_FALSE(doc->SaveData(false));
             return prompt.lastText();
         },
         "本月已作月结，不能再作凭证！\n\n不能存盘！"},
        {"a made voucher", [&] { return StoreMadeVoucher(Head("0001"), Balanced(), &Year()); },
         "本月已作月结，不能再作凭证！"},
        {"a pasted voucher",
         [&] {
             CZwPzList list(&Year(), settings, 0);
             return std::string(list.CopyVoucherFrom(&source.db(), "03_0001") ? "pasted" : "refused");
         },
         "refused"},
        {"a review taken back",
         [&] {
             std::string message;
             CancelVoucherReview(message, "03", "0009", &Year());
             return message;
         },
         "凭证：03_0009\n\t已被月结，不能取消它的复核！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        Sql("Update SysTab Set MM=0");
        {
            ClosingMeanwhile other(Year(), 3);
            EXPECT_EQ(c.write(), c.refusal);
            EXPECT_TRUE(other.Closed());  // the month was closed between the first look and the write
        }
        EXPECT_EQ(Column("Select TT||CER||'/'||OPN From CerDir"), Strings{"030009/102"});
        EXPECT_EQ(Count("Select Count(*) From P0 Where MK<>'4'"), 0);
    }
}

TEST_F(VoucherWriteFaults, AFailedWriteIsToldAndTheWorkGoesOn) {
    LogOn("102");
    Voucher("03", "0001", "103");
    platform::Database other(db.name());
    other.beginTrans();
    Year().setBusyTimeout(0);

    // The list's commands come from its own menu, off the command route: the list guards them.
    CZwPzList list(&Year(), settings, 0);
    list.Init();
    list.BuildFilter();
    list.SetItemSelected(0, true);
    EXPECT_TRUE(list.SendCommand(res::kCmdReviewVouchers));
    EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(list.GetItemCount(), 1);

    // The voucher maker's dialog shows what the store answers.
    EXPECT_EQ(StoreMadeVoucher(Head("0002"), Balanced(), &Year()), platform::kDataFileBusy);

    other.rollback();
    Year().setBusyTimeout(kUsualBusyTimeoutMs);
    EXPECT_EQ(Column("Select CER||'/'||Coalesce(OPN,'') From CerDir"), Strings{"0001/"});
}

}  // namespace
}  // namespace vouchertest
