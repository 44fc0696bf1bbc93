// The business-month calendar's change rules and the unit of work that writes a change.
#include "admin/business_month.h"

#include <gtest/gtest.h>

#include "admin/business_month_dlg.h"
#include "core/data_type.h"
#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "ui/kw_edit.h"

namespace {

// Builds thirteen dates: indexes 0 to 11 are the first days of January to December, and index 12
// is the year-end day 20081231. Index 1 is therefore 20080201, and 13 lies past the end.
std::vector<std::string> Calendar2008() {
    std::vector<std::string> dates;
    for (int m = 1; m <= 12; ++m)
        dates.push_back("2008" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "01");
    dates.push_back("20081231");
    return dates;
}

TEST(MonthDate, Rules) {
    struct Case {
        int index;
        const char* date;
        bool accepted;
        const char* message;
    };
    // Both neighbours are exclusive bounds. Index 4 lies between 20080401 and 20080601, so
    // 20080520 passes while either bound itself is refused. The ends may leave the year: index 0
    // accepts 20071226 and index 12 accepts 20090105, but index 1 refuses 20071231. The last two
    // rows, an unchanged date and an index past the end, are refused with an empty message.
    const Case cases[] = {
        {0, "20071226", true, ""},
        {1, "20080131", true, ""},
        {1, "20071231", false, "所设置的年份无效!"},
        {12, "20090105", true, ""},
        {12, "20081201", false, "设置无效\n12月结束日已小于或等于12月份起始日!"},
        {11, "20081231", false, "设置无效\n12月份起始日已大于或等于所设置的年终日!"},
        {4, "20080601", false, "设置无效\n本月份起始日已大于或等于所设置的下月起始!"},
        {4, "20080520", true, ""},
        // Before the previous month's first day the calendar would go out of order.
        {4, "20080315", false, "设置无效\n本月份起始日已小于或等于上月起始日!"},
        {4, "20080401", false, "设置无效\n本月份起始日已小于或等于上月起始日!"},
        {1, "20080230", false, "设置无效\n2008年2月份的有效时期范围是1日～29日"},
        {1, "20080200", false, "设置无效\n2008年2月份的有效时期范围是1日～29日"},
        {1, "20081301", false, "设置无效\n2008年13月份的有效时期范围是1日～-1日"},
        {1, "2008021", false, "设置无效,时期应为8位数字!"},
        {1, "20080201", false, ""},
        {13, "20080201", false, ""},
    };
    const std::vector<std::string> dates = Calendar2008();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const MonthDateVerdict verdict = CheckMonthDate(dates, 2008, c.index, c.date);
        EXPECT_EQ(verdict.accepted, c.accepted);
        EXPECT_EQ(verdict.message, c.message);
    }
}

// A module type that refuses or fails on request, and moves a row of its own when the period changes.
class PeriodType : public CKwDataType {
  public:
    bool CanChangePeriod(int, const std::string&, const std::string&) override { return !refuse; }
    // Writes through the same year database as the calendar change, so the test can see whether
    // both rows are kept or dropped together.
    void OnPeriodChanged(int csn, const std::string& date, const std::string&) override {
        CRootApp::Instance()->GetYearDatabase()->execute(
            "UPDATE SysCsTab SET CsVal='" + date + "' WHERE CS=7 AND CSN=" + std::to_string(csn),
            platform::dbFailOnError);
        // Thrown after the update on purpose: row 7/5 can only read "old" afterwards if that
        // update was rolled back.
        if (fail) throw platform::SqlError("disk full", {});
    }
    bool refuse = false;
    bool fail = false;
};

struct MonthCommit : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        app.SetLogging(false);
        // The module's UPDATE needs an existing row 7/5; without it nothing would change and the
        // rollback check would prove nothing.
        db().execute("INSERT INTO SysCsTab(CS,CSN,CSNA,CSVAL) VALUES(7,5,'','old')", platform::dbFailOnError);
    }
    CDaoDatabase& db() { return *app.GetYearDatabase(); }
    std::string Row(int cs, int csn) { return CSysCsRow(&db()).GetText(cs, csn); }

    // Must stay declared before type and set, whose initialisers use it; members are initialised
    // in declaration order.
    test::TestApp app;
    PeriodType& type = app.add<PeriodType>();
    test::AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(MonthCommit, TheModuleChangesAndTheCalendarRowGoTogether) {
    struct Case {
        bool refuse, fail, written;
    };
    // The successful case has to come last. It leaves 20060510 in both rows, while the refused and
    // failing cases expect the starting values 20060501 and "old".
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(c.written);
        type.refuse = c.refuse;
        type.fail = c.fail;
        // Stays false when the commit throws, so a refusal and a failure are checked alike.
        bool committed = false;
        try {
            CKwMonthArray shown;
            shown.Load(&db());
            committed = CommitMonthDate(app, &db(), shown, 5, "20060510");
        } catch (const platform::SqlError&) {
        }
        EXPECT_EQ(committed, c.written);
        EXPECT_EQ(Row(4, 5), c.written ? "20060510" : "20060501");
        EXPECT_EQ(Row(7, 5), c.written ? "20060510" : "old");
    }
}

TEST_F(MonthCommit, TheDialogShowsWritesAndKeepsARefusedDate) {
    CBusinessMonthDlg dialog(&db(), 2006);
    dialog.show();
    CMonthList& list = dialog.List();
    ASSERT_EQ(list.GetItemCount(), 13);
    // List rows count from 0 and CSN from 1, so row 4 is the May start stored under CSN 5.
    EXPECT_FALSE(list.ChangeDate(4, "20060301"));
    EXPECT_EQ(prompt.lastText(), "设置无效\n本月份起始日已小于或等于上月起始日!");
    EXPECT_TRUE(list.ChangeDate(4, "20060428"));
    EXPECT_EQ(list.GetItemText(4, 1), "20060428");
    EXPECT_EQ(Row(4, 5), "20060428");
}

// Operator B changes or removes a calendar row on a connection of its own while A's dialog shows the
// calendar: A's 确认 is refused naming the month, A's typed date stays and B's calendar is stored.
TEST_F(MonthCommit, ACalendarChangedMeanwhileRefusesTheChange) {
    const std::string again = "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。";
    // An empty message means the change goes through. In the second case B writes the value May
    // already has, so A is not refused: stored values count, not the mere write. In the other two
    // A edits May, yet a changed or missing June row still refuses it.
    const struct {
        const char* bDoes;
        std::string message;
        const char* storedSixth;
    } cases[] = {
        {"UPDATE SysCsTab SET CsVal='20060605' WHERE CS=4 AND CSN=6", "业务月“六月起始日”" + again,
         "20060605"},
        {"UPDATE SysCsTab SET CsVal='20060501' WHERE CS=4 AND CSN=5", "", "20060601"},
        {"DELETE FROM SysCsTab WHERE CS=4 AND CSN=6", "业务月“六月起始日”已被其他操作员删除，不能存盘！", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bDoes);
        // Each round changes or deletes calendar rows, so the default dates are put back before
        // the next dialog loads them.
        WriteDefaultMonthCalendar(&db(), 2006);
        prompt.clear();
        CBusinessMonthDlg dialog(&db(), 2006);
        dialog.show();
        dialog.List().ClearSelection();
        dialog.List().SelectItem(4);
        dialog.StartEdit();
        auto* date = dialog.findChild<CKwEdit*>();
        ASSERT_NE(date, nullptr);
        date->setText(QStringLiteral("20060510"));
        {
            // B writes after A's dialog has loaded its dates and before A confirms; the block ends
            // B's connection first.
            CDaoDatabase desk(db().name());
            desk.execute(c.bDoes, platform::dbFailOnError);
        }
        dialog.OnConfirm();

        const bool refused = !c.message.empty();
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(date->text(), QStringLiteral("20060510"));
        // The field stays open for editing after a refusal and is disabled once the date is
        // stored; its text remains in both cases.
        EXPECT_EQ(date->isEnabled(), refused);
        EXPECT_EQ(Row(4, 5), refused ? "20060501" : "20060510");
        EXPECT_EQ(Row(4, 6), c.storedSixth);
    }
}

TEST_F(MonthCommit, ADamagedCalendarIsReplacedOnRequest) {
    db().execute("DELETE FROM SysCsTab WHERE CS=4 AND CSN>5", platform::dbFailOnError);
    // Queued before the dialog exists, because the question comes up while it opens. Yes brings
    // the five remaining rows back to thirteen.
    prompt.queueAnswer(platform::Answer::Yes);
    CBusinessMonthDlg dialog(&db(), 2006);
    dialog.show();
    EXPECT_EQ(prompt.lastText(), "警告：\n\n\t月份参数已被破坏，是否恢复默认值?");
    EXPECT_EQ(dialog.List().GetItemCount(), 13);
}

}  // namespace
