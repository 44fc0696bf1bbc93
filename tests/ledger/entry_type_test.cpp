// Entry types: pattern coverage, the check of a voucher against them, crossing types and storage.
#include "ledger/entry_type.h"

#include "ledger_fixture.h"

namespace {

using ledgertest::LedgerTest;
using ledgertest::Strings;

// Direction 1 is a debit line and -1 a credit line, as the voucher checks below use them.
CPzLine Line(const char* account, int direction, double amount) {
    CPzLine line;
    line.m_strAccount = account;
    line.m_nDirection = direction;
    line.m_dAmount = amount;
    return line;
}

// The name is built from the code, so a test can tell from the name alone which type a check came
// back with.
CEntryType Type(const char* code, const char* debit, const char* credit, int use0, int use1) {
    CEntryType t;
    t.m_strCode = code;
    t.m_strName = std::string("类型") + code;
    t.m_strDebit = debit;
    t.m_strCredit = credit;
    t.m_nUse0 = use0;
    t.m_nUse1 = use1;
    return t;
}

// A pattern covers a code and its sub-levels, but only up to a hyphen: 1001 covers 1001-02 and not
// 10011. The ? stands for exactly one character. In "*01" the star takes "10", the pattern ends at
// 1001, and -0123 counts as a sub-level. In a list one covering pattern is enough.
TEST(EntryTypePatterns, Coverage) {
    const struct {
        const char* patterns;
        const char* code;
        bool covers;
    } cases[] = {
        {"1001", "1001", true},        {"1001", "1001-02", true}, {"1001", "10011", false},
        {"1*", "2100", false},         {"1*", "1100", true},      {"*01", "1001-0123", true},
        {"2001;1001", "1001-1", true}, {"", "1001", false},       {"100?", "1002-3", true},
        {"100?", "100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.patterns) + " / " + c.code);
        EXPECT_EQ(EntryPatternCovers(c.patterns, c.code), c.covers);
    }
}

TEST(EntryTypePatterns, CheckVoucher) {
    // The result is 0 when the entry is not there, 1 when it is found with a definite amount, and
    // 2 when both sides have other lines. With debits of 30 and 20 against credits of 10 and 40,
    // no single amount can be given to the entry, so it stays 0.
    const struct {
        const char* label;
        std::vector<CPzLine> lines;
        int found;
        double amount;
    } cases[] = {
        {"the entry alone", {Line("1001", 1, 50), Line("2001-1", -1, 50)}, 1, 50},
        {"other debit lines: the covered debit amount",
         {Line("1001", 1, 30), Line("1002", 1, 20), Line("2001", -1, 50)},
         1,
         30},
        {"other credit lines: the covered credit amount",
         {Line("1001", 1, 30), Line("2001", -1, 10), Line("3001", -1, 20)},
         1,
         10},
        {"other lines on both sides",
         {Line("1001", 1, 30), Line("1002", 1, 20), Line("2001", -1, 10), Line("3001", -1, 40)},
         2,
         0},
        {"no credit side", {Line("1001", 1, 30), Line("3001", -1, 30)}, 0, 0},
        {"zero lines neither cover nor spoil",
         {Line("1001", 1, 30), Line("1002", 1, 0.000001), Line("2001", -1, 30), Line("3001", -1, 0)},
         1,
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The -1 shows that the amount is set on every outcome, including those that answer 0.
        double amount = -1;
        EXPECT_EQ(CEntryType::CheckVoucher("1001", "2001", c.lines, amount), c.found);
        EXPECT_DOUBLE_EQ(amount, c.amount);
    }
}

TEST(EntryTypePatterns, CrossingTypes) {
    EXPECT_FALSE(CEntryType::IsDistinct({"1001", "2001"}, {"1001", "2001"}));
    // A shared credit side alone is no crossing; the debit sides 1001 and 1002 keep these types
    // apart.
    EXPECT_TRUE(CEntryType::IsDistinct({"1001", "2001"}, {"1002", "2001"}));
    EXPECT_FALSE(CEntryType::IsDistinct({"1001-1", "2*"}, {"1001", "2001;3001"}));
    EXPECT_TRUE(CEntryType::IsDistinct({"1001;1003", "2001"}, {"1001", "2001"}));

    std::vector<CEntryType> types = {Type("0001", "1001", "2001", 1, 2), Type("0002", "1002", "2001", 1, 1),
                                     Type("0003", "2001", "1001", 0, 1), Type("0004", "2001", "1002", 1, 2)};
    int first = -1, second = -1;
    // 0003's reverse is 0001's entry.
    EXPECT_FALSE(CEntryType::CheckUnique(types, first, second));
    // The results are positions in the vector, not codes: 0 is type 0001 and 2 is type 0003.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    // With usage 2 the reverse of 0003 no longer takes part, so the check moves on to the next
    // crossing pair.
    types[2].m_nUse1 = 2;
    // 0002's reverse (2001, 1002) against 0004's entry.
    EXPECT_FALSE(CEntryType::CheckUnique(types, first, second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    // Usage 0 takes the entry of 0004 out as well, and no crossing is left.
    types[3].m_nUse0 = 0;
    EXPECT_TRUE(CEntryType::CheckUnique(types, first, second));
}

TEST_F(LedgerTest, VouchersAgainstStoredEntryTypes) {
    // The credit line is on a sub-account, which the type's pattern 1002 covers.
    const std::vector<CPzLine> withdrawal = {Line("1001", 1, 50), Line("1002-1", -1, 50)};
    // Both sides carry a line foreign to the type, so the entry cannot be separated, and the
    // voucher fails whatever the usages are.
    const std::vector<CPzLine> mixed = {Line("1001", 1, 50), Line("1003", 1, 5), Line("1002", -1, 50),
                                        Line("6001", -1, 5)};
    // This is the withdrawal with its sides exchanged, so the type's reverse usage decides about
    // it.
    const std::vector<CPzLine> deposit = {Line("1002", 1, 50), Line("1001", -1, 50)};
    CEntryType broken;
    EXPECT_TRUE(broken.CheckVouchers(mixed, &db));  // no types at all

    const struct {
        const char* label;
        int use0, use1;
        bool withdrawalOk, mixedOk, depositOk;
    } cases[] = {
        {"forbidden entry", 0, 2, false, false, true},
        {"fetchable entry", 1, 2, true, false, true},
        {"forbidden reverse", 1, 0, true, false, false},
        {"fetchable reverse", 1, 1, true, false, true},
        {"entry usage 2 breaks everything", 2, 2, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Sql("Delete From Flxz");
        ASSERT_TRUE(Type("0007", "1001", "1002", c.use0, c.use1).Insert(&db));
        CEntryType found;
        EXPECT_EQ(found.CheckVouchers(withdrawal, &db), c.withdrawalOk);
        EXPECT_EQ(found.CheckVouchers(mixed, &db), c.mixedOk);
        EXPECT_EQ(found.CheckVouchers(deposit, &db), c.depositOk);
        if (!c.depositOk) {
            // After a failed check the object holds the type that the voucher broke.
            EXPECT_EQ(found.m_strName, "类型0007");
        }
    }
}

TEST_F(LedgerTest, EntryTypeStorage) {
    EXPECT_EQ(CEntryType::NextCode(&db), "0001");
    ASSERT_TRUE(Type("0001", "1001;1002", "2*", 1, 2).Insert(&db));
    CEntryType quoted = Type("0009", "1001", "2001", 0, 1);
    quoted.m_strName = "收'款";
    ASSERT_TRUE(quoted.Insert(&db));
    // The next code is the highest plus one, padded to four digits; the gap from 0002 to 0008 is
    // not filled.
    EXPECT_EQ(CEntryType::NextCode(&db), "0010");

    EXPECT_FALSE(Type("0001", "", "", 1, 1).Insert(&db));
    EXPECT_EQ(prompt.lastText(), "该顺序码已被使用！");
    // The argument names the stored row and the object carries the new code, so this tries to move
    // 0001 onto the taken 0009.
    EXPECT_FALSE(Type("0009", "", "", 1, 1).Update("0001", &db));
    EXPECT_EQ(prompt.lastText(), "目标顺序码已存在！");
    // A text wider than its column is named, not taken for a used code; nothing changes.
    const std::string digits(251, '1');
    CEntryType wide = Type("0003", digits.c_str(), "", 1, 1);
    EXPECT_FALSE(wide.Insert(&db));
    EXPECT_EQ(prompt.lastText(), "借方科目超过250个字节，不能存盘！");
    wide = Type("00011", "", "", 1, 1);
    EXPECT_FALSE(wide.Update("0001", &db));
    EXPECT_EQ(prompt.lastText(), "代码超过4个字节，不能存盘！");
    wide = Type("0003", "", "", 1, 1);
    wide.m_strName.clear();
    for (int i = 0; i < 126; ++i)
        wide.m_strName += "乙";  // 252 bytes in GBK, 378 in UTF-8
    EXPECT_FALSE(wide.Insert(&db));
    EXPECT_EQ(prompt.lastText(), "名称超过250个字节，不能存盘！");
    // One character is three bytes in UTF-8, so the cut removes exactly one 乙 and leaves 125,
    // which make 250 bytes in GBK.
    wide.m_strName.resize(wide.m_strName.size() - 3);  // 250 bytes fit
    EXPECT_TRUE(wide.Insert(&db));
    EXPECT_EQ(Column("Select KNO From Flxz Order By KNO"), (Strings{"0001", "0003", "0009"}));
    ASSERT_TRUE(CEntryType::Delete("0003", &db));

    ASSERT_TRUE(Type("0002", "1001", "2001", 0, 0).Update("0001", &db));
    std::vector<CEntryType> all;
    ASSERT_EQ(CEntryType::LoadAll(all, &db), 2);
    EXPECT_EQ(all[0].m_strCode, "0002");
    EXPECT_EQ(all[0].m_nUse1, 0);
    EXPECT_EQ(all[1].m_strName, "收'款");

    CEntryType loaded = Type("x", "", "", 1, 1);
    // A failed Load leaves the record as it was, so the code is still "x".
    EXPECT_FALSE(loaded.Load("0001", &db));
    EXPECT_EQ(loaded.m_strCode, "x");
    ASSERT_TRUE(loaded.Load("0009", &db));
    EXPECT_EQ(loaded.m_strDebit, "1001");
    EXPECT_EQ(loaded.m_nUse0, 0);
    loaded.Clear();
    // A cleared type starts with entry usage 1, not 0.
    EXPECT_EQ(loaded.m_nUse0, 1);
    EXPECT_TRUE(loaded.m_strCode.empty());

    EXPECT_TRUE(CEntryType::Delete("0009", &db));
    EXPECT_EQ(Column("Select KNO From Flxz"), (Strings{"0002"}));
}

}  // namespace
