// The guards against other operators and programs let the program's own next step pass: a carry-over
// made again once the first was reviewed, its voucher saved again by its maker, a line typed with its
// summary. Beside them the refusals that must stay: a second carry-over while the first is unreviewed or
// made before the first was stored, and a save after another copy of the program imported the year,
// told as the import.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "common/program_step.h"
#include "common/unit_of_work.h"
#include "platform/database_replace.h"
#include "res/ledger_ids.h"
#include "voucher_window_fixture.h"
#include "vouchers/voucher_review.h"

namespace vouchertest {
namespace {

using namespace pz_column;

struct OwnStepsPassGuards;

struct OwnStep {
    const char* name;
    // The guarded step and the program's own next one, as the user does them: answers what the user
    // was told last, "" for nothing.
    std::function<std::string(OwnStepsPassGuards&)> run;
    const char* told;
    const char* read;  // what the year file holds afterwards
    Strings held;
};

void PrintTo(const OwnStep& step, std::ostream* out) {
    *out << step.name;
}

struct OwnStepsPassGuards : WithCurrencyAccounts<VoucherWindowTest>, ::testing::WithParamInterface<OwnStep> {
    void SetUp() override {
        WithCurrencyAccounts::SetUp();
        LogOn("102");
        Balance("1101", "01", 70, 10);  // 10 dollars at 1:8, booked at 70: March's carry-over makes 10
    }

    // 结转汇兑损益 in a new March voucher, then its save; what the user was told.
    std::string CarryMarch(const std::string& number) {
        prompt.clear();
        OpenMarchVoucher(number);
        EXPECT_TRUE(view->OnCommand(res::kCmdExchangeCarry));
        if (!prompt.texts().empty()) return prompt.lastText();
        return Saved();
    }
    std::string Saved() { return doc->SaveData(false) ? std::string() : prompt.lastText(); }
    // The reviewer reviews a March voucher; the maker logs on again.
    void Review(const std::string& number) {
        Become("103");
        std::string refusal;
        EXPECT_EQ(ReviewVoucher(refusal, "03", number, &db), 1) << refusal;
        Become("102");
    }
    // The month-end rate corrected to 1:8.5.
    void CorrectRate() { Sql("Insert Into WBR(WNO,T,MY1,MY2) Values('01','20060331',1,8.5)"); }

    // Another copy of the program imports the year: the year file's content replaced by a copy of it
    // holding voucher 03_0002 of another maker.
    void ImportElsewhere() {
        const std::string built = set.folder() + "/built.yqd";
        std::filesystem::copy_file(db.name(), built);
        {
            CDaoDatabase copy(built);
            CVoucherHead head;
            head.T = "20060305";
            head.TT = "03";
            head.CER = "0002";
            head.OPP = "101";
            test::InUnitOfWork(copy, [&] {
                ASSERT_TRUE(InsertVoucherHead(head, &copy));
                InsertVoucherLines(head, Balanced(7), &copy);
            });
        }
        CDaoDatabase importer(db.name());
        platform::ReplaceDatabaseContent(importer, built);
    }
};

constexpr const char* kVoucherLines =
    "Select Rtrim(TT)||'_'||Rtrim(CER)||' '||Rtrim(KNO)||' '||F||' '||Printf('%.2f',MY)||' '||Rtrim(MRY) "
    "From P0 "
    "Where TT='03' Order By CER,RN";

const OwnStep kSteps[] = {
    {"结转汇兑损益 again after the first was reviewed, at a corrected rate: the residual",
     [](OwnStepsPassGuards& t) {
         EXPECT_EQ(t.CarryMarch("0002"), "");
         t.Review("0002");
         t.CorrectRate();
         return t.CarryMarch("0003");
     },
     "",
     kVoucherLines,
     {"03_0002 1101 1 10.00 转出3月份汇兑收益", "03_0002 5501 -1 10.00 转入3月份汇兑收益",
      "03_0003 1101 1 5.00 转出3月份汇兑收益", "03_0003 5501 -1 5.00 转入3月份汇兑收益"}},
    {"结转汇兑损益 again after the first was reviewed, nothing left",
     [](OwnStepsPassGuards& t) {
         EXPECT_EQ(t.CarryMarch("0002"), "");
         t.Review("0002");
         return t.CarryMarch("0003");
     },
     "没有有效的凭证分录行！",
     "Select Distinct CER From P0 Where TT='03'",
     {"0002"}},
    {"a line typed with the carry-over's summary once the carry-over was reviewed",
     [](OwnStepsPassGuards& t) {
         EXPECT_EQ(t.CarryMarch("0002"), "");
         t.Review("0002");
         t.OpenMarchVoucher("0003");
         t.Row(0, {{kSummary, "转出3月份汇兑收益"}, {kAccount, "1101"}, {kDebit, "1"}});
         t.Row(1, {{kSummary, "转入3月份汇兑收益"}, {kAccount, "5501"}, {kCredit, "1"}});
         return t.Saved();
     },
     "",
     "Select Distinct CER From P0 Where TT='03'",
     {"0002", "0003"}},
    {"the maker saves the unreviewed carry-over voucher again with a line more",
     [](OwnStepsPassGuards& t) {
         EXPECT_EQ(t.CarryMarch("0002"), "");
         t.Open("03_0002");
         t.View();
         t.Row(2, {{kSummary, "手续费"}, {kAccount, "1001"}, {kDebit, "1"}});
         t.Row(3, {{kSummary, "手续费"}, {kAccount, "2001"}, {kCredit, "1"}});
         return t.Saved();
     },
     "",
     "Select Count(*) From P0 Where TT='03' And CER='0002'",
     {"4"}},
    // What the guard is for: the first carry-over is not yet in the balances the second starts from.
    {"refused: 结转汇兑损益 again while the first is unreviewed",
     [](OwnStepsPassGuards& t) {
         EXPECT_EQ(t.CarryMarch("0002"), "");
         t.CorrectRate();
         return t.CarryMarch("0003");
     },
     "3月份汇兑损益已结转（凭证03_0002），该凭证复核前不能重复结转！",
     "Select Distinct CER From P0 Where TT='03'",
     {"0002"}},
    // The window's lines were made without the carry-over another program stored and had reviewed
    // before the save: saving them would carry March twice.
    {"refused: lines made before another program's carry-over, saved once that one was reviewed",
     [](OwnStepsPassGuards& t) {
         t.prompt.clear();
         t.OpenMarchVoucher("0003");
         EXPECT_TRUE(t.view->OnCommand(res::kCmdExchangeCarry));
         EXPECT_EQ(test::RunStepInOtherProgram("carry March exchange", t.db.name()), "");
         std::string refusal;
         EXPECT_EQ(ReviewVoucher(refusal, "03", "0009", &t.db), 1) << refusal;  // 102 reviews 103's
         return t.Saved();
     },
     "3月份汇兑损益已结转（凭证03_0009），不能重复结转！请删去窗口中的结转分录后重新结转。",
     "Select Distinct CER From P0 Where TT='03'",
     {"0009"}},
    // What the refusal tells the user to do: the window's lines made again, after the other carry-over,
    // carry only what is left (a corrected rate).
    {"结转汇兑损益 made again in the window after that refusal",
     [](OwnStepsPassGuards& t) {
         t.prompt.clear();
         t.OpenMarchVoucher("0003");
         EXPECT_TRUE(t.view->OnCommand(res::kCmdExchangeCarry));
         EXPECT_EQ(test::RunStepInOtherProgram("carry March exchange", t.db.name()), "");
         std::string refusal;
         EXPECT_EQ(ReviewVoucher(refusal, "03", "0009", &t.db), 1) << refusal;
         EXPECT_NE(t.Saved(), "");
         t.CorrectRate();
         return t.CarryMarch("0003");
     },
     "",
     "Select Distinct CER From P0 Where TT='03'",
     {"0003", "0009"}},
    // The number the window took is the imported voucher's now: the import is what the user must hear.
    {"refused: a save after another copy of the program imported the year",
     [](OwnStepsPassGuards& t) {
         t.OpenMarchVoucher("0002");
         t.Row(0, {{kAccount, "1001"}, {kDebit, "3"}});
         t.Row(1, {{kAccount, "2001"}, {kCredit, "3"}});
         t.ImportElsewhere();
         return t.Saved();
     },
     "本次修改未能保存，已撤销：年度数据文件已被导入的标准接口数据替换，请重新登录！",
     "Select Distinct Rtrim(CER)||' '||Printf('%.2f',MY) From P0 Where TT='03'",
     {"0002 7.00"}},
};

TEST_P(OwnStepsPassGuards, TheProgramsOwnNextStepPassesAndAnothersIsRefused) {
    const OwnStep& step = GetParam();
    EXPECT_EQ(step.run(*this), step.told);
    EXPECT_EQ(Column(step.read), step.held);
}

INSTANTIATE_TEST_SUITE_P(Steps, OwnStepsPassGuards, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<OwnStep>& info) {
                             return "Step" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace vouchertest
