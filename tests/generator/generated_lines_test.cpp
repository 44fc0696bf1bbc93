// Generated lines a voucher cannot hold: the run refuses lines beyond an amount cell and amounts that
// are no number, the window refuses a line one of its cells would not take; either way the voucher
// gets none of the lines and no document is marked.
#include <gtest/gtest.h>

#include "voucher_generation_fixture.h"

namespace generatortest {
namespace {

struct GeneratedLines : VoucherGeneration {
    // Nothing in the voucher, no documents for its save to mark, the command still offered.
    void ExpectNothingTaken() {
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(doc->m_strGeneratorSource.empty());
        EXPECT_TRUE(view->IsCommandEnabled(res::kCmdVoucherGenerator));
        EXPECT_EQ(Marks(), (Strings{"000001:_", "000002:_", "000003:_"}));
        EXPECT_EQ(P3Marked("03", "0001"), 0);
    }
};

TEST_F(GeneratedLines, TheRunRefusesByDocumentAndFieldWhatNoVoucherLineHolds) {
    // Input tax booked apart, the payable with the tax: each field fits, their sum does not.
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','0'),(1,7,'','1')");
    const struct Case {
        const char* name;
        const char* update;
        std::string refusal;
    } cases[] = {
        {"payable of cost and tax", "Update P3 Set MY=9e13,Tax=9e13 Where GNO='000001'",
         "单据：“000001”、“000002”的成本金额（MY）、税额（TAX）记入科目“2121”贷方的金额超出凭证金额的范围（整"
         "数最多14位"
         "），"
         "不能生成凭证！"},
        {"cost stored as NaN", "Update P3 Set MY='NaN',Tax=0 Where GNO='000002'",
         "单据：“000002”的成本金额（MY）不是数值，不能生成凭证！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Src("Update P3 Set MY=100,Tax=0");
        Src(c.update);
        prompt.clear();
        Generate("0001");
        EXPECT_EQ(prompt.lastText(), c.refusal);
        ExpectNothingTaken();
    }
}

// A line whose account the account column refuses, or whose amount the amount cell refuses, is not
// dropped: the window names the line and the reason and takes none of the lines.
TEST_F(GeneratedLines, TheWindowNamesTheLineItCannotTakeAndTakesNone) {
    Sql("Update PzMakerKno Set ZWNO='2121-01' Where ZWNO='2121'");
    prompt.clear();
    Generate("0001");
    EXPECT_EQ(prompt.lastText(),
              "第2行分录（摘要“应付购货款”）的会计科目“2121-01”不是有效的科目代码，所有分录都未填入凭证！");
    ExpectNothingTaken();

    // A generator whose line the amount cell cannot show.
    VoucherGeneratorHooks hooks = GeneratorVoucherHooks();
    hooks.run = [](CDaoDatabase*, QWidget*, VoucherGeneratorResult& result) {
        result.kind = 0;
        result.key = "000001";
        CPzLine stock, payable;
        stock.m_strSummary = "购进";
        stock.m_strAccount = "1243-1";
        stock.m_nDirection = 1;
        stock.m_dAmount = 100;
        payable.m_strSummary = "应付购货款";
        payable.m_strAccount = "2121";
        payable.m_nDirection = -1;
        payable.m_dAmount = 1.8e14;
        result.lines = {stock, payable};
        return true;
    };
    SetVoucherGeneratorHooks(hooks);
    OpenMarchVoucher("0001");
    prompt.clear();
    view->OnCommand(res::kCmdVoucherGenerator);
    EXPECT_EQ(prompt.lastText(),
              "第2行分录（摘要“应付购货款”）的贷方金额“180000000000000”超出此栏的范围（整数最多14位，"
              "小数最多2位），所有分录都未填入凭证！");
    ExpectNothingTaken();
}

}  // namespace
}  // namespace generatortest
