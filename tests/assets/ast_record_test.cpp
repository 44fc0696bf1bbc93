// The fixed-asset card: stored and read back as typed, compared with a tolerance, listed by group.
#include "assets/ast_record.h"

#include "asset_fixture.h"
#include "platform/sql_error.h"

namespace assettest {
namespace {

TEST_F(AssetTest, CardKeepsItsTextsAndFullPrecision) {
    CAstRecord card = Card("171-1", 3);
    // The quotes, the CR LF and the text that would close an SQL literal have to come back as
    // plain data.
    card.ggtz = "O'Brien \"型\"";
    card.bz = "第一行\r\n'); Delete From AST; --";
    card.mmy = 1234567.8912345678;
    // This sum is 0.30000000000000004 as a double; a store that kept 15 digits would give back
    // 0.3, which the exact comparison below catches and the tolerant one would not.
    card.zy = 0.1 + 0.2;
    card.my = 7;
    Store(card);
    Voucher("01", "0001", "102", {Line("171-1", 1, 5000), Line("1001", -1, 5000)});
    Voucher("02", "0002", "102", {Line("5502", 1, 80), Line("172", -1, 80)});
    PostAll();
    // Were this voucher counted, the gross value below would be 5009 instead of 5000.
    Voucher("03", "0003", "102", {Line("171-1", 1, 9), Line("1001", -1, 9)});  // not posted

    CAstRecord loaded;
    ASSERT_EQ(loaded.Load(false, "171-1", &db), 1);
    EXPECT_EQ(loaded, card);
    EXPECT_EQ(loaded.mmy, card.mmy);
    EXPECT_EQ(loaded.zy, card.zy);

    ASSERT_EQ(loaded.Load(true, "171-1", &db), 1);
    EXPECT_EQ(loaded.sKnoName, "名171-1");
    EXPECT_EQ(loaded.sMoName, "名172");
    EXPECT_EQ(loaded.sZoName, "名5502");
    EXPECT_DOUBLE_EQ(loaded.dGrossValue, 5000);
    EXPECT_DOUBLE_EQ(loaded.dDepreciated, 80);

    // A delete runs only inside the unit of work that compared the card with what was shown.
    EXPECT_THROW(CAstRecord::Delete("171-1", &db), platform::SqlError);
    EXPECT_EQ(loaded.Load(false, "171-1", &db), 1);
    {
        platform::Transaction work(db);
        CAstRecord::Delete("171-1", &db);
        work.commit();
    }
    // No row found gives 0 and resets the record, so nothing of the card loaded before is left in
    // it.
    EXPECT_EQ(loaded.Load(true, "171-1", &db), 0);
    EXPECT_EQ(loaded, CAstRecord());
}

TEST_F(AssetTest, MethodTextAndMissingDepreciationSubject) {
    // A method stored as the text 'x' reads as 0. With an empty MO there is no account to take
    // depreciation from, so that amount stays 0.
    Sql("Insert Into AST(KNO,K,MO,uy,nu,mmy,Amy,zy,zt,my) Values('171-2','x','',0,0,0,0,0,0,0)");
    CAstRecord card;
    ASSERT_EQ(card.Load(true, "171-2", &db), 1);
    EXPECT_EQ(card.K, 0);
    EXPECT_EQ(card.dDepreciated, 0);
    EXPECT_EQ(card.dGrossValue, 0);
}

TEST_F(AssetTest, AmountsCompareWithinAMillionth) {
    const CAstRecord card = Card("171-1");
    const struct {
        double delta;
        bool equal;
    } cases[] = {{5e-7, true}, {2e-6, false}};
    for (const auto& c : cases) {
        CAstRecord other = card;
        other.zy += c.delta;
        EXPECT_EQ(other == card, c.equal) << c.delta;
        other = card;
        other.dDepreciated += c.delta;
        EXPECT_EQ(other != card, !c.equal) << c.delta;
    }
    CAstRecord other = card;
    other.sZoName = "x";
    EXPECT_NE(other, card);
}

TEST_F(AssetTest, ListsTheCardsBelowAGroup) {
    // Stored out of order to show the sorting. Below 171 come the codes starting with "171-", so
    // 171 and 1711 drop out of the five and three remain.
    for (const char* code : {"171-2-1", "171", "1711", "171-1", "171-9"})
        Store(Card(code));
    std::vector<std::string> codes, names;
    EXPECT_EQ(ListAstCodes("171", codes, names, &db), 3);
    EXPECT_EQ(codes, (Strings{"171-1", "171-2-1", "171-9"}));
    EXPECT_EQ(names, (Strings{"名171-1", "名171-2-1", ""}));
    EXPECT_EQ(ListAstCodes("", codes, names, &db), 5);
    // The second call refills the lists: codes appended to the former three would still begin with
    // 171-1.
    EXPECT_EQ(codes.front(), "171");
    // A group code with a quote or a NUL byte is only a code that has no cards.
    for (const std::string& parent : {std::string("171'"), std::string("171\0", 4), std::string("1*")})
        EXPECT_EQ(ListAstCodes(parent, codes, names, &db), 0) << parent;
}

}  // namespace
}  // namespace assettest
