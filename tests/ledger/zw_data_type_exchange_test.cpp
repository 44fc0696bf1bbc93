/*
 * Checks how the ledger's data type exports a year file as text and imports that text into another
 * year. The type writes accounts and currencies itself and hands vouchers and balances to a
 * CZwVoucherTextExchange, here replaced by a recorder. The recorder adds each call to a list owned
 * by the test fixture, so the tests can compare the order of work across both sides. The
 * description produced by the export is what the import later reads the files by.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "core/code_key.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "ledger/zw_data_type.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_quote.h"
#include "shell/interchange_folder.h"

namespace {

using Strings = std::vector<std::string>;

// The voucher side's files, as calls in order.
class RecordedExchange : public CZwVoucherTextExchange {
  public:
    // Only refers to the fixture's list, because the data type takes ownership of the recorder and
    // the test needs the calls afterwards.
    explicit RecordedExchange(Strings& calls) : calls_(calls) {}
    void ExportVouchersText(CDaoDatabase*) override { calls_.push_back("export 凭证"); }
    void ExportBalancesText(CDaoDatabase*) override { calls_.push_back("export 余额"); }
    std::unique_ptr<CZwVoucherTextImport> ReadImportFiles(std::string_view,
                                                          const InterchangeChart& chart) override {
        // Writes the chart as text, with "+" behind an account that isn't a leaf: "1001 1002+ ".
        // The first currency follows, so the chart must hold at least one.
        std::string accounts;
        for (const auto& [code, account] : chart.accounts)
            accounts += code + (account.leaf ? " " : "+ ");
        calls_.push_back("read " + accounts + *chart.currencies.begin());
        return std::make_unique<Stored>(calls_);
    }

  private:
    // Reading and storing are separate steps. Store() is const but can still record its call,
    // since it appends through a reference.
    struct Stored : CZwVoucherTextImport {
        explicit Stored(Strings& calls) : calls(calls) {}
        InterchangeCounts Counts() const override { return {}; }
        void Store(CDaoDatabase*) const override { calls.push_back("store"); }
        Strings& calls;
    };

  private:
    Strings& calls_;
};

// Members are built in the order declared: the type and the account set both need the application.
struct ZwExchangeTest : ::testing::Test {
    platform::ScopedScriptedPrompt prompt;
    test::TestApp app;
    CZwDataType& type = app.add<CZwDataType>();
    test::AccountSet set{app};
    Strings calls;

    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        // Three levels with parts of 4, 2 and 3 digits, as in 1002-01-001; the expected
        // description takes its code structure from these codes.
        for (const char* code : {"1001", "1002", "1002-01", "1002-01-001", "2001"})
            set.db().execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(" +
                                 platform::sqlQuote(code) + ",'科目" + code + "'," +
                                 std::to_string(code_key::levelOf(code)) + ",'0','0','','0',0,0,'','','')",
                             platform::dbFailOnError);
        set.db().execute("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')", platform::dbFailOnError);
    }
};

constexpr char kLedgerSections[] =
    "[科目]\n文件名=会计科目.txt\n科目级数=3\n科目结构=4,2,3\n字段数=7\n"
    "字段=科目代码,0,2\n字段=科目级次,1,1\n字段=科目名称,2,2\n字段=科目类别,3,2\n字段=科目方向,4,2\n"
    "字段=科目单位,5,2\n字段=币别,6,2\n"
    "[货币]\n文件名=货币.txt\n字段数=3\n字段=货币代码,0,2\n字段=货币名称,1,2\n字段=是否本位币,2,2\n";

constexpr char kVoucherSections[] =
    "[凭证]\n文件名=凭证.txt\n字段数=18\n"
    "字段=期间,0,2\n字段=凭证日期,1,2\n字段=凭证字,2,2\n字段=凭证号,3,2\n字段=摘要,4,2\n字段=科目代码,5,2\n"
    "字段=货币代码,6,2\n字段=汇率,7,2\n字段=原币金额,8,2\n字段=借方金额,9,2\n字段=贷方金额,10,2\n字段=数量,"
    "11,2\n"
    "字段=单价,12,2\n字段=制单人,13,2\n字段=审核人,14,2\n字段=过帐人,15,2\n字段=附单据数,16,2\n"
    "字段=是否已过账,17,2\n"
    "[余额]\n文件名=余额.txt\n字段数=22\n"
    "字段=会计年度,0,2\n字段=会计期间,1,2\n字段=科目代码,2,2\n字段=货币代码,3,2\n字段=原币本期借方发生额,4,"
    "2\n"
    "字段=本位币本期借方发生额,5,2\n字段=本期借方数量,6,2\n字段=原币本期贷方发生额,7,2\n"
    "字段=本位币本期贷方发生额,8,2\n字段=本期贷方数量,9,2\n字段=原币期末借方余额,10,2\n"
    "字段=本位币期末借方余额,11,2\n字段=期末借方数量,12,2\n字段=原币期末贷方余额,13,2\n"
    "字段=本位币期末贷方余额,14,2\n字段=期末贷方数量,15,2\n字段=原币期初借方余额,16,2\n"
    "字段=本位币期初借方余额,17,2\n字段=期初借方数量,18,2\n字段=原币期初贷方余额,19,2\n"
    "字段=本位币期初贷方余额,20,2\n字段=期初贷方数量,21,2\n";

TEST_F(ZwExchangeTest, DescriptionFollowsTheCodeStructureAndNamesOnlyFilesTheExportWrites) {
    EXPECT_EQ(type.GetExportDescription(), kLedgerSections);
    // Until an exchange is set the description ends after the currencies; the voucher and balance
    // sections are added only from here on.
    type.SetVoucherExchange(std::make_unique<RecordedExchange>(calls));
    EXPECT_EQ(type.GetExportDescription(), std::string(kLedgerSections) + kVoucherSections);

    // Without accounts the structure is described as zero levels and an empty list.
    set.db().execute("Delete From SUBT", platform::dbFailOnError);
    const std::string empty = type.GetExportDescription();
    EXPECT_NE(empty.find("科目级数=0\n科目结构=\n"), std::string::npos);
}

TEST_F(ZwExchangeTest, ExportedFilesImportIntoAnotherYearInTheirOrder) {
    type.SetVoucherExchange(std::make_unique<RecordedExchange>(calls));
    test::TempFolder folder("exchange");
    // Taken while the 2006 file is open, because the code structure comes from the open file's
    // accounts.
    const std::string description = type.GetExportDescription();
    {
        // Export and import both work in the current folder, so each enters the temporary folder
        // within a scope of its own.
        ScopedCurrentFolder current;
        ASSERT_TRUE(current.Enter(folder.path()));
        type.ExportText();
    }
    const std::string next = set.addYear(2007);
    // From here the application's data file is the 2007 one, which is where ImportText stores.
    ASSERT_TRUE(app.GetDataFile().Open(next, "101", false, "yqd"));
    {
        ScopedCurrentFolder current;
        ASSERT_TRUE(current.Enter(folder.path()));
        type.ImportText(description);
    }
    CDaoDatabase imported(next);
    platform::Statement accounts(imported,
                                 "Select group_concat(KNO,',') From (Select KNO From SUBT Order By KNO)");
    ASSERT_TRUE(accounts.step());
    // The parts below the first come back without leading zeros: 1002-01-001 is stored as
    // 1002-1-1.
    EXPECT_EQ(accounts.text(0), "1001,1002,1002-1,1002-1-1,2001");
    EXPECT_EQ(GetSqlText(&imported, "Select NA From WBT Where WNO='0001'"), "美元");
    // The voucher side reads against the chart being imported (+ marks an account with sub-accounts),
    // and stores only after every file was read.
    EXPECT_EQ(calls,
              (Strings{"export 凭证", "export 余额", "read 1001 1002+ 1002-1+ 1002-1-1 2001 0001", "store"}));
}

}  // namespace
