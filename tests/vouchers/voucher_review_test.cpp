// Reviewing a voucher and taking the review back: the checks in their order and the state they write.
#include "vouchers/voucher_review.h"

#include <filesystem>
#include <functional>

#include "core/fixed_text.h"
#include "platform/database_replace.h"
#include "voucher_fixture.h"

namespace vouchertest {
namespace {

// Start of the refusals that name voucher 0001 of month 01, so a case adds just its reason. The
// entry-type refusal runs on straight after the number, without this line break and tab, and is
// spelled in full in its test.
const char* const kP = "凭证：01_0001\n\t";

// Logs on as 101 while Voucher() stores 102 as the default maker, because a voucher's maker may
// not review it. A case that needs the two to be the same passes "101" as the maker.
struct ReviewTest : VoucherTest {
    void SetUp() override {
        VoucherTest::SetUp();
        ASSERT_TRUE(set.logOn("101"));
    }
    // ReviewVoucher writes the message when it refuses and leaves it alone when it succeeds, so
    // the preset text coming back means the voucher was reviewed. The month is fixed at 01.
    std::string Review(const std::string& number = "0001") {
        std::string message = "untouched";
        ReviewVoucher(message, "01", number, &db);
        return message;
    }
    std::string Cancel(const std::string& number = "0001") {
        std::string message = "untouched";
        CancelVoucherReview(message, "01", number, &db);
        return message;
    }
    // The header's mark and reviewer, then the distinct marks of the lines: "4/101", "4" when
    // reviewed, "0/", "0" when not. Lines that disagreed would add a row. The query does not
    // filter by number, so it suits tests that store a single voucher.
    Strings State() { return Column("Select MK||'/'||OPN From CerDir Union All Select Distinct MK From P0"); }
};

// Each refused case must fail with its own message, even where a second fault is present: the
// parent account case is also 50 out of balance, yet the account is named. The two-debit and
// two-credit cases add 100 and -100, so their sum is zero and the missing side is what refuses
// them.
TEST_F(ReviewTest, ChecksInTheirOrder) {
    const struct {
        const char* name;
        std::string maker;
        std::vector<CPzLine> lines;
        std::string message;
    } cases[] = {
        {"maker reviews", "101", Balanced(), std::string(kP) + "操作员与复核员相同，不能复核！"},
        {"no line", "102", {}, std::string(kP) + "为空凭证，不能复核！"},
        {"off by 0.002",
         "102",
         {Line("1001", 1, 100), Line("2001", -1, 99.998)},
         std::string(kP) + "借贷不平，不能复核！"},
        {"empty summary",
         "102",
         {Line("1001", 1, 100, ""), Line("2001", -1, 100)},
         std::string(kP) + "有空摘要的分录行，不能复核！"},
        {"unknown account",
         "102",
         {Line("1009", 1, 100), Line("2001", -1, 100)},
         std::string(kP) + "科目：1009不存在，不能复核！"},
        {"parent account before the balance",
         "102",
         {Line("1002", 1, 100), Line("2001", -1, 50)},
         std::string(kP) + "科目：1002非最低级，不能复核！"},
        {"two debits",
         "102",
         {Line("1001", 1, 100), Line("1001", 1, -100)},
         std::string(kP) + "此凭证没有贷方分录，不能复核！"},
        {"two credits",
         "102",
         {Line("1001", -1, 100), Line("1001", -1, -100)},
         std::string(kP) + "此凭证没有借方分录，不能复核！"},
        // A line without direction is on the debit side, in the review as in the entry-type checks.
        {"direction 0",
         "102",
         {Line("1001", 0, 100), Line("2001", 0, 100)},
         std::string(kP) + "此凭证没有贷方分录，不能复核！"},
        {"within 0.001", "102", {Line("1001", 1, 100), Line("2001", -1, 99.9995)}, "untouched"},
    };
    // The accepted case has to stay last: the check after the loop reviews the voucher it leaves
    // behind and expects to hear that it is already reviewed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From CerDir");
        Sql("Delete From P0");
        // The store writes just the header here, with no lines. For the case without lines P0 then
        // stays empty.
        ASSERT_EQ(Voucher("01", "0001", c.maker, {}), 1);
        // Lines as they may stand in the file, amounts not rounded to cents.
        int rn = 0;
        // Six decimals keep the two tolerance cases apart: 99.998 misses 100 by 0.002 and is
        // refused, 99.9995 misses it by 0.0005 and passes. Rounded to cents both would be 100.00.
        for (const CPzLine& l : c.lines)
            Sql("Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,F,MY,NU) Values('20060110','01','0001','0'," +
                std::to_string(++rn) + "," + platform::sqlQuote(l.m_strSummary) + "," +
                platform::sqlQuote(l.m_strAccount) + "," + std::to_string(l.m_nDirection) + "," +
                FixedText(l.m_dAmount, 6) + ",0)");
        EXPECT_EQ(Review(), c.message);
        const bool reviewed = c.message == "untouched";
        // A refusal may leave no trace, neither on the header nor on a line; a review marks the
        // header and both lines.
        EXPECT_EQ(Count("Select Count(*) From CerDir Where MK='4' And OPN='101'"), reviewed ? 1 : 0);
        EXPECT_EQ(Count("Select Count(*) From P0 Where MK='4'"),
                  reviewed ? static_cast<long>(c.lines.size()) : 0);
    }
    EXPECT_EQ(Review("0002"), std::string("凭证：01_0002\n\t不存在！"));
    EXPECT_EQ(Review(), std::string(kP) + "已经被复核！");
}

// A type whose use is forbidden refuses a voucher that matches it on both sides. 1002-01 falls
// under the debit pattern 1002 and 5101 under the credit pattern 5*, so 0001 is refused. In 0002
// the debit 1001 matches but the credit 2001 does not, so the type does not apply and the review
// goes through.
TEST_F(ReviewTest, AnEntryTypeRefusesTheReview) {
    CEntryType type;
    type.m_strCode = "0001";
    type.m_strName = "现金收入";
    type.m_strDebit = "1001;1002";
    type.m_strCredit = "5*";
    type.m_nUse0 = CEntryType::usageForbidden;
    type.m_nUse1 = CEntryType::usageUnspecified;
    ASSERT_TRUE(type.Insert(&db));
    Voucher("01", "0001", "102", {Line("1002-01", 1, 10), Line("5101", -1, 10)});
    Voucher("01", "0002", "102", {Line("1001", 1, 10), Line("2001", -1, 10)});
    EXPECT_EQ(Review("0001"), "凭证：01_0001不符合：\n(0001)现金收入\n对分录的限制！\n\t不能复核！");
    EXPECT_EQ(Review("0002"), "untouched");
}

// Names PMX as a table whose rows follow a voucher's mark. Tables and field lists are pushed in
// pairs, the fields being month, number and mark in that order; for other kinds it adds nothing.
struct RelatedMark : CKwDataType {
    void GetTableList(std::string_view kind, std::vector<std::string>& tables,
                      std::vector<std::string>& fields) override {
        if (kind != "CERDIR_UPDATE_MK") return;
        tables.push_back("PMX");
        fields.push_back("TT,Cer,Mk");
    }
};

// Takes one voucher through review and cancel, with a refused cancel for each reason: not
// reviewed, reviewed by someone else, month closed. The mark has to move in the header, the lines
// and PMX together.
TEST_F(ReviewTest, ReviewAndCancelCarryTheStateEverywhere) {
    app.add<RelatedMark>();
    Sql("Create Table PMX(TT CHAR(2),Cer CHAR(4),Mk CHAR(1))");
    Sql("Insert Into PMX Values('01','0001','0')");
    Voucher("01", "0001");
    EXPECT_EQ(Cancel(), std::string(kP) + "没有被复核！不必取消它的复核！");
    EXPECT_EQ(Review(), "untouched");
    EXPECT_EQ(State(), (Strings{"4/101", "4"}));
    EXPECT_EQ(Column("Select Mk From PMX"), Strings{"4"});

    ASSERT_TRUE(set.logOn("102"));
    EXPECT_EQ(Cancel(), std::string(kP) + "非您复核的凭证，不能取消它的复核！");
    ASSERT_TRUE(set.logOn("101"));
    // Closes month 01, the voucher's own month. It is opened again below so that the last cancel
    // can succeed.
    Sql("Update SysTab Set MM=1");
    EXPECT_EQ(Cancel(), std::string(kP) + "已被月结，不能取消它的复核！");
    EXPECT_EQ(State(), (Strings{"4/101", "4"}));
    Sql("Update SysTab Set MM=0");
    EXPECT_EQ(Cancel(), "untouched");
    // Cancelling also empties the reviewer, not just the mark.
    EXPECT_EQ(State(), (Strings{"0/", "0"}));
    EXPECT_EQ(Column("Select Mk From PMX"), Strings{"0"});
}

// Another copy of the program imported the year while A's window showed his vouchers: each command
// is told the import as its unit begins, and the imported file keeps what it holds.
TEST_F(ReviewTest, CommandsAfterAnImportAreToldTheImport) {
    Voucher("01", "0001");         // to review
    Voucher("01", "0002");         // reviewed, to cancel
    Voucher("01", "0003", "101");  // A's own, to delete
    ASSERT_EQ(Review("0002"), "untouched");
    // The copy is taken after the review of 0002, so the import brings back the same three
    // vouchers in the same states. A refusal below therefore comes from the replacement itself and
    // not from changed data.
    const std::string built = db.name() + ".built";
    std::filesystem::copy_file(db.name(), built);
    {
        CDaoDatabase importer(db.name());
        platform::ReplaceDatabaseContent(importer, built);
    }
    // Reads through a new connection each time, because how db behaves after the import is the
    // very thing under test.
    const auto held = [&] {
        CDaoDatabase fresh(db.name());
        platform::Statement rows(fresh, "Select CER||' '||MK||'/'||OPN From CerDir Order By CER");
        Strings out;
        while (rows.step())
            out.push_back(rows.text(0));
        return out;
    };
    const Strings imported = held();
    ASSERT_EQ(imported, (Strings{"0001 0/", "0002 4/101", "0003 0/"}));
    // Without the import each command would succeed for 101: 0001 is unreviewed and made by 102,
    // 0002 was reviewed by 101, and 0003 is 101's own and unreviewed.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"复核", [&] { Review("0001"); }},
        {"取消复核", [&] { Cancel("0002"); }},
        {"删除", [&] { DeleteVoucher("01", "0003", &db, true); }},
    };
    // Being told once is not enough: the second and third command must throw as well, and the file
    // must be unchanged after each.
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        try {
            command();
            ADD_FAILURE() << "not told";
        } catch (const platform::SqlError& error) {
            EXPECT_EQ(platform::sqlErrorText(error),
                      "本次修改未能保存，已撤销：年度数据文件已被导入的标准接口数据替换，请重新登录！");
        }
        EXPECT_EQ(held(), imported);
    }
}

// The missing table makes the review throw, and the marks of header and lines must be back at
// their old values. A depth of 0 shows that no transaction is left open on db.
TEST_F(ReviewTest, AFailingRelatedTableLeavesTheVoucherUnreviewed) {
    app.add<RelatedMark>();  // PMX does not exist
    Voucher("01", "0001");
    std::string message;
    EXPECT_THROW(ReviewVoucher(message, "01", "0001", &db), platform::SqlError);
    EXPECT_EQ(State(), (Strings{"0/", "0"}));
    EXPECT_EQ(db.transactionDepth(), 0);
}

// The answer is true when a pattern of the first argument finds no partner on the same side of the
// second. 2001 has none in 10*, so "1001;2001" gives true; 1001-01 finds 1001, which gives false.
// Empty sides have nothing to match and give false, even though the second argument's patterns are
// then without partners.
TEST(EntryPatterns, CoveredWhenAPatternFindsNoPartner) {
    const struct {
        CEntryType::Sides a, b;
        bool covered;
    } cases[] = {
        {{"1001", "5101"}, {"10*", "5*"}, false},     {{"10*", "5*"}, {"1001", "5101"}, false},
        {{"1001;2001", "5101"}, {"10*", "5*"}, true}, {{"1001", "5101"}, {"1001", ""}, true},
        {{"", ""}, {"1001", "5101"}, false},          {{"1001-01", "5101"}, {"1001", "5101"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a.debit) + " / " + std::string(c.b.debit));
        EXPECT_EQ(EntryPatternsCovered(c.a, c.b), c.covered);
    }
}

}  // namespace
}  // namespace vouchertest
