#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "core/code_key.h"
#include "core/data_access.h"
#include "platform/sql_quote.h"

using platform::dbFailOnError;

namespace {

// Codes under a Char column as the year files declare them; a condition is compared by the rows it
// picks against the rows the Jet matcher picks for the pattern it stands for.
struct CodeKeyTest : ::testing::Test {
    test::TempFolder dir;
    CDaoDatabase db{dir.file("codes.yqd"), CDaoDatabase::OpenMode::Create};
    void SetUp() override {
        db.execute("Create Table C (KNO Char(25))", dbFailOnError);
        db.execute("Create Index C_KNO On C(KNO)", dbFailOnError);
        for (const char* code :
             {"1001",  "1001-01", "1001-01-02", "10011",   "1001-",  "1001+1",  "1002",   "100",
              "1001*", "1001?1",  "1001#",      "1001[1]", "1001-[", "ab-1",    "AB-2",   "ab@",
              "abA",   "ab[",     "ab`",        "abz",     "ab{",    "记账-01", "1001.5", "1001,5"})
            db.execute("Insert Into C(KNO) Values(" + platform::sqlQuote(code) + ")", dbFailOnError);
    }
    std::string rows(const std::string& condition) {
        std::string out;
        for (platform::Statement st(db, "Select KNO From C Where " + condition + " Order By rowid");
             st.step();)
            out += st.text(0) + " ";
        return out;
    }
};

}  // namespace

TEST_F(CodeKeyTest, ConditionsPickWhatTheJetPatternPicks) {
    for (const char* pattern :
         {"1001", "1001-*", "1001*", "100*", "ab*", "AB-*", "ab@*", "abz*", "ab[[]*", "1001[*]*", "1001[#]",
          "1001[?]1", "记账*", "1001-??", "1001#*", "*-01", "1001[-+]*", "1001-[[]", "1001[1]"}) {
        const std::string condition = code_key::likeCondition("KNO", pattern);
        EXPECT_EQ(rows(condition), rows("KNO Like " + platform::sqlQuote(pattern)))
            << pattern << ": " << condition;
    }
    for (const char* code : {"1001", "1001-01", "ab", "AB", "1001*", "记账", "1001["}) {
        const std::string condition = code_key::subtreeCondition("KNO", code);
        const std::string jet =
            "(KNO=" + platform::sqlQuote(code) + " Or KNO Like '" + code_key::likeLiteral(code) + "-*')";
        EXPECT_EQ(rows(condition), rows(jet)) << code << ": " << condition;
    }
    // A bound prefix picks what Like 'prefix*' picks, its own characters taken literally.
    for (const char* prefix :
         {"1001", "1001-", "ab", "AB-", "ab@", "abz", "1001*", "1001[", "记账", "1001?"}) {
        std::vector<std::string> values;
        std::string condition = code_key::boundPrefixCondition("KNO", prefix, values);
        std::string bound;
        std::size_t next = 0;
        for (const char c : condition)
            bound += c == '?' ? platform::sqlQuote(values.at(next++)) : std::string(1, c);
        EXPECT_EQ(next, values.size());
        EXPECT_EQ(rows(bound), rows("KNO Like " + platform::sqlQuote(code_key::jetLiteral(prefix) + "*")))
            << prefix << ": " << condition;
    }
}

TEST_F(CodeKeyTest, PrefixesAndSubtreesAreIndexRanges) {
    EXPECT_EQ(code_key::likeCondition("KNO", "1001-*"), "(KNO>='1001-' And KNO<'1001.')");
    EXPECT_EQ(code_key::likeCondition("KNO", "1001"), "KNO='1001'");
    EXPECT_EQ(code_key::likeCondition("KNO", "1?01*"), "KNO Like '1?01*'");
    for (const std::string& condition :
         {code_key::subtreeCondition("KNO", "1001"), code_key::likeCondition("KNO", "1001*")}) {
        std::string plan;
        for (platform::Statement st(db, "Explain Query Plan Select KNO From C Where " + condition);
             st.step();)
            plan += st.text(3);
        EXPECT_NE(plan.find("USING COVERING INDEX C_KNO (KNO>? AND KNO<?)"), std::string::npos) << plan;
    }
}
