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
    void WriteGbk(const std::string& text) {
        std::ofstream(kCurrencyTextFile, std::ios::binary) << platform::toGb18030(text);
    }
    std::string ReadBytes() {
        std::ifstream in(kCurrencyTextFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CurrencyList Currencies() {
        CurrencyList list;
        GetCurrencies(list, &db);
        return list;
    }
};

TEST_F(CurrencyText, RoundTripKeepsChineseNames) {
    ASSERT_TRUE(InsertCurrency({"0002", "日元", ""}, &db));
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &db));
    ExportCurrencies(&db);
    EXPECT_EQ(ReadBytes(), platform::toGb18030("0001\t美元\t0\r\n0002\t日元\t0\r\n"));

    Sql("Delete From Wbt");
    ImportCurrencies(kDescription, &db);
    EXPECT_EQ(Currencies(), (CurrencyList{{"0001", "美元", ""}, {"0002", "日元", ""}}));
}

TEST_F(CurrencyText, ImportSkipsWhatItCannotTake) {
    ASSERT_TRUE(InsertCurrency({"0003", "港币", ""}, &db));
    WriteGbk(
        "7\t英镑\t0\r\n"                // code padded to four digits
        "8\t人民币\t1\r\n"              // the home currency is not a foreign one
        "9\t欧元\r\n"                   // too few fields
        "\r\n"                          // empty line
        "0\t无代码\t0\r\n"              // no usable code
        "3\t另一个港币\t0\r\n"          // an existing code stays as it is
        " 12345\tF瑞士法郎联邦\t0\n");  // code cut to four characters; the name to nine bytes, as a tenth
                                        // would split 联
    ImportCurrencies(kDescription, &db);
    EXPECT_EQ(Currencies(),
              (CurrencyList{{"0003", "港币", ""}, {"0007", "英镑", ""}, {"1234", "F瑞士法郎", ""}}));
}

TEST_F(CurrencyText, ImportRefusesANulNamingItsLine) {
    WriteGbk(std::string("7\t英\0镑\t0\r\n", 13));
    try {
        ImportCurrencies(kDescription, &db);
        FAIL() << "a NUL was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("第1行"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Currencies().empty());
}

TEST_F(CurrencyText, ImportStopsWithoutFileOrCodeColumn) {
    WriteGbk("0001\t美元\t0\r\n");
    ImportCurrencies("[货币]\n文件名=货币.txt\n字段数=2\n字段=货币名称,1,2\n字段=是否本位币,2,2\n", &db);
    ImportCurrencies("[货币]\n文件名=无此文件.txt\n字段数=3\n字段=货币代码,0,2\n", &db);
    ImportCurrencies("[科目]\n文件名=货币.txt\n字段数=3\n字段=货币代码,0,2\n", &db);
    EXPECT_TRUE(Currencies().empty());
}

}  // namespace
