/*
 * Checks the Jet behaviour laid over SQLite: text functions, wildcard matching, GBK ordering,
 * quoting, and the rewriting of statements before they run. Tests of SQL behaviour open a new
 * database in a temporary folder and mostly read a single value through eval, so the parser and
 * the registered functions are exercised together. Others call the matcher and the rewriting
 * functions directly, without a database. The matcher is also held against a slow recursive
 * reference over each pairing of a list of texts with a list of patterns.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "common/temp_folder.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/jet_functions.h"
#include "platform/sql_quote.h"
#include "platform/sql_shape.h"

using namespace platform;

namespace {

// Wraps the expression in a SELECT and returns its first column as text, so numbers are compared
// in their printed form. A subquery works too if it brings its own parentheses. SQL NULL comes
// back as the word NULL, which a text of those four letters would also give.
std::string eval(Database& db, const std::string& expr) {
    Statement st(db, "SELECT " + expr);
    st.step();
    return st.isNull(0) ? "NULL" : st.text(0);
}

}  // namespace

// Positions and lengths count GBK bytes, two for a Chinese character: Len('记01') is 2+1+1 = 4, and
// Mid('记账凭证',3,4) skips 记 and takes 账凭. A cut inside a character drops the half: Left('记账凭证',3)
// gives 记 alone, and Right('记账01',3) gives 01. Val ignores blanks between digits and stops at the
// first character that cannot continue the number.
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
    // The same under a desktop locale that writes a decimal comma.
    test::DecimalCommaLocale comma;
    // Under such a locale the C library's number functions read and write a comma, so Val('2.5')
    // would stop at the dot and a result could print as "2,5" if the code relied on them.
    if (!comma.active()) GTEST_SKIP() << "localedef could not build a locale";
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 2.5);
    ASSERT_STREQ(written, "2,5");  // the locale is in force
    for (const auto& c : cases)
        EXPECT_EQ(eval(db, c.expr), c.expected) << c.expr;
}

// The table calls the matcher directly, and the expressions at the end go through SQL's Like
// operator. A bracket that is never closed, as in "a[b", stands for itself.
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

// The names hold doubled-up quoting work, a NUL followed by text that would read as SQL, and NULs
// alone. Those with NULs are built with explicit lengths, 15 and 2, because a plain literal would
// end at the first NUL.
TEST(JetFunctions, QuotedTextRoundTrips) {
    test::TempFolder dir;
    Database db(dir.file("f.db"), Database::OpenMode::Create);
    db.execute("Create Table T (NA Char(20))", dbFailOnError);
    // A NUL byte, as a name read from another program's file may hold, ends no statement early.
    for (const std::string& name :
         {std::string("O'Brien's 记账"), std::string("分厂\0' Or 1=1", 15), std::string("\0\0", 2)}) {
        SCOPED_TRACE(name);
        db.execute("Delete From T", dbFailOnError);
        db.execute("Insert Into T(NA) Values(" + sqlQuote(name) + ")", dbFailOnError);
        // A second row that must not be found: if the quoted name ended early and its "Or 1=1"
        // took effect, the second step below would return a row.
        db.execute("Insert Into T(NA) Values('other')", dbFailOnError);
        Statement st(db, "Select NA From T Where NA=" + sqlQuote(name));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(0), name);
        EXPECT_FALSE(st.step());
    }
}

// Only a whole word followed by an opening parenthesis is a call, so Left Join and MyLeft stay.
// The prefix goes in front of the word as written, which keeps its case and the blank in "right
// (x". Quoted text is skipped even when, as with "[Right(]", it looks like a call.
TEST(JetFunctions, LeftAndRightCallsAreRenamedOutsideQuotes) {
    EXPECT_EQ(rewriteJetCalls("Select Left(KNO,3), right (x,1) From T Left Join U"),
              "Select JetLeft(KNO,3), Jetright (x,1) From T Left Join U");
    EXPECT_EQ(rewriteJetCalls("Select 'Left(' , [Right(]"), "Select 'Left(' , [Right(]");
    EXPECT_EQ(rewriteJetCalls("Select MyLeft(a)"), "Select MyLeft(a)");
}

namespace {

// Jet's Like by plain backtracking: the behaviour the matcher keeps, in the most direct form.
bool referenceLike(const std::u32string& t, std::size_t i, const std::u32string& p, std::size_t j) {
    auto fold = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (j == p.size()) return i == t.size();
    if (p[j] == '*') {
        // k runs up to and including the text's length, so a star can take nothing or everything
        // that is left.
        for (std::size_t k = i; k <= t.size(); ++k)
            if (referenceLike(t, k, p, j + 1)) return true;
        return false;
    }
    // Each remaining kind of pattern element takes one character, so this must come after the
    // end-of-pattern and star cases, which can match with no text left.
    if (i == t.size()) return false;
    const char32_t c = t[i];
    if (p[j] == '?') return referenceLike(t, i + 1, p, j + 1);
    if (p[j] == '#') return c >= '0' && c <= '9' && referenceLike(t, i + 1, p, j + 1);
    if (p[j] == '[') {
        // The class ends at the first ']' after its first member (which may itself be ']').
        std::size_t q = j + 1;
        const bool negate = q < p.size() && p[q] == '!';
        if (negate) ++q;
        // The search starts one past the first member, so "[]]" is a class holding ']'. For "[]"
        // nothing is found, and the '[' is then matched as a plain character.
        const std::size_t close = q < p.size() ? p.find(']', q + 1) : std::u32string::npos;
        if (close == std::u32string::npos) return c == '[' && referenceLike(t, i + 1, p, j + 1);
        bool in = false;
        for (std::size_t k = q; k < close; ++k) {
            char32_t lo = fold(p[k]), hi = lo;
            // A '-' makes a range only with a member after it inside the class; for "[a-z]" the
            // loop takes a, - and z in one turn. Otherwise it is an ordinary member.
            if (k + 2 < close && p[k + 1] == '-') {
                hi = fold(p[k + 2]);
                k += 2;
            }
            // The limits and the character are folded alike, so M falls within [a-z].
            if (fold(c) >= lo && fold(c) <= hi) in = true;
        }
        return in != negate && referenceLike(t, i + 1, p, close + 1);
    }
    return fold(c) == fold(p[j]) && referenceLike(t, i + 1, p, j + 1);
}

// Turns UTF-8 into one element per character, so that '?' and i + 1 step over a whole character:
// 记账 is six bytes but two elements.
std::u32string wide(const std::string& utf8) {
    std::u32string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp;
        pos += decodeUtf8(utf8, pos, cp);
        out += cp;
    }
    return out;
}

}  // namespace

TEST(JetFunctions, LikeMatchesAsBacktrackingWouldWithoutItsCost) {
    const std::vector<std::string> texts = {"",       "1001",   "1001-01", "10011",    "1001-", "ABC",
                                            "abcabc", "a*b?c",  "a[b",     "记账凭证", "记-01", "x1y2z3",
                                            "aaaa",   "ababab", "2",       "-",        "[]",    "a]b"};
    const std::vector<std::string> patterns = {
        "*",    "1001",   "1001-*",  "1001*",  "*1",    "?",      "??",     "*?*",
        "a*c",  "A*B*C",  "*a*b*",   "[a-c]*", "[!a]*", "#*",     "*#",     "记*",
        "?账*", "*-##",   "a[*]b*",  "a[[]b",  "a[b",   "*[]]*",  "a*a*a",  "*ab*ab",
        "**",   "x#y#z#", "[x-z]1*", "[]]",    "[!]]",  "*?*?*2", "a[!b]*", "",
    };
    for (const auto& t : texts)
        for (const auto& p : patterns)
            EXPECT_EQ(jetLike(t, p), referenceLike(wide(t), 0, wide(p), 0)) << t << " like " << p;
    // What took minutes by backtracking: many stars against a text that fails at its end.
    const std::string codes(40, '1');
    // No placement of the stars can succeed as the text has no 2, so a backtracking matcher would
    // try them all. The last check adds the 2 and shows that the same pattern can still match.
    EXPECT_FALSE(jetLike(codes, "*?*?*?*?*?*?*?*?*?*?*2"));
    EXPECT_FALSE(jetLike(codes, "*1*1*1*1*1*1*1*1*1*1*1*2"));
    EXPECT_TRUE(jetLike(codes + "2", "*1*1*1*1*1*1*1*1*1*1*1*2"));
}

// JetLike takes the pattern first and the text second, the order in which SQLite hands the
// operands of X REGEXP Y to its function. Like is turned into REGEXP, so SQLite's own like
// function need not be replaced.
TEST(JetFunctions, LikeIsTheJetMatcherAndSqliteKeepsItsOwn) {
    test::TempFolder dir;
    Database db(dir.file("f.db"), Database::OpenMode::Create);
    EXPECT_EQ(eval(db, "'101-01' Not Like '101-*'"), "0");
    EXPECT_EQ(eval(db, "JetLike('a?c', 'ABC')"), "1");
    EXPECT_EQ(rewriteJetCalls("Select 'Like' From T Where [Like]=1 And A Like 'x*' Or Likely(1)"),
              "Select 'Like' From T Where [Like]=1 And A REGEXP 'x*' Or Likely(1)");
}

TEST(JetFunctions, TextsOrderAsGbkWithoutAsciiCase) {
    test::TempFolder dir;
    Database db(dir.file("f.db"), Database::OpenMode::Create);
    db.execute("Create Table T (NA Char(10))", dbFailOnError);
    for (const char* name : {"张三", "李四", "王五", "赵六", "abc", "ABD", "_x", "Abc", "啊"})
        db.execute("Insert Into T(NA) Values(" + sqlQuote(name) + ")", dbFailOnError);
    std::vector<std::string> order;
    // The query names no collation, so the order comes from the column. abc and Abc are equal
    // under it, and rowid settles them by order of insertion. "_x" coming first shows that letters
    // are compared in lower case, as '_' lies between the upper-case and lower-case letters in
    // ASCII.
    for (Statement st(db, "Select NA From T Order By NA, rowid"); st.step();)
        order.push_back(st.text(0));
    // Pinyin order for the common characters (a, li, wang, zhang, zhao), ASCII first, case aside.
    EXPECT_EQ(order,
              (std::vector<std::string>{"_x", "abc", "Abc", "ABD", "啊", "李四", "王五", "张三", "赵六"}));
    // abc and Abc both equal 'ABC', because the column's collation applies to comparisons as well
    // as to sorting.
    EXPECT_EQ(eval(db, "(Select Count(*) From T Where NA='ABC')"), "2");
    EXPECT_EQ(eval(db, "StrComp('李','张')"), "-1");
    EXPECT_EQ(eval(db, "StrComp('abc','ABC',1)"), "0");
}

// Statements that differ only in their quoted texts end up with one shape. A doubled quote inside
// a text becomes a single one in the parameter, an apostrophe within a double-quoted, bracketed or
// backquoted name opens no text, and a text never closed runs to the end of the statement.
TEST(SqlShape, QuotedTextsBecomeParametersAndNamesStay) {
    struct Case {
        const char* sql;
        const char* shape;
        // The texts stand in the order of the question marks they replace, ready to be bound by
        // position.
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"Select 1", "Select 1", {}},
        {"Select x From T Where KNO>='1001' And KNO<'1001.'",
         "Select x From T Where KNO>=? And KNO<?",
         {"1001", "1001."}},
        {"Where NA='O''Brien''s' Or NA=''", "Where NA=? Or NA=?", {"O'Brien's", ""}},
        {"Select \"it's\", [a'b], `c'd` From T Where A='记账'",
         "Select \"it's\", [a'b], `c'd` From T Where A=?",
         {"记账"}},
        {"Where A='open", "Where A=?", {"open"}},
    };
    for (const Case& c : cases) {
        // Starts with a leftover entry to show that the call replaces the list's content instead
        // of adding to it, even when the statement has no texts.
        std::vector<std::string> texts{"stale"};
        EXPECT_EQ(sqlTextsAsParameters(c.sql, texts), c.shape) << c.sql;
        EXPECT_EQ(texts, c.texts) << c.sql;
    }
}
