// The voucher document: who may change a voucher, the head fields, line collection and the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "voucher_window_fixture.h"

namespace vouchertest {
namespace {

using namespace pz_column;

// Works on the document itself: a test fills the head or the grid, calls one method and compares
// its result with the info lines, the prompt's texts and the rows of CerDir and P0. The head is
// held twice, in m_Head and in the head cells. ShowHead copies it to the cells and TakeHead reads
// it back, so a test that changes m_Head before a save calls ShowHead to keep the two alike.
struct VoucherDocTest : VoucherWindowTest {
    // A voucher typed into the grid: rows of {summary, account, debit, credit}.
    void Lines(std::initializer_list<std::array<const char*, 4>> rows) {
        // Rows and marks are cleared together, so no mark of an earlier row is left on a new one.
        doc->m_Rows.clear();
        doc->m_RowMarks.clear();
        int r = 0;
        for (const auto& cells : rows)
            Row(r++, {{kSummary, cells[0]}, {kAccount, cells[1]}, {kDebit, cells[2]}, {kCredit, cells[3]}});
    }
    // Marks the grid as edited, as a view does after typing.
    struct Edited : KwDocView {
        // Starts as edited, so the answer of GetSavePrompt turns on what the grid holds and not on
        // this flag.
        bool edited = true;
        bool HasUnsavedEdits() const override { return edited; }
        void ClearUnsavedEdits() override { edited = false; }
    } edited;
};

TEST_F(VoucherDocTest, WhoMayChangeTheVoucher) {
    LogOn("102");
    // The first case is the one that may be changed: operator 102 is the maker, is not browsing,
    // and nobody has reviewed it. The next three each alter one of these conditions, and the last
    // has a maker without the right.
    struct Case {
        const char* op;
        int browse;
        const char* maker;
        const char* reviewer;
        bool readOnly;
    } cases[] = {
        {"102", 0, "102", "", false}, {"102", 1, "102", "", true}, {"102", 0, "102", "103", true},
        {"102", 0, "103", "", true},  {"101", 0, "101", "", true},  // 101 lacks the making right
    };
    for (const Case& c : cases) {
        Become(c.op);
        Open();
        doc->m_nBrowse = c.browse;
        doc->m_Head.OPP = c.maker;
        doc->m_Head.OPN = c.reviewer;
        EXPECT_EQ(doc->IsReadOnly(), c.readOnly)
            << c.op << " " << c.browse << " " << c.maker << " " << c.reviewer;
    }
}

TEST_F(VoucherDocTest, HeadFieldsShowAndTakeTheHeader) {
    LogOn("102");
    Open();
    doc->m_Head.T = "20060315";
    doc->m_Head.CER = "0007";
    doc->m_Head.PN = 0;
    doc->ShowHead();
    // GetNoteText takes the field's name in the string and replaces it with the field's text.
    const auto field = [&](const char* name) {
        std::string text = name;
        EXPECT_TRUE(doc->GetNoteText(text)) << name;
        return text;
    };
    EXPECT_EQ(field("制证年"), "2006");
    EXPECT_EQ(field("制证月"), "03");
    EXPECT_EQ(field("制证日"), "15");
    EXPECT_EQ(field("凭证号"), "0007");
    EXPECT_EQ(field("附件数"), "");  // a new voucher without attachments

    // The field's name is resolved to a line and cell, and tail tells whether these lie in the
    // foot or the head. A failed ASSERT leaves only this lambda, so the later fields are still
    // set.
    const auto set = [&](const char* name, const std::string& text) {
        int line = 0, cell = 0;
        bool tail = false;
        ASSERT_TRUE(doc->ParseNoteRef(name, line, cell, tail));
        doc->SetCellText(line, cell, tail ? "FOOT" : "HEAD", text);
    };
    set("制证月", "4");
    set("制证日", "2");
    set("凭证号", "9");
    set("附件数", "3");
    // Month 4 and day 2 are padded and joined to the untouched year, giving 20060402; number 9
    // becomes 0009.
    doc->TakeHead();
    EXPECT_EQ(doc->m_Head.T, "20060402");
    EXPECT_EQ(doc->m_Head.CER, "0009");
    EXPECT_EQ(doc->m_Head.PN, 3);
}

TEST_F(VoucherDocTest, CollectsGoodLinesAndReportsEachFaultyRow) {
    LogOn("102");
    Open({}, 1);
    Row(0, {{kSummary, "现金"}, {kAccount, "1001"}, {kDebit, "100"}});
    Row(1, {{kAccount, "2001"}, {kCredit, "100"}});
    Row(2, {{kAccount, "1403"}, {kQuantity, "2"}});                  // quantity only: debit, amount 0
    Row(3, {{kAccount, "1001"}, {kDebit, "0.001"}});                 // empty: passed over
    Row(4, {{kAccount, "1002"}, {kDebit, "5"}});                     // not lowest level
    Row(5, {{kAccount, "9999"}, {kDebit, "5"}});                     // no such account
    Row(6, {{kAccount, ""}, {kDebit, "5"}});                         // amount without account
    Row(7, {{kAccount, "1403"}, {kDebit, "5"}, {kQuantity, "-1"}});  // quantity sign
    Row(8, {{kAccount, "1001"}, {kDebit, "5"}, {kQuantity, "-1"}});  // FZ 0: signs do not matter
    std::vector<CPzLine> lines;
    // Rows 0, 1, 2 and 8 are collected. Row 3 is dropped without a message, and rows 4 to 7 are
    // reported instead of collected.
    EXPECT_EQ(doc->CollectVoucherLines(lines), 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].m_strSummary, "现金");
    EXPECT_EQ(lines[1].m_nDirection, -1);
    EXPECT_EQ(lines[2].m_nDirection, 1);
    EXPECT_DOUBLE_EQ(lines[2].m_dAmount, 0);
    EXPECT_DOUBLE_EQ(lines[2].m_dQuantity, 2);
    EXPECT_EQ(lines[3].m_strAccount, "1001");
    // Messages count rows from 1, so grid row 4 is 第5行. An amount with an empty account gets the
    // same message as an unknown code.
    EXPECT_EQ(doc->InfoLines(), (Strings{"文档存盘信息：", "第5行：会计科目非最低级", "第6行：会计科目不存在",
                                         "第7行：会计科目不存在", "第8行：数量、金额的符号不匹配！"}));
}

TEST_F(VoucherDocTest, DateChecks) {
    LogOn("102");
    Open();
    // With month 2 closed, 20060210 is refused and 20060310 passes. GetMonth follows the update so
    // that the check works with the new month.
    Sql("Update SysTab Set MM=2");
    app.GetDataFile().GetMonth(true);
    struct Case {
        // The order of the checks matters for 20060230: it also lies in the closed month, yet the
        // impossible day is what gets reported.
        const char* date;
        const char* error;
    } cases[] = {{"2006031", "时间位数不足"},
                 {"20060230", "日期超界"},
                 {"20071201", "时间不在本年度内"},
                 {"20060210", "本月已作月结，不能再作凭证！"},
                 {"20060310", ""}};
    for (const Case& c : cases) {
        doc->m_Head.T = c.date;
        EXPECT_EQ(doc->CheckVoucherDate(), c.error) << c.date;
    }
    // The loop ended on 20060310, and the header's TT is that date's month.
    EXPECT_EQ(doc->m_Head.TT, "03");
}

TEST_F(VoucherDocTest, SaveStoresANewVoucherAndRefusesANumberInUse) {
    LogOn("102");
    Voucher("03", "0001");
    Open();
    doc->m_Head.T = "20060310";
    doc->m_Head.CER = "0001";
    doc->ShowHead();
    // The two sides balance at 50, so the number in use is the only thing that stops the first
    // save.
    Lines({{"收款", "1001", "50", ""}, {"收款", "2001", "", "50"}});
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(prompt.texts(), (Strings{"该凭证号已存在，不能存盘！"}));
    EXPECT_EQ(doc->InfoLines().back(), "存盘失败！");

    doc->m_Head.CER = "0002";
    doc->ShowHead();
    // The refusal left the lines in the grid, so a free number is enough and nothing is typed
    // again.
    EXPECT_TRUE(doc->SaveData(false));
    EXPECT_EQ(doc->InfoLines().back(), "存盘成功！");
    // Each string joins summary, account, direction and amount: 收款, 1001, 1, 50.0 for the debit
    // and 收款, 2001, -1, 50.0 for the credit.
    EXPECT_EQ(Column("Select MRY||KNO||F||MY From P0 Where TT='03' And CER='0002' Order By RN"),
              (Strings{"收款10011"
                       "50.0",
                       "收款2001-150.0"}));
    EXPECT_EQ(doc->FormSettings()[8], "03_0002");
    // Saving it again under its own number is a change, not a clash.
    doc->SetCell(0, kSummary, "改");
    EXPECT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Count("Select Count(*) From P0 Where TT='03' And CER='0002' And MRY='改'"), 1);
}

TEST_F(VoucherDocTest, EmptyingEveryLineDeletesTheVoucher) {
    LogOn("102");
    Voucher("03", "0001");
    Open("03_0001");
    // One blank row yields no line to store, which the save treats as removing the voucher, header
    // and lines alike.
    Lines({{"", "", "", ""}});
    EXPECT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='03'"), 0);
    EXPECT_EQ(Count("Select Count(*) From P0 Where TT='03'"), 0);
    const Strings& info = doc->InfoLines();
    EXPECT_NE(std::find(info.begin(), info.end(), "无有效记录！"), info.end());
    EXPECT_EQ(info.back(), "存盘成功！");
}

// A voucher document whose breakdown step fails, as a derived document's may.
struct FailingDoc : CKwzwpzDoc {
    // False here must fail the whole save, with the stored header and lines left as they were.
    bool SaveLineBreakdown(const CVoucherHead&, const std::vector<CPzLine>&, CDaoDatabase*) override {
        return false;
    }
};

TEST_F(VoucherDocTest, AFailedSaveLeavesTheStoredVoucherWhole) {
    LogOn("102");
    Voucher("03", "0001");
    // The opening steps are written out because the document has to be a FailingDoc; the stored
    // lines are loaded last, before the edit.
    doc = std::make_unique<FailingDoc>();
    doc->SetFormKey(0, 100, 0, "记账凭证", 1);
    doc->AttachForm();
    ASSERT_TRUE(doc->OpenWithArguments({"03_0001"}));
    doc->InitDocument();
    doc->LoadData();
    doc->SetCell(0, kSummary, "改");
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='03' And CER='0001'"), 1);
    EXPECT_EQ(Column("Select MRY From P0 Where TT='03' And CER='0001' Order By RN"),
              (Strings{"摘要", "摘要"}));
    EXPECT_EQ(doc->m_nOpened, 1);
}

TEST_F(VoucherDocTest, AReadOnlyVoucherIsNotSaved) {
    LogOn("102");
    // The maker is 103 while 102 is logged on, which makes the voucher read-only.
    Voucher("03", "0001", "103");
    Open("03_0001");
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(prompt.texts(), (Strings{"该文档是只读的，不能存盘！"}));
}

TEST_F(VoucherDocTest, SaveAsMakesASecondVoucherOfTheOperator) {
    LogOn("102");
    Voucher("03", "0001");
    Open("03_0001");
    EXPECT_FALSE(doc->SaveData(true));  // its own number counts as another voucher's now
    doc->m_Head.CER = "0005";
    doc->ShowHead();
    EXPECT_TRUE(doc->SaveData(true));
    // Number and maker are joined, so 0005102 is voucher 0005 made by 102; the original 0001 stays
    // beside it.
    EXPECT_EQ(Column("Select CER||OPP From CerDir Where TT='03' Order By CER"),
              (Strings{"0001102", "0005102"}));
}

TEST_F(VoucherDocTest, SavePromptComparesWithTheStoredVoucher) {
    LogOn("102");
    Voucher("03", "0001");
    Open("03_0001");
    doc->AddView(&edited);
    std::string question;
    EXPECT_FALSE(doc->GetSavePrompt(question));  // the lines as stored
    doc->SetCell(0, kDebit, "99");
    EXPECT_TRUE(doc->GetSavePrompt(question));
    Open();
    // Open came in between, so the edited view is attached again.
    doc->AddView(&edited);
    EXPECT_FALSE(doc->GetSavePrompt(question));  // a new voucher without lines
    Lines({{"", "1001", "1", ""}});
    EXPECT_TRUE(doc->GetSavePrompt(question));
}

TEST_F(VoucherDocTest, BrowsingStepsThroughTheKeysBothWays) {
    LogOn("102");
    Voucher("03", "0001");
    Voucher("03", "0002");
    Open("03_0002");
    doc->m_nBrowse = 1;
    // The keys stand end to end without a separator, seven characters each, and the index counts
    // from 0: index 1 is 03_0002, the voucher opened.
    doc->m_strBrowseKeys = "03_000103_0002";
    doc->m_nBrowseIndex = 1;
    // Argument 1 steps forward and wraps from the last key to the first; 0 steps back.
    EXPECT_TRUE(doc->StepVoucher(1));
    EXPECT_EQ(doc->m_Head.CER, "0001");
    EXPECT_TRUE(doc->StepVoucher(1));
    EXPECT_EQ(doc->m_Head.CER, "0002");
    EXPECT_TRUE(doc->StepVoucher(0));
    EXPECT_EQ(doc->m_Head.CER, "0001");
    doc->m_strBrowseKeys = "03_0001";
    // With a single key there is no other voucher to step to.
    EXPECT_FALSE(doc->StepVoucher(1));
}

}  // namespace
}  // namespace vouchertest
