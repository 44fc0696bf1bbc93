#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "platform/database.h"
#include "platform/jet_functions.h"
#include "platform/sql_quote.h"

using namespace platform;

namespace {

std::string eval(Database& db, const std::string& expr) {
    Statement st(db, "SELECT " + expr);
    st.step();
    return st.isNull(0) ? "NULL" : st.text(0);
}

}  // namespace

TEST(JetFunctions, EvaluateAsJetDid) {
    test::TempFolder dir;
    Database db(dir.file("f.db"), Database::OpenMode::Create);
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"Len('记01')", "4"},
        {"Mid('记01',3)", "01"},
        {"Mid('记账凭证',3,4)", "账凭"},
        {"Left('记账凭证',3)", "记"},
        {"Right('记账01',3)", "01"},
        {"Val('  12 3abc')", "123"},
        {"Val('-1.5e2x')", "-150"},
        {"Val('2.5')", "2.5"},
        {"Val('abc')", "0"},
        {"Val('')", "0"},
        {"Val(NULL)", "NULL"},
        {"Instr('101-02-03','-')", "4"},
        {"Instr(5,'101-02-03','-')", "7"},
        {"Instr('记账-01','-')", "5"},
        {"Instr('abc','B')", "2"},
        {"StrComp('abc','ABC',0)", "1"},
        {"StrComp('abc','ABC',1)", "0"},
        {"StrComp('a','b')", "-1"},
        {"iif(1>0,'yes','no')", "yes"},
        {"RTrim('ab  ')", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(db, c.expr), c.expected) << c.expr;
}

TEST(JetFunctions, LikeUsesJetWildcardsWithoutCase) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"101-01", "101-*", true}, {"101", "101-*", false}, {"abc", "A?C", true}, {"ab", "a?c", false},
        {"a5", "a#", true},        {"ax", "a#", false},     {"b", "[abc]", true}, {"d", "[abc]", false},
        {"d", "[!abc]", true},     {"m", "[a-z]", true},    {"M", "[a-z]", true}, {"记账凭证", "记*", true},
        {"记账", "?账", true},     {"50%", "50%", true},    {"5_0", "5_0", true}, {"abc", "*", true},
        {"", "*", true},           {"a[b", "a[b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetLike(c.text, c.pattern), c.matches) << c.text << " like " << c.pattern;

    test::TempFolder dir;
    Database db(dir.file("f.db"), Database::OpenMode::Create);
    EXPECT_EQ(eval(db, "'101-01' Like '101-*'"), "1");
    EXPECT_EQ(eval(db, "'ABC' Like 'a*'"), "1");
    EXPECT_EQ(eval(db, "'A_C' Like 'a%c'"), "0");  // % and _ are plain characters now
}

TEST(JetFunctions, QuotedTextRoundTrips) {
    test::TempFolder dir;
    Database db(dir.file("f.db"), Database::OpenMode::Create);
    db.execute("Create Table T (NA Char(20))", dbFailOnError);
    const std::string name = "O'Brien's 记账";
    db.execute("Insert Into T(NA) Values(" + sqlQuote(name) + ")", dbFailOnError);
    Statement st(db, "Select NA From T Where NA=" + sqlQuote(name));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), name);
}

TEST(JetFunctions, LeftAndRightCallsAreRenamedOutsideQuotes) {
    EXPECT_EQ(rewriteJetCalls("Select Left(KNO,3), right (x,1) From T Left Join U"),
              "Select JetLeft(KNO,3), Jetright (x,1) From T Left Join U");
    EXPECT_EQ(rewriteJetCalls("Select 'Left(' , [Right(]"), "Select 'Left(' , [Right(]");
    EXPECT_EQ(rewriteJetCalls("Select MyLeft(a)"), "Select MyLeft(a)");
}
