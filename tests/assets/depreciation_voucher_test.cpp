// The month's depreciation voucher from a few cards: which cards give lines, the amounts, and the
// whole run through the generate-voucher dialog, once per month.
#include <functional>

#include "asset_fixture.h"
#include "assets/ast_depr_voucher_dlg.h"
#include "assets/depreciation_lines.h"
#include "common/program_step.h"
#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "core/op_log.h"
#include "fixtures/other_program_codes.h"
#include "fixtures/stored_voucher.h"
#include "res/make_voucher_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/make_voucher.h"

namespace assettest {
namespace {

// Another copy of the program depreciates May as the dialog does, under a number of another class, so
// that only the step's own check can stop a second voucher.
const test::RegisteredProgramStep kDepreciateMay("depreciate May", [](const std::string& yearFile) {
    CDaoDatabase db(yearFile);
    const CVoucherHead head = test::MadeVoucherHead("20060531", "0009", "103");
    std::vector<CPzLine> lines;
    if (std::string refused = BuildDepreciationLines("05", 2006, &db, lines); !refused.empty())
        return refused;
    if (std::string refused = CheckVoucherLines(lines, &db); !refused.empty()) return refused;
    return StoreMadeVoucher(head, lines, &db, [&db] { return DepreciatedMonthText("05", &db); });
});

struct DepreciationVoucherTest : AssetTest {
    void SetUp() override {
        AssetTest::SetUp();
        // Straight line over five years, monthly: a sixtieth of the gross value a month.
        Store(Card("171-1", 0, "200601"));    // 6000 → 100.00
        Store(Card("171-2-1", 0, "200602"));  // 3000 (a later month's 9000 does not count) → 50.00
        Store(Card("171-9", 0, "200605"));    // acquired in the voucher's month → nothing
        CAstRecord used = Card("1403", 0, "200501");
        used.MO = "2001";  // 1200 depreciated of 1200 → nothing
        Store(used);
        CAstRecord odd = Card("1002-01", 0, "200601");
        odd.ZO = "5101";
        odd.MO = "1002-02";  // 740.70 / 60 = 12.345 → 12.35
        Store(odd);
        Voucher("01", "0001", "102",
                {Line("171-1", 1, 6000), Line("1403", 1, 1200), Line("1002-01", 1, 740.7),
                 Line("1001", -1, 7940.7)});
        Voucher("02", "0001", "102", {Line("171-2-1", 1, 3000), Line("1001", -1, 3000)});
        Voucher("03", "0001", "102", {Line("5502", 1, 1200), Line("2001", -1, 1200)});
        Voucher("05", "0001", "102", {Line("171-9", 1, 500), Line("1001", -1, 500)});
        PostAll();
        Voucher("06", "0001", "102", {Line("171-2-1", 1, 9000), Line("1001", -1, 9000)});
        Sql("Update P0 Set MK='4' Where TT='06'");
    }
    static std::string Lines(const std::vector<CPzLine>& lines) {
        std::string out;
        for (const CPzLine& l : lines)
            out += l.m_strSummary + " " + l.m_strAccount + " " + (l.m_nDirection >= 0 ? "+" : "") +
                   std::to_string(l.m_nDirection) + " " + FixedText(l.m_dAmount, 2) + "\n";
        return out;
    }
};

TEST_F(DepreciationVoucherTest, CardsGiveTheirMonthsDepreciation) {
    std::vector<CPzLine> lines;
    ASSERT_EQ(BuildDepreciationLines("05", 2006, &db, lines), "");
    MergeVoucherLines(lines);
    EXPECT_EQ(Lines(lines),
              "计提05月折旧 5502 +1 150.00\n"
              "计提05月折旧 5101 +1 12.35\n"
              "计提05月折旧 172 -1 150.00\n"
              "计提05月折旧 1002-02 -1 12.35\n");
}

TEST_F(DepreciationVoucherTest, MeaninglessCardIsRefusedByCode) {
    Store(Card("171-2", 3, "200601", 1.5));
    Voucher("01", "0002", "102", {Line("171-2", 1, 100), Line("1001", -1, 100)});
    PostAll();
    std::vector<CPzLine> lines;
    EXPECT_EQ(BuildDepreciationLines("05", 2006, &db, lines),
              "固定资产(171-2)采用双倍余额递减法，使用年限不能少于2年！");
}

TEST_F(DepreciationVoucherTest, OneDepreciationVoucherAMonthFromTheDialog) {
    test::TestDialogHost host;
    ASSERT_TRUE(set.logOn("101"));
    WriteDefaultMonthCalendar(&db, 2006);
    auto run = [&] {
        CAstDeprVoucherDlg dialog(&db, "05");
        dialog.show();
        dialog.control<CKwEdit>(res::kIdcMakeVoucherDay)->setText("31");
        dialog.control<CKwEdit>(res::kIdcMakeVoucherAttachments)->setText("0");
        dialog.OnCommand(res::kIdOk);
        return dialog.result() == QDialog::Accepted ? dialog.Head().CER : std::string();
    };
    EXPECT_EQ(run(), "0002");
    EXPECT_EQ(prompt.texts(), Strings{kVoucherMade});
    const Strings stored{"0002 5502 1 150.0", "0002 5101 1 12.35", "0002 172 -1 150.0",
                         "0002 1002-02 -1 12.35"};
    EXPECT_EQ(Column("Select Rtrim(CER)||' '||Rtrim(KNO)||' '||F||' '||MY From P0 Where TT='05' And "
                     "MRY='计提05月折旧' "
                     "Order By RN"),
              stored);

    EXPECT_EQ(run(), "");
    EXPECT_EQ(prompt.texts().back(), "本月已生成固定资产折旧凭证(0002)，不能重复计提！");
    EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='05'"), 2);
}

// The dialog proposes the clock's month while it is open and not depreciated, else the first month
// still to depreciate: never a month of another year nor one closed or done.
TEST_F(DepreciationVoucherTest, TheProposedMonthIsTheFirstStillToDepreciate) {
    WriteDefaultMonthCalendar(&db, 2006);
    const struct {
        const char* name;
        const char* today;
        int closed;
        std::vector<const char*> done;
        const char* expected;
    } cases[] = {
        {"the clock's month", "20061215", 0, {}, "12"},
        {"a clock in the next year", "20071215", 0, {}, "01"},
        {"January and February done", "20080115", 0, {"01", "02"}, "03"},
        {"the clock's month done", "20060215", 0, {"02"}, "01"},
        {"the clock's month closed", "20060115", 2, {}, "03"},
        {"the open month done", "20050101", 2, {"03"}, "04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From P0 Where MRY Like '计提*'");
        Sql("Update SysTab Set MM=" + std::to_string(c.closed));
        for (const char* month : c.done)
            Voucher(month, "0099", "102",
                    {Line("5502", 1, 1, DepreciationSummary(month)),
                     Line("172", -1, 1, DepreciationSummary(month))});
        EXPECT_EQ(ProposedDepreciationMonth(c.today, &db), c.expected);
        Sql("Delete From CerDir Where CER='0099'");
    }
}

// Two operators press 确认 for May at once: the other program stores its voucher while this dialog is
// held between its look at the month and its save. The save finds the month depreciated in its own
// unit of work and stores nothing.
TEST_F(DepreciationVoucherTest, AMonthDepreciatedByAnotherProgramBeforeTheSaveIsRefused) {
    struct HeldBeforeItsSave : CAstDeprVoucherDlg {
        using CAstDeprVoucherDlg::CAstDeprVoucherDlg;
        bool CheckLines() override {
            if (!CAstDeprVoucherDlg::CheckLines()) return false;
            otherTold = test::RunStepInOtherProgram("depreciate May", Database()->name());
            return true;
        }
        std::string otherTold = "not run";
    };
    test::TestDialogHost host;
    ASSERT_TRUE(set.logOn("101"));
    WriteDefaultMonthCalendar(&db, 2006);
    HeldBeforeItsSave dialog(&db, "05");
    dialog.show();
    dialog.control<CKwEdit>(res::kIdcMakeVoucherDay)->setText("31");
    dialog.control<CKwEdit>(res::kIdcMakeVoucherAttachments)->setText("0");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.otherTold, "");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.texts(), Strings{"本月已生成固定资产折旧凭证(0009)，不能重复计提！"});
    EXPECT_EQ(Column("Select Distinct Rtrim(CER) From P0 Where MRY='计提05月折旧'"), Strings{"0009"});
    EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='05'"), 2);
}

// January's depreciation voucher re-dated into February keeps its summary: January stays depreciated
// (the refusal says where its voucher now stands), February is depreciated once of its own.
TEST_F(DepreciationVoucherTest, AMonthsVoucherReDatedElsewhereStillCountsForItsMonth) {
    test::TestDialogHost host;
    Store(Card("1711", 0, "200512"));
    Voucher("01", "0003", "102", {Line("1711", 1, 6000), Line("1001", -1, 6000)});
    PostAll();
    for (const char* right : {"0114", "0116", "0117", "0118", "0124", "0101"})
        Sql(std::string("Insert Into PWR(OPNO,PWR) Values('102','") + right + "')");
    ASSERT_TRUE(set.logOn("102"));
    ASSERT_TRUE(CKwOpLog::BeginWork(""));
    WriteDefaultMonthCalendar(&db, 2006);
    auto depreciate = [&](const char* month, const char* day) {
        CAstDeprVoucherDlg dialog(&db, month);
        dialog.show();
        dialog.control<CKwEdit>(res::kIdcMakeVoucherDay)->setText(day);
        dialog.control<CKwEdit>(res::kIdcMakeVoucherAttachments)->setText("0");
        dialog.OnCommand(res::kIdOk);
        return dialog.result() == QDialog::Accepted ? dialog.Head().CER : std::string();
    };
    const std::string january = depreciate("01", "31");
    ASSERT_FALSE(january.empty());

    // The voucher window re-dates it into February.
    CKwzwpzDoc doc;
    doc.SetFormKey(0, 100, 0, "记账凭证", 1);
    doc.AttachForm();
    ASSERT_TRUE(doc.OpenWithArguments({"01_" + january}));
    doc.InitDocument();
    doc.LoadData();
    doc.m_Head.T = "20060215";
    doc.ShowHead();
    ASSERT_TRUE(doc.SaveData(false));
    ASSERT_EQ(Count("Select Count(*) From CerDir Where TT='02' And CER='" + january + "'"), 1);

    prompt.clear();
    EXPECT_EQ(depreciate("01", "31"), "");
    EXPECT_EQ(prompt.texts().back(), "本月已生成固定资产折旧凭证(" + january + "，现在02月)，不能重复计提！");
    const std::string february = depreciate("02", "28");
    EXPECT_FALSE(february.empty());
    EXPECT_EQ(depreciate("02", "28"), "");
    EXPECT_EQ(prompt.texts().back(), "本月已生成固定资产折旧凭证(" + february + ")，不能重复计提！");
    EXPECT_EQ(
        Column("Select Distinct TT||' '||Rtrim(CER)||' '||MRY From P0 Where MRY Like '计提*' Order By 1"),
        (Strings{"02 " + january + " 计提01月折旧", "02 " + february + " 计提02月折旧"}));
}

// Another program changes the chart after the lines were made from the cards and before their store:
// a line whose code now names another account (the swap 6602-1 → 6602-8, 6602-3 → 6602-1) is refused
// and the next 确认 books the card's depreciation on the account the card named, under its new code;
// a change no line meets stores at once.
TEST_F(DepreciationVoucherTest, ALineWhoseAccountAnotherProgramRecodedBeforeTheStoreIsMadeAgain) {
    struct ChangedBeforeItsSave : CAstDeprVoucherDlg {
        using CAstDeprVoucherDlg::CAstDeprVoucherDlg;
        bool CheckLines() override {
            if (!CAstDeprVoucherDlg::CheckLines()) return false;
            if (change) {
                EXPECT_TRUE(change(Database()->name()));
            }
            change = nullptr;
            return true;
        }
        std::function<bool(const std::string&)> change;
    };
    const struct {
        const char* name;
        std::function<bool(const std::string&)> change;
        const char* told;  // at the first 确认, "" when it stores
        const char* expense;
    } cases[] = {
        {"swap", test::SwapAccountsInOtherProgram,
         "会计科目“6602-1”已被其他操作员改为“6602-8”，凭证未生成，请核对固定资产卡片后重新生成！", "6602-8"},
        {"another code",
         [](const std::string& f) { return test::RecodeAccountInOtherProgram(f, "6602-3", "9"); }, "",
         "6602-1"},
    };
    test::TestDialogHost host;
    ASSERT_TRUE(set.logOn("101"));
    WriteDefaultMonthCalendar(&db, 2006);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpenseAccounts();
        Sql("Update AST Set ZO='6602-1' Where KNO='171-1'");
        Sql("Delete From CerDir Where TT='05' And CER<>'0001'");
        Sql("Delete From P0 Where MRY='计提05月折旧'");
        prompt.clear();
        ChangedBeforeItsSave dialog(&db, "05");
        dialog.change = c.change;
        dialog.show();
        dialog.control<CKwEdit>(res::kIdcMakeVoucherDay)->setText("31");
        dialog.control<CKwEdit>(res::kIdcMakeVoucherAttachments)->setText("0");
        dialog.OnCommand(res::kIdOk);
        if (*c.told) {
            EXPECT_EQ(prompt.texts(), Strings{c.told});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='05'"), 1);
            prompt.clear();
            dialog.OnCommand(res::kIdOk);
        }
        EXPECT_EQ(prompt.texts(), Strings{kVoucherMade});
        // The card's 100.00 stands on 办公费, the account the card named.
        EXPECT_EQ(Column("Select Rtrim(P0.KNO)||' '||NA||' '||MY From P0 Join SUBT On SUBT.KNO=P0.KNO Where "
                         "MRY='计提05月折旧' And P0.KNO Like '6602*'"),
                  Strings{std::string(c.expense) + " 办公费 100.0"});
    }
}

}  // namespace
}  // namespace assettest
