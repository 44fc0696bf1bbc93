// The currency and rate dialogs offscreen: their checks, and the two lists after adding, changing and
// deleting.
#include "ledger/currency_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "common/page_limit.h"

#include "ledger/currency_dlg_edit.h"
#include "ledger/currency_store.h"
#include "ledger/rate_dlg.h"
#include "ledger_fixture.h"
#include "platform/database_replace.h"
#include "res/command_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using ledgertest::Strings;

struct CurrencyDlgTest : ledgertest::LedgerTest {
    test::TestDialogHost host;

    void SetUp() override {
        LedgerTest::SetUp();
        // 5503 has a sub-account and so is not a lowest-level account; 5503-1 is the one that may
        // be chosen as the exchange account.
        Seed({{"5503", "财务费用"}, {"5503-1", "汇兑损益"}});
    }
};

TEST_F(CurrencyDlgTest, TheCurrencyEditRefusesEachBadFieldWithItsMessage) {
    struct Case {
        const char* code;
        const char* name;
        const char* account;
        const char* message;  // nullptr: stored
        int focus;
    };
    // The rows run against one database, so their order counts: the seventh stores "12" as 0012,
    // which is what makes "0012" a taken code in the eighth. The last shows that the exchange
    // account may stay empty.
    const Case cases[] = {
        {"0", "美元", "", "币种代码不能小于1或大于9999，请重输！", res::kCurrencyCodeEdit},
        {"-1", "美元", "", "币种代码不能小于1或大于9999，请重输！", res::kCurrencyCodeEdit},
        {"abc", "美元", "", "币种代码不能小于1或大于9999，请重输！", res::kCurrencyCodeEdit},
        {"12", "", "", "币名不能为空，请重输!", res::kCurrencyNameEdit},
        {"12", "美元", "5503", "汇兑损益科目不存在或非最低明细科目，请重输！", res::kCurrencyAccountEdit},
        {"12", "美元", "5504", "汇兑损益科目不存在或非最低明细科目，请重输！", res::kCurrencyAccountEdit},
        {"12", "美元", "5503-1", nullptr, 0},
        {"0012", "港币", "", "代码为0012的外币已存在，重新指定代码！", res::kCurrencyCodeEdit},
        {"13", "港币", "", nullptr, 0},
    };
    for (const Case& c : cases) {
        CZwCurrencyEditDlg edit(&db, {}, true);
        edit.show();
        test::setEditText(edit, res::kCurrencyCodeEdit, c.code);
        test::setEditText(edit, res::kCurrencyNameEdit, c.name);
        test::setEditText(edit, res::kCurrencyAccountEdit, c.account);
        // Counting beforehand shows that this press of OK gave exactly one message, or none. The
        // last text alone could be left over from the previous row.
        const std::size_t before = prompt.messages().size();
        edit.OnCommand(res::kCurrencyEditOk);
        if (c.message) {
            EXPECT_TRUE(edit.isVisible()) << c.code;
            ASSERT_EQ(prompt.messages().size(), before + 1) << c.code;
            EXPECT_EQ(prompt.lastText(), c.message);
            EXPECT_EQ(prompt.messages().back().caption, "Quibra软件");
            // A refusal also has to put the focus on the field at fault, so that the user can
            // correct it at once.
            EXPECT_EQ(edit.focusWidget(), edit.control(c.focus)) << c.code;
        } else {
            EXPECT_EQ(edit.result(), QDialog::Accepted) << c.code;
            EXPECT_EQ(prompt.messages().size(), before) << prompt.lastText();
        }
    }
    // Two of the nine attempts are stored, with their codes padded to four digits: "12" becomes
    // 0012 and "13" becomes 0013.
    EXPECT_EQ(Column("Select WNO||'|'||Trim(NA)||'|'||Trim(HO) From WBT Order By WNO"),
              (Strings{"0012|美元|5503-1", "0013|港币|"}));
}

// Another copy of the program imported the year without the exchange account: OK is told the import,
// not that the account is missing, and the window stays.
TEST_F(CurrencyDlgTest, AnAddAfterAnImportIsToldTheImport) {
    // The import is prepared in a copy of the year file, so that everything but the missing
    // account equals the original.
    const std::string built = db.name() + ".built";
    std::filesystem::copy_file(db.name(), built);
    CDaoDatabase(built).execute("Delete From Subt Where KNO='5503-1'", platform::dbFailOnError);
    {
        // A second connection replaces the content while the fixture's own stays open, as it would
        // in the other operator's program. The block closes it before the dialog is used.
        CDaoDatabase importer(db.name());
        platform::ReplaceDatabaseContent(importer, built);
    }
    CZwCurrencyEditDlg edit(&db, {}, true);
    edit.show();
    test::setEditText(edit, res::kCurrencyCodeEdit, "12");
    test::setEditText(edit, res::kCurrencyNameEdit, "美元");
    test::setEditText(edit, res::kCurrencyAccountEdit, "5503-1");
    prompt.clear();
    edit.OnCommand(res::kCurrencyEditOk);
    // The account really is missing by now, so checking it first would give the misleading message
    // about the account. The replaced file has to be noticed before that.
    EXPECT_EQ(prompt.texts(),
              Strings{"本次修改未能保存，已撤销：年度数据文件已被导入的标准接口数据替换，请重新登录！"});
    EXPECT_TRUE(edit.isVisible());
}

TEST_F(CurrencyDlgTest, AddProposesOnePastTheHighestCode) {
    CZwCurrencyEditDlg first(&db, {}, true);
    first.show();
    // With no currency stored the proposal begins at 1, shown without the leading zeros that the
    // stored codes have.
    EXPECT_EQ(test::editText(first, res::kCurrencyCodeEdit), "1");
    EXPECT_EQ(first.windowTitle(), "增加外币币种...");
    ASSERT_TRUE(InsertCurrency({"0003", "日元", ""}, &db));
    ASSERT_TRUE(InsertCurrency({"0010", "美元", ""}, &db));
    CZwCurrencyEditDlg next(&db, {}, true);
    next.show();
    // The highest code is 0010, so 11 is proposed. Counting the rows would give 3, and filling the
    // first gap would give 1.
    EXPECT_EQ(test::editText(next, res::kCurrencyCodeEdit), "11");
}

TEST_F(CurrencyDlgTest, TheRateEditChecksDateAndAmountsAndRefusesATakenDate) {
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &db));
    ASSERT_TRUE(InsertRate("0001", {"20060101", 100, 820}, &db));
    // Occupies the date that the last case tries to move the other rate to.
    ASSERT_TRUE(InsertRate("0001", {"20060201", 100, 810}, &db));
    struct Case {
        const char *year, *month, *day, *foreign, *home;
        const char* message;
        int focus;
    };
    // The cases also fix the order of the checks: those with a bad amount use the taken date
    // 20060201 as well, yet the amount is what the user is told. 29 February is refused because
    // 2006 is not a leap year.
    const Case cases[] = {
        {"1989", "1", "1", "100", "800", "设置的年份不合理，输入一数!", res::kRateYearEdit},
        {"2006", "13", "1", "100", "800", "设置的月份不合理，输入一数!", res::kRateMonthEdit},
        {"2006", "2", "29", "100", "800", "设置的日期不合理，输入一数!", res::kRateDayEdit},
        {"2006", "2", "1", "0", "800", "外币数不合理，输入一数!", res::kRateForeignEdit},
        {"2006", "2", "1", "100", "", "本位币数不合理，输入一数!", res::kRateHomeEdit},
        {"2006", "2", "1", "100", "800", "当前设置日期的汇率已存在，重新指定一个日期！", res::kRateYearEdit},
    };
    for (const Case& c : cases) {
        // The last argument false opens the dialog to change the given rate instead of adding one,
        // so a taken date means the date of another rate.
        CZwRateEditDlg edit(&db, "0001", {"20060101", 100, 820}, false);
        edit.show();
        test::setEditText(edit, res::kRateYearEdit, c.year);
        test::setEditText(edit, res::kRateMonthEdit, c.month);
        test::setEditText(edit, res::kRateDayEdit, c.day);
        test::setEditText(edit, res::kRateForeignEdit, c.foreign);
        test::setEditText(edit, res::kRateHomeEdit, c.home);
        edit.OnCommand(res::kRateEditOk);
        EXPECT_TRUE(edit.isVisible()) << c.message;
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
        EXPECT_EQ(edit.focusWidget(), edit.control(c.focus)) << c.message;
    }
    // The refused change left the old rate as it was; a free date moves it.
    CZwRateEditDlg edit(&db, "0001", {"20060101", 100, 820}, false);
    edit.show();
    EXPECT_EQ(test::editText(edit, res::kRateHomeEdit), "820.00");
    // Just the day is altered, so the stored row must move from 20060101 to 20060105 with its
    // amount of 820 kept, and no second row may remain under the old date.
    test::setEditText(edit, res::kRateDayEdit, "5");
    edit.OnCommand(res::kRateEditOk);
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(Column("Select T||'|'||MY2 From WBR Where WNO='0001' Order By T"),
              (Strings{"20060105|820.0", "20060201|810.0"}));
}

TEST_F(CurrencyDlgTest, TheListsFollowAddsAndDeletesAndAReferencedCurrencyStays) {
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &db));
    ASSERT_TRUE(InsertRate("0001", {"20060101", 100, 820.5}, &db));
    ASSERT_TRUE(InsertCurrency({"0002", "港币", ""}, &db));
    CZwCurrencyDlg dialog(&db);
    dialog.show();
    EXPECT_EQ(test::listRows(dialog.Currencies()), (Strings{"0001|美元|", "0002|港币|"}));
    EXPECT_EQ(test::listRows(dialog.Rates()), (Strings{"20060101|100|820.5"}));

    // Two rates added one after the other, then the add dialog cancelled.
    dialog.SetActiveList(false);
    // The answers are nested because OK stores the rate and opens the next add dialog before it
    // returns. Each following answer must therefore be registered before OK is pressed, or that
    // dialog would wait for a user.
    test::answerModal<CZwRateEditDlg>([&](CZwRateEditDlg& edit) {
        test::setEditText(edit, res::kRateYearEdit, "2006");
        test::setEditText(edit, res::kRateMonthEdit, "3");
        test::setEditText(edit, res::kRateDayEdit, "1");
        test::setEditText(edit, res::kRateHomeEdit, "1230.25");
        test::answerModal<CZwRateEditDlg>([&](CZwRateEditDlg& again) {
            test::setEditText(again, res::kRateYearEdit, "2006");
            test::setEditText(again, res::kRateMonthEdit, "2");
            test::setEditText(again, res::kRateDayEdit, "1");
            test::setEditText(again, res::kRateHomeEdit, "815");
            // Cancelling the third dialog ends the chain; the two rates saved before it stay
            // stored.
            test::answerModal<CZwRateEditDlg>([](CZwRateEditDlg& last) { last.reject(); });
            again.OnCommand(res::kRateEditOk);
        });
        edit.OnCommand(res::kRateEditOk);
    });
    dialog.OnCommand(res::kCurrencyAdd);
    // March was added before February, yet the list is in date order. The foreign amount was never
    // typed, so the 100 shown is what the add dialog starts with.
    EXPECT_EQ(test::listRows(dialog.Rates()),
              (Strings{"20060101|100|820.5", "20060201|100|815", "20060301|100|1,230.25"}));
    // The selection follows the rate added last, 20060201, which now stands at index 1. The delete
    // below relies on this and selects nothing itself.
    EXPECT_EQ(dialog.Rates().GetSelectedIndexes(), std::vector<int>{1});

    dialog.SetActiveList(false);  // the focus may have gone back to the currency list
    dialog.OnCommand(res::kCurrencyDelete);
    EXPECT_EQ(test::listRows(dialog.Rates()), (Strings{"20060101|100|820.5", "20060301|100|1,230.25"}));

    // The other currency shows its own (no) rates; deleting both keeps the one an account uses.
    dialog.SetActiveList(true);
    dialog.Currencies().ClearSelection();
    dialog.Currencies().SelectItem(1);
    EXPECT_EQ(test::listRows(dialog.Rates()), Strings{});
    // Makes an account keep its books in currency 0001, which is what holds that currency back
    // when both are deleted.
    Sql("Update SUBT Set FZ='2',FZN='0001' Where KNO='5503-1'");
    dialog.Currencies().SelectAll();
    dialog.OnCommand(res::kCurrencyDelete);
    EXPECT_EQ(test::listRows(dialog.Currencies()), Strings{"0001|美元|"});
    // The refused currency keeps its rates too: the three there were, less the one deleted above,
    // leave 20060101 and 20060301.
    EXPECT_EQ(Column("Select Count(*) From WBR"), Strings{"2"});
}

// A currency or a rate added to a file that takes no more: the dialog tells the full disk, not a taken
// code or date, and stays for another try, with nothing stored; with room again the same add goes through.
TEST_F(CurrencyDlgTest, AnAddMeetingAFullDiskIsToldSoAndStoresNothing) {
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &db));
    // Pads to four digits by cutting the leading 1: n = 7 gives 10007 and then "0007". This holds
    // up to 9999.
    const auto four = [](int n) { return std::to_string(10000 + n).substr(1); };
    struct Case {
        const char* label;
        // The filling rows must be the shorter ones, or the file could refuse them while still
        // having room for the row the dialog adds.
        std::function<void(int)> fill;  // the n-th row, shorter than the one added and before it
        std::function<bool()> add;      // true when the dialog stored the row and closed
        const char* stored;
    };
    // The filling rows go straight into the tables, past the dialogs' checks. Currencies use n + 1
    // because 0001 is taken, and rates get keys beginning with 1990, which are no real dates but
    // sort before 20060301.
    const Case cases[] = {
        {"a currency",
         [&](int n) { db.execute("Insert Into WBT(WNO) Values(?)", {std::string_view(four(n + 1))}); },
         [&] {
             CZwCurrencyEditDlg edit(&db, {}, true);
             edit.show();
             test::setEditText(edit, res::kCurrencyCodeEdit, "9000");
             test::setEditText(edit, res::kCurrencyNameEdit, "欧元");
             edit.OnCommand(res::kCurrencyEditOk);
             return edit.result() == QDialog::Accepted;
         },
         "Select Count(*) From WBT Where WNO='9000'"},
        {"a rate",
         [&](int n) {
             db.execute("Insert Into WBR(WNO,T) Values('0001',?)", {std::string_view("1990" + four(n))});
         },
         [&] {
             CZwRateEditDlg edit(&db, "0001", {}, true);
             edit.show();
             test::setEditText(edit, res::kRateYearEdit, "2006");
             test::setEditText(edit, res::kRateMonthEdit, "3");
             test::setEditText(edit, res::kRateDayEdit, "1");
             test::setEditText(edit, res::kRateForeignEdit, "100");
             test::setEditText(edit, res::kRateHomeEdit, "820");
             edit.OnCommand(res::kRateEditOk);
             return edit.result() == QDialog::Accepted;
         },
         "Select Count(*) From WBR Where T='20060301'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // At least one row has to go in before the limit is met; otherwise nothing was filled and
        // the refusal below would prove little.
        ASSERT_GT(test::FillToPageLimit(db, c.fill), 0);
        prompt.clear();
        EXPECT_FALSE(c.add());
        EXPECT_EQ(
            prompt.texts(),
            Strings{
                "本次修改未能保存，已撤销：磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！"});
        // Neither a stored row nor an open transaction may remain, or the second try below would
        // meet a taken code or date, or run inside the failed attempt.
        EXPECT_EQ(Count(c.stored), 0);
        EXPECT_EQ(db.transactionDepth(), 0);

        // The limit is lifted for the same add to succeed, and also for the next case, which has
        // to fill the same database afresh.
        test::LiftPageLimit(db);
        EXPECT_TRUE(c.add());
        EXPECT_EQ(Count(c.stored), 1);
    }
}

TEST_F(CurrencyDlgTest, PastingIntoTheFileTheCurrenciesCameFromIsRefused) {
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &db));
    CZwCurrencyDlg dialog(&db);
    dialog.show();
    EXPECT_FALSE(dialog.Currencies().IsCommandEnabled(res::kCmdCut));
    EXPECT_TRUE(dialog.Currencies().SendCommand(res::kCmdCopy));
    // Sending the command still gives true although the paste is refused: the list has handled it,
    // and the refusal shows in the prompt alone.
    EXPECT_TRUE(dialog.Currencies().SendCommand(res::kCmdPaste));
    EXPECT_EQ(prompt.texts(), Strings{"不能就地粘贴！"});
}

// A rate the user changes twice running, the second time to another date, then once more: each 修改
// opens on what the list shows after the save before, so none is taken for another operator's change.
TEST_F(CurrencyDlgTest, TheSameUsersRateEditsOneAfterAnotherEachGoIn) {
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &db));
    ASSERT_TRUE(InsertRate("0001", {"20060101", 100, 820}, &db));
    CZwCurrencyDlg dialog(&db);
    dialog.show();
    // The first pair is spelled out so that the element type of the list can be deduced. The
    // rounds change the amount alone, then the date and the amount, then the amount again under
    // the new date.
    for (const auto& [day, home] : {std::pair{"1", "821"}, {"2", "822"}, {"2", "823"}}) {
        dialog.SetActiveList(false);
        dialog.Rates().ClearSelection();
        dialog.Rates().SelectItem(0);
        // The answer is registered before the command that opens the dialog, since that command
        // does not return until the dialog has closed.
        test::answerModal<CZwRateEditDlg>([&](CZwRateEditDlg& edit) {
            test::setEditText(edit, res::kRateDayEdit, day);
            test::setEditText(edit, res::kRateHomeEdit, home);
            edit.OnCommand(res::kRateEditOk);
            EXPECT_EQ(edit.result(), QDialog::Accepted) << prompt.lastText();
        });
        dialog.OnCommand(res::kCurrencyModify);
    }
    // A single row remains: the date moved from 20060101 to 20060102 in the second round, and the
    // third left 823 there.
    EXPECT_EQ(Column("Select T||'|'||MY2 From WBR Where WNO='0001'"), Strings{"20060102|823.0"});
}

}  // namespace
