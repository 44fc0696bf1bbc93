// Voucher writes against another program on the same year file, and into a file that takes no more: a
// month closed while a write waits for the lock takes nothing, and a write that fails is told as what
// it is, not thrown and not as a taken number.
#include <sqlite3.h>

#include <QApplication>
#include <functional>

#include "common/page_limit.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/ledger_ids.h"
#include "res/voucher_ids.h"
#include "ui/list_clipboard.h"
#include "voucher_window_fixture.h"
#include "vouchers/make_voucher.h"
#include "vouchers/pz_list.h"
#include "vouchers/voucher_review.h"

namespace vouchertest {
namespace {

using namespace pz_column;

constexpr int kUsualBusyTimeoutMs = 5000;
constexpr const char* kFullDisk =
    "本次修改未能保存，已撤销：磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！";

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

    // Headers of month 03 alone, numbered 0001 on and shorter than any a writer stores, added through
    // the program's connection until the file takes no more: a voucher of the same day numbered after
    // them then meets the full disk with its header, in the table and in both its indexes.
    void FillUpWithHeaders() {
        const int added = test::FillToPageLimit(Year(), [&](int n) {
            const std::string number = std::to_string(10000 + n).substr(1);
            Year().execute("Insert Into CerDir(T,TT,CER) Values('20060310','03',?)",
                           {std::string_view(number)});
        });
        ASSERT_GT(added, 0);
        ASSERT_LT(added, 900);  // all of them before the number written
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

// A new voucher, a made one and a pasted one, each written into a file that takes no more: the user reads
// that the disk is full (the window's save names the file), not that the number is taken; nothing of the
// voucher is stored, and with room again the same write goes through, after which its number is taken
// indeed.
TEST_F(VoucherWriteFaults, AVoucherMeetingAFullDiskIsToldSoAndLeavesNothing) {
    LogOn("102");
    test::AccountSet other{app};
    UpdateLedgerSchema(&other.db());
    other.db().execute(
        "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
        "Values('20060310','03','0900','101','',0,'0','0','0')",
        platform::dbFailOnError);
    other.db().execute(
        "Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK) "
        "Values('20060310','03','0900',1,'摘要','1001',1,5,0,'0')",
        platform::dbFailOnError);
    CZwPzList list(&Year(), settings, 0);
    list.Init();
    list.BuildFilter();

    constexpr const char* kSaved = "存盘";
    struct Case {
        const char* writer;
        std::function<std::string()> write;
        long lines;         // stored with the voucher
        std::string taken;  // what a second write of the number answers
        std::string full = kFullDisk;
    };
    const Case cases[] = {
        {"the voucher window's save",
         [&] {
             Open();
             doc->m_Head.T = "20060310";
             doc->m_Head.CER = "0900";
             doc->ShowHead();
             Row(0, {{kSummary, "收款"}, {kAccount, "1001"}, {kDebit, "50"}});
             Row(1, {{kSummary, "收款"}, {kAccount, "2001"}, {kCredit, "50"}});
             return doc->SaveData(false) ? kSaved : prompt.lastText();
         },
         2, "该凭证号已存在，不能存盘！", std::string(kFullDisk) + "\n文件：" + Year().name()},
        {"a made voucher",
         [&] {
             const std::string refusal = StoreMadeVoucher(Head("0900"), Balanced(), &Year());
             return refusal.empty() ? kSaved : refusal;
         },
         2, "该凭证号已存在，不能存盘！"},
        {"a pasted voucher",
         [&] {
             prompt.clear();
             ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, other.db().name(), {"03_0900"});
             list.SendCommand(res::kCmdPaste);
             return prompt.texts().empty() ? kSaved : prompt.lastText();
         },
         1, kSaved},  // a taken number is passed over without a word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        FillUpWithHeaders();
        EXPECT_EQ(c.write(), c.full);
        EXPECT_EQ(Year().transactionDepth(), 0);
        EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='0900'"), 0);
        EXPECT_EQ(Count("Select Count(*) From P0"), 0);

        test::LiftPageLimit(Year());
        Sql("Delete From CerDir");
        EXPECT_EQ(c.write(), kSaved);
        EXPECT_EQ(Column("Select CER||'/'||OPP From CerDir"), Strings{"0900/102"});
        EXPECT_EQ(Count("Select Count(*) From P0 Where CER='0900'"), c.lines);
        EXPECT_EQ(c.write(), c.taken);
        EXPECT_EQ(Count("Select Count(*) From CerDir"), 1);
        Sql("Delete From CerDir");
        Sql("Delete From P0");
    }
}

// Two vouchers pasted into a file with room for the small one alone: the small one is stored, the large
// one not at all, and the user reads which is which.
TEST_F(VoucherWriteFaults, APasteStoppedByAFullDiskNamesWhatWasPastedAndWhatWasNot) {
    LogOn("102");
    test::AccountSet other{app};
    UpdateLedgerSchema(&other.db());
    for (const char* number : {"0901", "0902"})
        other.db().execute(std::string("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                                       "Values('20060310','03','") +
                               number + "','101','',0,'0','0','0')",
                           platform::dbFailOnError);
    const std::string summary(40, 'x');
    for (int line = 1; line <= 1 + 1000; ++line)
        other.db().execute("Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK) Values('20060310','03','" +
                               std::string(line == 1 ? "0901" : "0902") + "'," + std::to_string(line) + ",'" +
                               summary + "','1001',1,5,0,'0')",
                           platform::dbFailOnError);
    CZwPzList list(&Year(), settings, 0);
    list.Init();
    list.BuildFilter();
    // Room for a few pages more: the one-line voucher fits, the one of 1000 lines does not.
    Year().execute("PRAGMA max_page_count=" + std::to_string(Count("PRAGMA page_count") + 4),
                   platform::dbFailOnError);
    // Pasted from the last key to the first.
    ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, other.db().name(), {"03_0902", "03_0901"});
    prompt.clear();
    list.SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.texts(),
              Strings{std::string(kFullDisk) + "\n已粘贴的凭证：03_0901\n未粘贴的凭证：03_0902"});
    EXPECT_EQ(Column("Select CER From CerDir"), Strings{"0901"});
    EXPECT_EQ(Count("Select Count(*) From P0"), 1);
    EXPECT_EQ(Year().transactionDepth(), 0);
    test::LiftPageLimit(Year());
}

}  // namespace
}  // namespace vouchertest
