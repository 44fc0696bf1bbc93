// Numbering, storing, reading and deleting vouchers.
#include "voucher_fixture.h"

namespace vouchertest {
namespace {

// The next number follows the highest one stored, the free number is the lowest gap: after 记01,
// 记02 and 记04 these are 记05 and 记03. The class and its digits share four places, so 记 counts with
// two digits, A with three and a ledger without classes with four. At 记99 there is no next number,
// while 记01 may still be free.
TEST_F(VoucherTest, NumbersOfAMonthAndClass) {
    const struct {
        const char* name;
        std::initializer_list<const char*> classes;
        Strings stored;  // numbers of month 03
        const char* voucherClass;
        const char* next;  // "" when used up
        const char* free;
    } cases[] = {
        {"gap", {"记", "A"}, {"记01", "记02", "记04"}, "记", "记05", "记03"},
        {"two-byte class, empty month", {"记", "A"}, {}, "记", "记01", "记01"},
        {"one-byte class, empty month", {"记", "A"}, {"记01"}, "A", "A001", "A001"},
        {"first number missing", {"记"}, {"记02", "记03"}, "记", "记04", "记01"},
        {"no classes", {}, {"0001"}, "", "0002", "0002"},
        {"used up", {"记"}, {"记98", "记99"}, "记", "", "记01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From CerDir");
        Classes(c.classes);
        for (const std::string& cer : c.stored)
            ASSERT_EQ(Voucher("03", cer), 1) << cer;
        // A voucher in month 04 must not influence month 03. If the month were ignored, 记07 would
        // turn the next number of the gap case from 记05 into 记08.
        Voucher("04", std::string(c.voucherClass) + (*c.voucherClass ? "" : "00") + "07");
        EXPECT_EQ(NextVoucherNumber(c.voucherClass, "03", &db), c.next);
        EXPECT_EQ(FirstFreeVoucherNumber(c.voucherClass, "03", &db), c.free);
    }
}

// With two digits a class ends at 99, so a full month has neither a next nor a free number and
// both calls answer an empty string. Month 04 holds nothing and still starts at 记01.
TEST_F(VoucherTest, EveryNumberOfTheMonthTakenLeavesNoFreeNumber) {
    Classes({"记"});
    // One transaction around the 99 inserts, instead of a commit for each row.
    platform::Transaction fill(db);
    for (int n = 1; n <= 99; ++n)
        Sql("Insert Into CerDir(T,TT,CER) Values('20060310','03','记" + std::string(n < 10 ? "0" : "") +
            std::to_string(n) + "')");
    fill.commit();
    EXPECT_EQ(NextVoucherNumber("记", "03", &db), "");
    EXPECT_EQ(FirstFreeVoucherNumber("记", "03", &db), "");
    EXPECT_EQ(FirstFreeVoucherNumber("记", "04", &db), "记01");
}

// A number must be a known class followed by exactly the digits that fill the four places. 记5 is
// too short, A12345 too long, 记0a and Ax05 have a letter among the digits, and X001 has no such
// class. Without classes all four places must be digits, so A012 is refused.
TEST_F(VoucherTest, InsertVoucherHeadAcceptsOnlyTheClassAndItsDigits) {
    const struct {
        std::initializer_list<const char*> classes;
        const char* number;
        int stored;
    } cases[] = {
        {{"记", "A"}, "A005", 1},   {{"记", "A"}, "记05", 1}, {{"记", "A"}, "X001", 0},
        {{"记", "A"}, "记5", 0},    {{"记", "A"}, "记0a", 0}, {{"记", "A"}, "Ax05", 0},
        {{"记", "A"}, "A12345", 0}, {{}, "0012", 1},          {{}, "A012", 0},
        {{"A", "AB"}, "AB12", 1},
    };
    // AB12 shows that a failed match with one class does not settle it: under A the rest would be
    // B12, which is not a number, but under AB it is 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Sql("Delete From CerDir");
        Classes(c.classes);
        // A refusal is the result 0, not an exception, and it leaves no header behind.
        EXPECT_EQ(Voucher("03", c.number), c.stored);
        EXPECT_EQ(Count("Select Count(*) From CerDir"), c.stored);
    }
}

// A number is unique within its month: the second 记05 of May is refused with 0, the one of June is
// stored. The refused insert must also end its unit of work, which the depth of 0 confirms.
TEST_F(VoucherTest, ADuplicateNumberLeavesOneVoucher) {
    Classes({"记"});
    EXPECT_EQ(Voucher("05", "记05"), 1);
    EXPECT_EQ(Voucher("05", "记05"), 0);
    EXPECT_EQ(Voucher("06", "记05"), 1);
    EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='05'"), 1);
    EXPECT_EQ(db.transactionDepth(), 0);
}

// The middle line has neither amount nor quantity and is dropped on storing. The remaining two are
// numbered 1 and 2, without a gap where it stood. The quotes in the summary must come back
// unchanged.
TEST_F(VoucherTest, StoredVoucherReadsBackWithQuotesAndWithoutEmptyLines) {
    Classes({"记"});
    const std::vector<CPzLine> lines = {Line("1001", 1, 100, "收'王'款"), Line("1002-01", 1, 0),
                                        Line("2001", -1, 100, "应付")};
    ASSERT_EQ(Voucher("02", "记01", "101", lines), 1);
    CVoucherHead head;
    ASSERT_TRUE(LoadVoucherHead("02", "记01", head, &db));
    EXPECT_EQ(head.T, "20060210");
    EXPECT_EQ(head.OPP, "101");
    EXPECT_EQ(head.MK, "0");
    std::vector<CPzLine> read;
    ASSERT_EQ(LoadVoucherLines("02", "记01", read, &db), 2);
    EXPECT_EQ(read[0].m_strSummary, "收'王'款");
    EXPECT_EQ(read[1].m_strAccount, "2001");
    EXPECT_EQ(read[1].m_nDirection, -1);
    EXPECT_EQ(read[1].m_strExtra1, "101");
    EXPECT_EQ(Column("Select RN From P0 Order By RN"), (Strings{"1", "2"}));
    // The head still holds 记01 from the load above. A load that finds nothing resets it, so a
    // caller never goes on with the values of another voucher.
    EXPECT_FALSE(LoadVoucherHead("02", "记02", head, &db));
    EXPECT_EQ(head, CVoucherHead());

    std::vector<CVoucherHead> heads;
    // Quoted, the whole text is compared with OPP and matches no maker. If the quote inside it
    // ended the literal, the Or part would be true for every header.
    EXPECT_EQ(QueryVoucherHeads("OPP=" + platform::sqlQuote("1' Or '1'='1"), heads, &db), 0);
}

// A date outside 2006 moves to the nearest end of the year, and the month follows the moved date:
// 20070101 becomes 20061231 with month 12.
TEST_F(VoucherTest, InitNewKeepsTheDateInsideTheYear) {
    ASSERT_TRUE(set.logOn("102"));
    const struct {
        const char* date;
        const char* T;
        const char* TT;
    } cases[] = {
        {"20060315", "20060315", "03"}, {"20050101", "20060101", "01"}, {"20070101", "20061231", "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        CVoucherHead head;
        head.InitNew(&db, c.date);
        EXPECT_EQ(head.T, c.T);
        EXPECT_EQ(head.TT, c.TT);
        EXPECT_EQ(head.OPP, "102");
        EXPECT_EQ(head.CER, "0001");
    }
    CVoucherHead today;
    today.InitNew(&db, "");
    // Without a date the day depends on when the test runs, so just the year is checked.
    EXPECT_EQ(today.T.substr(0, 4), "2006");

    // With February closed a date up to its end moves to the first day of March; later ones stay.
    db.execute("Update SysTab Set MM=2", platform::dbFailOnError);
    for (const auto& [date, T] : {std::pair{"20060131", "20060301"}, std::pair{"20060228", "20060301"},
                                  std::pair{"20060302", "20060302"}}) {
        CVoucherHead head;
        head.InitNew(&db, date);
        EXPECT_EQ(head.T, T) << date;
        EXPECT_EQ(head.TT, "03") << date;
    }
}

// Answers both for deleting and for changing the mark, since a table tied to vouchers has to
// follow both. The position in the two lists pairs a table with its fields.
struct RelatedRows : CKwDataType {
    void GetTableList(std::string_view kind, std::vector<std::string>& tables,
                      std::vector<std::string>& fields) override {
        if (kind == "CERDIR_DELETE" || kind == "CERDIR_UPDATE_MK") {
            tables.push_back("PMX");
            fields.push_back(kind == "CERDIR_DELETE" ? "TT,Cer" : "TT,Cer,Mk");
        }
        // Deleting by month alone would also take the rows of the month's other vouchers. That is
        // why a list without a number field is skipped, while the complete entry before it still
        // applies.
        if (kind == "CERDIR_DELETE") {
            tables.push_back("PMX");
            fields.push_back("TT");  // no number field: passed over
        }
    }
};

// For 102 just 0001 may go: 0002 was made by 101, and 0003 is 102's own but reviewed. Refusals
// answer false and leave header and lines in place.
TEST_F(VoucherTest, DeleteTakesHeaderLinesAndRelatedRowsOnlyForItsMaker) {
    app.add<RelatedRows>();
    Sql("Create Table PMX(TT CHAR(2),Cer CHAR(4),Mk CHAR(1))");
    Sql("Insert Into PMX Values('01','0001','0')");
    ASSERT_TRUE(set.logOn("102"));
    Voucher("01", "0001", "102");
    Voucher("01", "0002", "101");
    Voucher("01", "0003", "102");
    // Sets the review on the header alone. The lines of 0003 keep their unreviewed mark, so the
    // refusal rests on the header.
    Sql("Update CerDir Set OPN='101',MK='4' Where CER='0003'");

    EXPECT_FALSE(DeleteVoucher("01", "0002", &db, true));
    EXPECT_FALSE(DeleteVoucher("01", "0003", &db, true));
    EXPECT_TRUE(DeleteVoucher("01", "0001", &db, true));
    EXPECT_EQ(Column("Select CER From CerDir Order By CER"), (Strings{"0002", "0003"}));
    EXPECT_EQ(Column("Select Distinct CER From P0 Order By CER"), (Strings{"0002", "0003"}));
    EXPECT_EQ(Count("Select Count(*) From PMX"), 0);
}

// The delete throws at the missing table, and the header and both lines must still be there: a
// voucher goes together with its related rows or not at all.
TEST_F(VoucherTest, AFailingRelatedTableLeavesTheVoucherWhole) {
    app.add<RelatedRows>();  // PMX does not exist
    ASSERT_TRUE(set.logOn("102"));
    Voucher("01", "0001", "102");
    EXPECT_THROW(DeleteVoucher("01", "0001", &db, true), platform::SqlError);
    EXPECT_EQ(Count("Select Count(*) From CerDir"), 1);
    EXPECT_EQ(Count("Select Count(*) From P0"), 2);
    EXPECT_EQ(db.transactionDepth(), 0);
}

}  // namespace
}  // namespace vouchertest
