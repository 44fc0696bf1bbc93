// The currency file "货币.txt" of the standard interface, written and read back.
#include "ledger/currency_text.h"

#include <fstream>
#include <iterator>

#include "ledger/currency_store.h"
#include "ledger_fixture.h"
#include "platform/gbk.h"
#include "shell/interchange_folder.h"

namespace {

using ledgertest::LedgerTest;

const char* const kDescription =
    "[货币]\n文件名=货币.txt\n字段数=3\n字段=货币代码,0,2\n字段=货币名称,1,2\n字段=是否本位币,2,2\n[凭证]\n";

struct CurrencyText : LedgerTest {
    ScopedCurrentFolder here;
    void SetUp() override {
        LedgerTest::SetUp();
        here.Enter(set.folder());
    }
    std::string ReadBytes() {
        std::ifstream in(kCurrencyTextFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// What the export writes, the checked reader of the import reads back as it was.
TEST_F(CurrencyText, RoundTripKeepsChineseNames) {
    ASSERT_TRUE(InsertCurrency({"0002", "日元", ""}, &db));
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &db));
    ExportCurrencies(&db);
    EXPECT_EQ(ReadBytes(), platform::toGb18030("0001\t美元\t0\r\n0002\t日元\t0\r\n"));
    EXPECT_EQ(ReadCheckedCurrencies(kDescription),
              (std::vector<CStr3Rec>{{"0001", "美元", ""}, {"0002", "日元", ""}}));
}

}  // namespace
