// Closing the next month: refusals leave MM alone, a clean month advances it by one.
#include "ledger/month_closing.h"

#include <functional>
#include <utility>

#include "common/program_step.h"
#include "core/fixed_text.h"
#include "core/op_log.h"
#include "ledger_fixture.h"

namespace ledgertest {
namespace {

// Another copy of the program closes the next month, its operator answering yes.
const test::RegisteredProgramStep kCloseNextMonth("close the next month", [](const std::string& yearFile) {
    // The step runs in another process, so it opens its own connection and installs its own
    // prompt. It returns an empty text when the month was closed, otherwise the last message as
    // the reason.
    CDaoDatabase db(yearFile);
    platform::ScopedScriptedPrompt yes;
    yes.queueAnswer(platform::Answer::Yes);
    return CloseNextMonth(&db) == CloseOutcome::Closed ? std::string() : yes.lastText();
});

// Writes vouchers straight into the tables, so a test can store faulty ones. Account set, database
// and prompt come from LedgerTest.
struct MonthClosingTest : LedgerTest {
    // A voucher of the month with two balanced lines.
    void Voucher(const std::string& month, const std::string& cer, const std::string& mk = "4",
                 double credit = 100) {
        // The day is fixed at the 10th: month "01" gives 20060110.
        const std::string date = "2006" + month + "10";
        Sql("Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values(" + platform::sqlQuote(date) + "," +
            platform::sqlQuote(cer) + ",'','',0,''," + platform::sqlQuote(mk) + "," +
            platform::sqlQuote(month) + ",'')");
        // Header and lines carry the same review mark and month. This line is the debit of 100 on
        // 1001; the one after it has F=-1 on 2001 and takes the credit passed in, so any credit
        // other than 100 unbalances the voucher.
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values(" + platform::sqlQuote(date) + "," +
            platform::sqlQuote(cer) + ",1,'','1001',1,100,0," + platform::sqlQuote(mk) + "," +
            platform::sqlQuote(month) + ")");
        // Six decimals are needed for the unbalanced case: 100.00002 goes in as 100.000020, where
        // two decimals would make it 100.00 and hide the difference.
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values(" + platform::sqlQuote(date) + "," +
            platform::sqlQuote(cer) + ",2,'','2001',-1," + FixedText(credit, 6) + ",0," +
            platform::sqlQuote(mk) + "," + platform::sqlQuote(month) + ")");
    }
    void Classes() {
        Sql("Insert Into CerCls(CNO,NA) Values('A','收款')");
        Sql("Insert Into CerCls(CNO,NA) Values('B','付款')");
    }
    long Mm() { return GetSqlLong(&db, "Select MM From SysTab"); }
    // Counts January's entries alone, since the note contains the month.
    long ClosingEntries() {
        return GetSqlLong(app.GetLogDatabase(),
                          "Select Count(*) From KwLog Where nTaskID=104 And sNote='01 月份结账'");
    }
};

TEST_F(MonthClosingTest, RefusesAMonthWithFaultyVouchersAndChangesNothing) {
    struct Case {
        const char* name;
        bool classes;
        std::vector<std::pair<std::string, std::string>> vouchers;  // number, review mark
        double credit;
        std::string message;
    };
    // Each case has a single fault, so the expected message does not depend on the order of the
    // checks. In the class gap A003 is missing while B001 stands alone without a gap, and the
    // message names A. With no classes stored, 0001 and 0003 form one run that lacks 0002.
    const std::vector<Case> cases = {
        {"unreviewed", true, {{"A001", "4"}, {"A002", "0"}}, 100, kUnreviewedVouchers},
        {"class gap",
         true,
         {{"A001", "4"}, {"A002", "4"}, {"A004", "4"}, {"B001", "4"}},
         100,
         "本月“A”类凭证号不连续，不能结账!"},
        {"gap without classes", false, {{"0001", "4"}, {"0003", "4"}}, 100, kNumbersNotContinuous},
        {"unbalanced", true, {{"A001", "4"}}, 100.00002, kMonthNotBalanced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused closing leaves its vouchers in place, so they are cleared before the next
        // case.
        Sql("Delete From CerDir");
        Sql("Delete From P0");
        Sql("Delete From CerCls");
        if (c.classes) Classes();
        for (const auto& [cer, mk] : c.vouchers)
            Voucher("01", cer, mk, c.credit);
        prompt.clear();
        // No answer is queued: the refusal has to come before the closing question, and it is the
        // only message recorded.
        EXPECT_EQ(CloseNextMonth(&db), CloseOutcome::Refused);
        EXPECT_EQ(prompt.texts(), Strings{c.message});
        EXPECT_EQ(Mm(), 0);
    }
}

TEST_F(MonthClosingTest, ClosesACleanMonthThenOffersTheNext) {
    // The operator is logged on and the log work begun here because this test counts log entries.
    ASSERT_TRUE(set.logOn());
    ASSERT_TRUE(CKwOpLog::BeginWork(""));
    Classes();
    for (const char* cer : {"A001", "A002", "A003", "B001"})
        Voucher("01", cer);
    // An unreviewed voucher of February must not hold up January; it becomes the obstacle once
    // February is next, as the last check shows.
    Voucher("02", "A001", "0");
    EXPECT_EQ(NextClosingMonth(&db), "01");

    // Declining must leave both the month and the log as they were, so the entry counted after the
    // second try comes from that try.
    prompt.queueAnswer(platform::Answer::No);
    EXPECT_EQ(CloseNextMonth(&db), CloseOutcome::Declined);
    EXPECT_EQ(Mm(), 0);
    EXPECT_EQ(ClosingEntries(), 0);

    prompt.queueAnswer(platform::Answer::Yes);
    EXPECT_EQ(CloseNextMonth(&db), CloseOutcome::Closed);
    EXPECT_EQ(prompt.texts().back(), "01月份已结账！");
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Information);  // news, not a warning
    // The messages of the declined try are still in the list, so the question is looked up from
    // the end, just before the final news.
    EXPECT_EQ(prompt.texts().end()[-2], kCloseQuestion);
    EXPECT_EQ(Mm(), 1);
    // The planner learns the grown ledger: statistics for the voucher lines' indexes.
    EXPECT_GT(GetSqlLong(&db, "Select Count(*) From sqlite_stat1 Where tbl='P0' And idx='P04'"), 0);
    EXPECT_EQ(ClosingEntries(), 1);
    EXPECT_EQ(NextClosingMonth(&db), "02");
    EXPECT_EQ(FindClosingObstacle("02", &db), kUnreviewedVouchers);
}

// A voucher left unreviewed while the question is open stops the closing, whether this connection
// or another one (another user of the file) wrote it, and so does a closing by another program; the
// user is told which. An untouched file is not looked at again.
TEST_F(MonthClosingTest, AChangeWhileAskingStopsTheClosingAndSaysWhy) {
    // Makes its change inside show, which is the time between the checks done before the question
    // and the operator's answer.
    struct ChangingPrompt : platform::ScriptedPrompt {
        std::function<void()> change;
        platform::Answer show(const platform::Message& message) override {
            // exchange empties the member before the call, so the change runs at the first message
            // and not again when the refusal is shown.
            if (change) std::exchange(change, nullptr)();
            return ScriptedPrompt::show(message);
        }
    };
    // A second connection to the same file stands for another user; the cases with otherConnection
    // false write through db itself.
    CDaoDatabase other(db.name());
    const struct Case {
        const char* name;
        bool otherConnection, empty;
        const char* sql;
        std::string told;
        // MM expected afterwards: 1 where the other user closed January, 0 where the closing was
        // just stopped.
        long mm;
    } cases[] = {
        {"unreviewed here", false, false, "Update CerDir Set MK='0'",
         std::string("在您确认之前，其他操作员改动了本月的凭证：\n\n") + kUnreviewedVouchers, 0},
        {"unreviewed by another", true, false, "Update CerDir Set MK='0'",
         std::string("在您确认之前，其他操作员改动了本月的凭证：\n\n") + kUnreviewedVouchers, 0},
        {"closed by another", true, false, "Update SysTab Set MM=1", "01月份已在您确认之前由其他操作员结账！",
         1},
        {"saved into an empty month", true, true,
         "Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
         "Values('20060110','0001','102','',0,'0','0','01','')",
         "在您确认之前，其他操作员在本月存入了凭证，请重新结账！", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From CerDir");
        Sql("Delete From P0");
        // The case closed by another leaves MM at 1, and the next case has to start from January
        // again.
        Sql("Update SysTab Set MM=0");
        if (!c.empty) Voucher("01", "0001");
        ChangingPrompt asking;
        asking.change = [&] { (c.otherConnection ? other : db).execute(c.sql, platform::dbFailOnError); };
        asking.queueAnswer(platform::Answer::Yes);
        // asking lives for one pass of the loop, so the previous prompt is put back before it is
        // destroyed; otherwise the installed pointer would dangle.
        platform::Prompt* previous = platform::installPrompt(&asking);
        EXPECT_EQ(CloseNextMonth(&db), CloseOutcome::Refused);
        platform::installPrompt(previous);
        EXPECT_EQ(asking.lastText(), c.told);
        EXPECT_EQ(asking.messages().back().icon, platform::Icon::Stop);
        EXPECT_EQ(Mm(), c.mm);
    }
}

// Two operators close January at once: the other program closes it while this one's question is open.
// The month is closed once, and this closing says who was first.
TEST_F(MonthClosingTest, AMonthClosedByAnotherProgramWhileAskingIsClosedOnce) {
    struct OtherProgramClosing : platform::ScriptedPrompt {
        // "not run" doubles as the flag for the first call. It cannot be empty, because an empty
        // text is the step's answer for success.
        std::string path, otherTold = "not run";
        platform::Answer show(const platform::Message& message) override {
            // The other program runs to its end before the answer is returned here, so its closing
            // is complete when this one goes on.
            if (otherTold == "not run") otherTold = test::RunStepInOtherProgram("close the next month", path);
            return ScriptedPrompt::show(message);
        }
    } asking;
    Voucher("01", "0001");
    asking.path = db.name();
    asking.queueAnswer(platform::Answer::Yes);
    platform::Prompt* previous = platform::installPrompt(&asking);
    EXPECT_EQ(CloseNextMonth(&db), CloseOutcome::Refused);
    platform::installPrompt(previous);
    EXPECT_EQ(asking.otherTold, "");
    EXPECT_EQ(asking.lastText(), "01月份已在您确认之前由其他操作员结账！");
    // MM is 1 and not 2: the late Yes must not be taken for February.
    EXPECT_EQ(Mm(), 1);
}

TEST_F(MonthClosingTest, EmptyMonthAsksAndDecemberIsTheLast) {
    prompt.queueAnswer(platform::Answer::Yes);
    EXPECT_EQ(CloseNextMonth(&db), CloseOutcome::Closed);
    // A month without vouchers gets a question of its own in place of the usual one, and Yes
    // closes it.
    EXPECT_EQ(prompt.texts(), (Strings{kEmptyMonthQuestion, "01月份已结账！"}));
    EXPECT_EQ(Mm(), 1);

    // MM holds the last month closed, so 12 leaves none to offer, and the user is told so without
    // a question.
    Sql("Update SysTab Set MM=12");
    prompt.clear();
    EXPECT_EQ(CloseNextMonth(&db), CloseOutcome::YearClosed);
    EXPECT_EQ(prompt.texts(), Strings{kYearAlreadyClosed});
    EXPECT_EQ(Mm(), 12);
}

}  // namespace
}  // namespace ledgertest
