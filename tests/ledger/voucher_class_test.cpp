// Voucher classes, the voucher numbers built on them, and the shared line records.
#include "ledger/voucher_class.h"

#include "ledger_fixture.h"
#include "platform/sql_error.h"

namespace {

using ledgertest::LedgerTest;
using ledgertest::Strings;

struct VoucherClasses : LedgerTest {
    // Replaces the whole table, so Classes({}) leaves a year without classes. Here the name is "类"
    // followed by the code.
    void Classes(std::initializer_list<const char*> codes) {
        Sql("Delete From CERCLS");
        for (const char* code : codes)
            Sql(std::string("Insert Into CERCLS Values('") + code + "','类" + code + "')");
    }
    // Writes the voucher's directory row and a line under the same number, so a rename can be
    // checked in CERDIR and in P0.
    void AddVoucher(const std::string& cer) {
        Sql("Insert Into CERDIR(T,CER,TT) Values('20060105'," + platform::sqlQuote(cer) + ",'01')");
        AddLine("1001", cer);
    }
};

// A number is a class code and digits filled with zeros to four characters in all: "AB7" gives
// AB07. Too many digits lose the leading ones, so "A12345" gives A345 and "CD123" gives CD23.
// Zero, no digits or "-5" give number 1. Without classes the whole text is the number: "7" gives
// 0007. Small letters don't match a class.
TEST_F(VoucherClasses, SplitVoucherNumber) {
    const struct {
        std::initializer_list<const char*> classes;
        const char* typed;
        const char* number;  // "" when refused
    } cases[] = {
        {{"A", "B"}, "A3", "A003"},
        {{"A", "B"}, "A0", "A001"},
        {{"A", "B"}, "A", "A001"},
        {{"A", "B"}, "B-5", "B001"},
        {{"A", "B"}, "A12345", "A345"},
        {{"A", "B"}, "C12", ""},
        {{"A", "B"}, "a3", ""},
        {{"A", "B"}, "", ""},
        {{"AB", "CD"}, "AB7", "AB07"},
        {{"AB", "CD"}, "A", ""},
        {{"AB", "CD"}, "CD123", "CD23"},
        {{}, "7", "0007"},
        {{}, "x", "0001"},
    };
    for (const auto& c : cases) {
        Classes(c.classes);
        SCOPED_TRACE(c.typed);
        // The typed text is rewritten in place and emptied on refusal; the return value is only
        // the message, empty on success.
        std::string number = c.typed;
        EXPECT_EQ(SplitVoucherNumber(number, &db), *c.number ? "" : kNoValidVoucherClass);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(VoucherClasses, FindingClasses) {
    Classes({"B", "A", "AB"});
    // Both A and AB begin this number. The first class in code order wins, not the longest one.
    EXPECT_EQ(FindVoucherClassOfNumber("AB012", &db), "A");
    // Case is ignored here, while SplitVoucherNumber refuses "a3" with class A present.
    EXPECT_EQ(FindVoucherClassOfNumber("b012", &db), "B");
    EXPECT_EQ(FindVoucherClassOfNumber("C012", &db), "");
    // An empty or unknown code falls back to the first class in code order. With no class at all
    // the result is empty, as the end of this test shows.
    EXPECT_EQ(GetValidVoucherClass("", &db), "A");
    EXPECT_EQ(GetValidVoucherClass("X", &db), "A");
    EXPECT_EQ(GetValidVoucherClass("B", &db), "B");
    EXPECT_EQ(GetVoucherClassName("AB", &db), "类AB");
    // The apostrophe must reach the query as part of the code; the lookup simply finds nothing.
    EXPECT_EQ(GetVoucherClassName("X'", &db), "");
    CStr2Rec found;
    EXPECT_TRUE(FindVoucherClass("B", found, &db));
    EXPECT_EQ(found, (CStr2Rec{"B", "类B"}));
    EXPECT_FALSE(FindVoucherClass("Z", found, &db));
    // A failed search still writes the code looked for into the record, replacing the B found
    // before.
    EXPECT_EQ(found.m_strCode, "Z");

    std::vector<CStr2Rec> classes{{"Q", "已有"}};
    // Appends to the vector and returns only the number loaded: the entry Q stays first, giving
    // four entries.
    EXPECT_EQ(LoadVoucherClasses(classes, &db), 3);
    EXPECT_EQ(classes.size(), 4u);
    // Indexes count from zero over Q, A, AB, B. An unknown code gives 0, which is also the index
    // of the first entry.
    EXPECT_EQ(FindStr2RecByCode("AB", classes), 2);
    EXPECT_EQ(FindStr2RecByCode("Z", classes), 0);

    Classes({});
    EXPECT_EQ(GetValidVoucherClass("", &db), "");
}

TEST_F(VoucherClasses, AddOnlyNewCodesAndOnlyBeforeTheFirstVoucher) {
    Classes({"A"});
    EXPECT_TRUE(AddVoucherClass({"B", "银'行"}, &db));
    EXPECT_FALSE(AddVoucherClass({"A", "重复"}, &db));
    EXPECT_FALSE(AddVoucherClass({"C", "一二三四五六七八九十一"}, &db));  // name too long
    // Stored only after the refusals above, so those come from the duplicate code and the long
    // name, and the next one from the voucher alone.
    AddVoucher("A001");
    EXPECT_FALSE(AddVoucherClass({"C", "转账"}, &db));
    EXPECT_EQ(Column("Select CNO||NA From CERCLS Order By CNO"), (Strings{"A类A", "B银'行"}));
}

TEST_F(VoucherClasses, RenameCarriesTheCodeIntoVoucherNumbers) {
    Classes({"A", "B", "C"});
    AddVoucher("A003");
    AddVoucher("B003");
    AddLine("1001", "");  // an opening row has no number
    ASSERT_TRUE(RenameVoucherClass("A", {"D", "现金"}, &db));
    EXPECT_EQ(Column("Select CNO||NA From CERCLS Order By CNO"), (Strings{"B类B", "C类C", "D现金"}));
    // Only numbers of the renamed class change: A003 becomes D003, while B003 keeps its number.
    EXPECT_EQ(Column("Select CER From CERDIR Order By CER"), (Strings{"B003", "D003"}));
    EXPECT_EQ(Column("Select CER From P0 Order By CER"), (Strings{"", "B003", "D003"}));

    // Onto another class's code: nothing changes.
    EXPECT_FALSE(RenameVoucherClass("D", {"B", "重"}, &db));
    // A number that no longer fits its column undoes the whole rename.
    EXPECT_THROW(RenameVoucherClass("D", {"DE", "长"}, &db), platform::SqlError);
    // D003 would have become DE003, five characters. The class row must be back as well as the
    // numbers, and no transaction may be left open.
    EXPECT_EQ(Column("Select CNO||NA From CERCLS Order By CNO"), (Strings{"B类B", "C类C", "D现金"}));
    EXPECT_EQ(Column("Select CER From P0 Order By CER"), (Strings{"", "B003", "D003"}));
    EXPECT_EQ(db.transactionDepth(), 0);

    // An unknown class and a name that is too long are refused with false, not with an exception.
    EXPECT_FALSE(RenameVoucherClass("X", {"Y", "无"}, &db));
    EXPECT_FALSE(RenameVoucherClass("C", {"C", "一二三四五六七八九十一"}, &db));
    // Only the name: the numbers stay.
    ASSERT_TRUE(RenameVoucherClass("C", {"C", "转账"}, &db));
    EXPECT_EQ(GetVoucherClassName("C", &db), "转账");
}

// Amount and quantity are compared with a tolerance that lies between 5e-7 and 2e-6; the direction
// and the texts must match exactly.
TEST(PzLine, EqualWithinTolerance) {
    CPzLine base;
    base.m_strSummary = "提现";
    base.m_strAccount = "1001";
    base.m_nDirection = 1;
    base.m_dAmount = 100;
    base.m_dQuantity = 2;
    const struct {
        const char* label;
        void (*change)(CPzLine&);
        bool equal;
    } cases[] = {
        {"amount off by 5e-7", [](CPzLine& l) { l.m_dAmount += 0.0000005; }, true},
        {"quantity off by 5e-7", [](CPzLine& l) { l.m_dQuantity -= 0.0000005; }, true},
        {"amount off by 2e-6", [](CPzLine& l) { l.m_dAmount += 0.000002; }, false},
        {"quantity off by 2e-6", [](CPzLine& l) { l.m_dQuantity += 0.000002; }, false},
        {"direction", [](CPzLine& l) { l.m_nDirection = -1; }, false},
        {"summary", [](CPzLine& l) { l.m_strSummary = "存现"; }, false},
        {"account", [](CPzLine& l) { l.m_strAccount = "1002"; }, false},
        {"first extra text", [](CPzLine& l) { l.m_strExtra1 = "101"; }, false},
        {"second extra text", [](CPzLine& l) { l.m_strExtra2 = "x"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case, so one changed field alone decides the result.
        CPzLine other = base;
        c.change(other);
        EXPECT_EQ(other == base, c.equal);
        EXPECT_EQ(other != base, !c.equal);
    }
    CPzLine cleared = base;
    // Clearing must reset each field that the comparison looks at, or the line would differ from a
    // new one.
    cleared.Clear();
    EXPECT_EQ(cleared, CPzLine());
}

}  // namespace
