// Currencies and their dated rates: storing, the rate in force on a day, unique keys, and a change
// of code carried into the rates and the accounts as one unit of work.
#include "ledger/currency_store.h"

#include "common/decimal_comma.h"
#include "ledger/account_subject.h"
#include "ledger_fixture.h"

namespace {

using ledgertest::LedgerTest;
using ledgertest::Strings;

struct CurrencyStore : LedgerTest {
    void AddCurrency(const std::string& code, const std::string& name) {
        ASSERT_TRUE(InsertCurrency({code, name, ""}, &db));
    }
    void AddRate(const std::string& code, const std::string& date, double my1, double my2) {
        ASSERT_TRUE(InsertRate(code, {date, my1, my2}, &db));
    }
    void MakeForeign(const std::string& account, const std::string& currency) {
        Sql("Update SUBT Set FZ='2',FZN=" + platform::sqlQuote(currency) +
            " Where KNO=" + platform::sqlQuote(account));
    }
    // Everything a change of code could touch, to compare before and after.
    Strings Snapshot() {
        Strings all = Column("Select WNO||'|'||NA From Wbt Order By WNO");
        for (const char* sql :
             {"Select WNO||'|'||T From Wbr Order By WNO,T", "Select KNO||'|'||FZN From SUBT Order By KNO"})
            for (std::string& row : Column(sql))
                all.push_back(std::move(row));
        return all;
    }
};

TEST_F(CurrencyStore, RateInForceOnADay) {
    Seed({{"1001", "现金"}, {"1002", "美元存款"}, {"1003", "日元存款"}, {"1004", "港币存款"}});
    AddCurrency("0001", "美元");
    AddCurrency("0002", "日元");
    AddCurrency("0003", "港币");
    MakeForeign("1002", "0001");
    MakeForeign("1003", "0002");
    MakeForeign("1004", "0003");
    AddRate("0001", "20070101", 100, 800);
    AddRate("0001", "20070401", 100, 820);
    AddRate("0002", "20070101", 0, 5);  // no foreign amount: no rate, not a division error

    const struct {
        const char* date;
        const char* account;
        double rate;
    } cases[] = {
        {"20070315", "1002", 8.0},  // between two rates: the earlier one
        {"20070101", "1002", 8.0},  // on the rate's own day
        {"20070401", "1002", 8.2}, {"20071231", "1002", 8.2},
        {"20061231", "1002", 0},  // before the first rate
        {"20070315", "1003", 0},  // MY1 is 0
        {"20070315", "1004", 0},  // a currency without rates
        {"20070315", "1001", 0},  // not a foreign-currency account
        {"20070315", "9999", 0},  // no such account
        {"20070315", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.account);
        EXPECT_DOUBLE_EQ(GetRate(c.date, c.account, CZwSubt::ledgerMode, &db), c.rate);
    }
}

TEST_F(CurrencyStore, CurrenciesAreStoredAndReadBack) {
    EXPECT_EQ(NextCurrencyCode(&db), 1);
    AddCurrency("0010", "欧元");
    AddCurrency("0003", "O'Neil币");  // a quote in a name is data, not SQL
    Seed({{"6603", "汇兑损益"}});
    ASSERT_TRUE(UpdateCurrency("0010", {"0010", "欧元", "6603"}, &db));
    EXPECT_EQ(NextCurrencyCode(&db), 11);

    CurrencyList list;
    EXPECT_EQ(GetCurrencies(list, &db), 2);
    EXPECT_EQ(list, (CurrencyList{{"0003", "O'Neil币", ""}, {"0010", "欧元", "6603"}}));
    EXPECT_EQ(FindCurrencyRow("0010", list), 1);
    EXPECT_EQ(FindCurrencyRow("0099", list), 0);

    std::string name = "x", account = "y";
    EXPECT_TRUE(GetCurrency("0010", name, account, &db));
    EXPECT_EQ(name + "|" + account, "欧元|6603");
    EXPECT_FALSE(GetCurrency("0099", name, account, &db));
    EXPECT_EQ(name + "|" + account, "|");
}

TEST_F(CurrencyStore, DuplicateKeysAndUnstorableRowsAreRefused) {
    AddCurrency("0001", "美元");
    EXPECT_FALSE(InsertCurrency({"0001", "另一个", ""}, &db));
    // Eleven bytes do not fit NA: the row never arrives, so the insert must not claim success.
    EXPECT_FALSE(InsertCurrency({"0002", "超过十个字节的", ""}, &db));
    EXPECT_EQ(Column("Select WNO||NA From Wbt"), Strings{"0001美元"});

    AddRate("0001", "20070101", 100, 800.456);
    EXPECT_FALSE(InsertRate("0001", {"20070101", 100, 810}, &db));
    RateList rates;
    EXPECT_EQ(GetRates("0001", rates, &db), 1);
    EXPECT_EQ(rates, (RateList{{"20070101", 100, 800.46}}));  // stored with two decimals
    EXPECT_EQ(GetRates("", rates, &db), 0);

    DeleteRate("0001", "20070101", &db);
    EXPECT_TRUE(Column("Select T From Wbr").empty());
}

TEST_F(CurrencyStore, RatesAreStoredUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "localedef could not build a locale";
    AddCurrency("0001", "美元");
    AddRate("0001", "20070101", 100.5, 800.456);
    RateList rates;
    EXPECT_EQ(GetRates("0001", rates, &db), 1);
    EXPECT_EQ(rates, (RateList{{"20070101", 100.5, 800.46}}));
}

TEST_F(CurrencyStore, NewCodeCarriesRatesAndAccounts) {
    Sql("Create Table XM(KNO Text(25), FZ Text(1), FZN Text(4))");
    Sql("Insert Into XM(KNO,FZ,FZN) Values('1002','2','0001')");
    Seed({{"1002", "美元存款"}, {"1003", "日元存款"}});
    AddCurrency("0001", "美元");
    AddCurrency("0002", "日元");
    MakeForeign("1002", "0001");
    MakeForeign("1003", "0002");
    AddRate("0001", "20070101", 100, 800);
    AddRate("0002", "20070101", 100, 6);

    const Strings before = Snapshot();
    EXPECT_FALSE(UpdateCurrency("0001", {"0002", "美元", ""}, &db));
    EXPECT_FALSE(UpdateCurrency("0404", {"0005", "无此币", ""}, &db));
    EXPECT_EQ(Snapshot(), before);

    ASSERT_TRUE(UpdateCurrency("0001", {"0005", "美元", ""}, &db));
    EXPECT_EQ(Column("Select WNO From Wbt Order By WNO"), (Strings{"0002", "0005"}));
    EXPECT_EQ(Column("Select WNO||T From Wbr Order By WNO"), (Strings{"000220070101", "000520070101"}));
    EXPECT_EQ(Column("Select FZN From SUBT Order By KNO"), (Strings{"0005", "0002"}));
    EXPECT_EQ(Column("Select FZN From XM"), Strings{"0005"});
}

TEST_F(CurrencyStore, FailedCascadeChangesNothing) {
    Seed({{"1002", "美元存款"}});
    AddCurrency("0001", "美元");
    MakeForeign("1002", "0001");
    AddRate("0001", "20070101", 100, 800);
    // The accounts cannot be changed: the currency and its rates must stay as they were.
    Sql("Create Trigger NoSubtChange Before Update On SUBT Begin Select Raise(Abort,'locked'); End");

    const Strings before = Snapshot();
    EXPECT_THROW(UpdateCurrency("0001", {"0005", "美元", ""}, &db), platform::SqlError);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(CurrencyStore, DeleteKeepsReferencedCurrencies) {
    Seed({{"1002", "美元存款"}});
    AddCurrency("0001", "美元");
    AddCurrency("0002", "日元");
    MakeForeign("1002", "0001");
    AddRate("0001", "20070101", 100, 800);
    AddRate("0002", "20070101", 100, 6);

    EXPECT_FALSE(DeleteCurrency("0001", &db));
    EXPECT_TRUE(DeleteCurrency("0002", &db));
    EXPECT_EQ(Column("Select WNO From Wbt"), Strings{"0001"});
    EXPECT_EQ(Column("Select WNO From Wbr"), Strings{"0001"});
}

// Operator B renames one currency and recodes another on a connection of its own after A's list read
// them: A's delete takes only a currency as the list showed it.
TEST_F(CurrencyStore, ADeleteTakesOnlyTheCurrencyAsShown) {
    AddCurrency("0001", "美元");
    AddCurrency("0002", "日元");
    AddCurrency("0003", "欧元");
    const CStr3Rec shown[] = {{"0001", "美元", ""}, {"0002", "日元", ""}, {"0003", "欧元", ""}};
    {
        CDaoDatabase desk(db.name());
        desk.execute("Update Wbt Set NA='美金' Where WNO='0001'", platform::dbFailOnError);
        desk.execute("Update Wbt Set WNO='0004' Where WNO='0002'", platform::dbFailOnError);
    }
    const char* told[] = {"代码为0001的外币已被其他操作员修改，不能删除！",
                          "代码为0002的外币已被其他操作员删除或改了编码！", ""};
    for (std::size_t i = 0; i < std::size(shown); ++i) {
        std::string refusal;
        EXPECT_EQ(DeleteCurrency(shown[i].code, &db, &shown[i], &refusal), !*told[i]) << i;
        EXPECT_EQ(refusal, told[i]);
    }
    EXPECT_EQ(Column("Select WNO||NA From Wbt Order By WNO"), (Strings{"0001美金", "0004日元"}));
}

TEST_F(CurrencyStore, PasteFromAnotherYearKeepsExistingCodes) {
    platform::Database source(set.addYear(2007));
    UpdateLedgerSchema(&source);
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &source));
    ASSERT_TRUE(InsertCurrency({"0002", "日元", ""}, &source));
    AddCurrency("0002", "本年日元");

    for (const char* code : {"0001", "0002", "0009"})
        ImportCurrency(code, &source, &db);
    EXPECT_EQ(Column("Select WNO||NA From Wbt Order By WNO"), (Strings{"0001美元", "0002本年日元"}));
}

}  // namespace
