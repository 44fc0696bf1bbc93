// Numbers typed into a voucher, and those computed from them, are read and stored with a decimal point
// when the desktop's locale writes a decimal comma.
#include <gtest/gtest.h>

#include <string>

#include "common/decimal_comma.h"
#include "voucher_window_fixture.h"

namespace vouchertest {
namespace {

using namespace pz_column;

TEST_F(VoucherWindowTest, TypedAndComputedNumbersAreStoredWithAPointUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "localedef could not build the locale";
    LogOn("102");
    const struct {
        const char* name;
        std::initializer_list<std::pair<int, std::string>> first;  // typed in this order
        const char* counter;                                       // the credit of the second line
        const char* stored;
    } cases[] = {
        {"a typed amount", {{kAccount, "1001"}, {kDebit, "12.50"}}, "12.50", "1001 12.5 0.0"},
        {"thousands commas", {{kAccount, "1001"}, {kDebit, "1,234.56"}}, "1234.56", "1001 1234.56 0.0"},
        {"rate × quantity", {{kAccount, "1403"}, {kRate, "2.5"}, {kQuantity, "4"}}, "10", "1403 10.0 4.0"},
        {"quantity × rate",
         {{kAccount, "1403"}, {kQuantity, "0.5"}, {kRate, "3.25"}},
         "1.63",
         "1403 1.63 0.5"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open({}, 1);
        View();
        const std::string cer = "000" + std::to_string(++number);
        doc->m_Head.T = "20060310";
        doc->m_Head.CER = cer;
        doc->ShowHead();
        for (const auto& [code, text] : c.first) {
            doc->SetCell(0, code, text);
            view->OnCellChanged(text, 0, Position(code), "TEXT");
        }
        Row(1, {{kAccount, "2001"}, {kCredit, c.counter}});
        ASSERT_TRUE(doc->SaveData(false)) << doc->InfoLines().back();
        EXPECT_EQ(Column("Select KNO||' '||MY||' '||NU From P0 Where CER='" + cer + "' And F=1"),
                  (Strings{c.stored}));
    }
}

}  // namespace
}  // namespace vouchertest
