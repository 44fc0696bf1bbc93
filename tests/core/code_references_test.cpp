// Codes named inside formulas and patterns: which tokens a change of code rewrites, and which it
// leaves alone.
#include "core/code_references.h"

#include <gtest/gtest.h>

namespace {

using code_refs::CodeChange;
using code_refs::CodeKind;
using code_refs::Match;
using code_refs::NamedCode;
using code_refs::TextSyntax;

// One row of the rewrite table. Where expected equals text, the row also states that Names must
// return false.
struct RewriteCase {
    const char* name;
    TextSyntax syntax;
    CodeChange change;
    const char* text;
    const char* expected;  // the text itself when nothing names the code
};

// This change carries sub-codes along: 6602-1 becomes 6610-1. A code matches whole or up to a '-',
// so 66021 and 16602 stay.
const CodeChange kAccount{CodeKind::account, "6602", "6610"};
// A project code matches as a prefix without a separator: in 10101 the leading 101 becomes 104 and
// the final 01 is kept, giving 10401.
const CodeChange kProject{CodeKind::project, "101", "104"};
const CodeChange kUnit{CodeKind::unit, "001", "009"};
// Entry types are compared at four digits, so a bare 1 counts as 0001 and is written back as 0003,
// while 0010 is a different type.
const CodeChange kEntryType{CodeKind::entryType, "0001", "0003"};
// An exact change leaves sub-codes alone: 1001 becomes 1001-1, but 1001-2 stays. Carrying the
// subtree along would turn 1001-2 into 1001-1-2.
const CodeChange kFirstChild{CodeKind::account, "1001", "1001-1", Match::exact};

// The place of a token decides its kind. In a path the first part is an account, the second and
// third are projects and the fourth a unit, so 101 as the first part survives a project change. In
// a call it depends on the function: yjm takes a code in its first argument, tl in both. A file
// name as third argument of yjm points to another ledger and shields the code, but a variable
// there does not. A form column is searched after its fifth slash; later slashes belong to the
// formula.
const RewriteCase kRewrites[] = {
    {"code as number", TextSyntax::formula, kAccount, "yjm(6602,12)", "yjm(6610,12)"},
    {"sub-code", TextSyntax::formula, kAccount, "yjm(6602,12)-yjm(6602-1,12)", "yjm(6610,12)-yjm(6610-1,12)"},
    {"longer codes alone", TextSyntax::formula, kAccount, "yjm(16602,12)+yjm(66021,12)+yjm(6602,1)",
     "yjm(16602,12)+yjm(66021,12)+yjm(6610,1)"},
    {"numbers outside code arguments", TextSyntax::formula, kAccount, "6602+round(6602,2)+yjm(1001,6602)",
     "6602+round(6602,2)+yjm(1001,6602)"},
    {"quoted path", TextSyntax::formula, kAccount, "yjm(\"6602\\10101\",12)", "yjm(\"6610\\10101\",12)"},
    {"list and flag digits", TextSyntax::formula, kAccount, "fd12(6602;6602-3;1001, 1:3)",
     "fd12(6610;6610-3;1001, 1:3)"},
    {"both accounts of a transfer", TextSyntax::formula, kAccount, "tl(1001,6602)+k(6602-1,2241)",
     "tl(1001,6610)+k(6610-1,2241)"},
    {"nested calls", TextSyntax::formula, kAccount, "abs(YJM(6602)+iif(1,nd(6602),0))",
     "abs(YJM(6610)+iif(1,nd(6610),0))"},
    {"text literal and variable", TextSyntax::formula, kAccount, "\"yjm(6602)\"+#yjm(6602)",
     "\"yjm(6602)\"+#yjm(6602)"},
    {"another ledger file", TextSyntax::formula, kAccount, "yjm(6602,12,\"2024.yqd\")+yjm(6602,12,#z)",
     "yjm(6602,12,\"2024.yqd\")+yjm(6610,12,#z)"},
    {"wildcard pattern", TextSyntax::formula, kAccount, "yjm(66*,12)+yjm(6602-*,12)",
     "yjm(66*,12)+yjm(6610-*,12)"},
    {"project in a quoted path", TextSyntax::formula, kProject, "yjm(\"5001\\10101\",12)+yjm(\"101\\10101\")",
     "yjm(\"5001\\10401\",12)+yjm(\"101\\10401\")"},
    {"second project", TextSyntax::formula, kProject, "yjm(5001\\\\10102)", "yjm(5001\\\\10402)"},
    {"unit in a quoted path", TextSyntax::formula, kUnit, "yjm(\"5001\\\\\\001\",12)+yjm(\"001\\001\")",
     "yjm(\"5001\\\\\\009\",12)+yjm(\"001\\001\")"},
    {"entry type as number", TextSyntax::formula, kEntryType, "tp(0001,12)+tpp(1)+tp(0010)",
     "tp(0003,12)+tpp(0003)+tp(0010)"},
    {"entry types as text", TextSyntax::formula, kEntryType, "tp(\"0002;0001\",12)", "tp(\"0002;0003\",12)"},
    {"entry type is no account", TextSyntax::formula, kEntryType, "yjm(0001)", "yjm(0001)"},
    {"template pattern", TextSyntax::pattern, kProject, "5001\\10101\\201\\001", "5001\\10401\\201\\001"},
    {"template pattern unit", TextSyntax::pattern, kUnit, "5001\\10101\\201\\001", "5001\\10101\\201\\009"},
    {"entry type pattern list", TextSyntax::pattern, kAccount, "6602;6602-1;16602", "6610;6610-1;16602"},
    {"first child takes the code itself", TextSyntax::pattern, kFirstChild, "1001;1001-2", "1001-1;1001-2"},
    {"form column formula", TextSyntax::formColumn, kAccount, "销售费用/NUMBER/RIGHT/1/0/y(6602)/y(16602)",
     "销售费用/NUMBER/RIGHT/1/0/y(6610)/y(16602)"},
    {"form column fields before the formula", TextSyntax::formColumn, kAccount,
     "y(6602)/NUMBER/RIGHT/12/0/#c1+yjm(66021)", "y(6602)/NUMBER/RIGHT/12/0/#c1+yjm(66021)"},
    {"form column without a formula field", TextSyntax::formColumn, kAccount, "y(6602)/NUMBER/RIGHT/1",
     "y(6602)/NUMBER/RIGHT/1"},
    {"form column of the project table", TextSyntax::formColumn, kProject,
     "工程/NUMBER/RIGHT/1/0/Y2(5001\\10101\\\\001,1)", "工程/NUMBER/RIGHT/1/0/Y2(5001\\10401\\\\001,1)"},
    {"line comment", TextSyntax::formula, kAccount, "yjm(1001,12)//yjm(6602,12)",
     "yjm(1001,12)//yjm(6602,12)"},
    {"block and brace comments", TextSyntax::formula, kAccount, "/*yjm(6602)*/{yjm(6602)}yjm(6602,1)",
     "/*yjm(6602)*/{yjm(6602)}yjm(6610,1)"},
    {"variable holding a code", TextSyntax::variable, kAccount, " \"6602-1\"", " \"6610-1\""},
    {"variable holding a path", TextSyntax::variable, kUnit, "\"5001\\\\\\001\"", "\"5001\\\\\\009\""},
    {"variable holding a formula", TextSyntax::variable, kAccount, "yjm(6602,12)", "yjm(6610,12)"},
    {"variable holding a text", TextSyntax::variable, kAccount, "\"6602年\"", "\"6602年\""},
};

TEST(CodeReferences, RewritesOnlyTheCodesOwnTokens) {
    for (const RewriteCase& c : kRewrites) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(code_refs::Rewrite(c.text, c.syntax, c.change), c.expected);
        // Names has to agree with Rewrite: it is true exactly when the rewritten text differs from
        // the original in these rows.
        EXPECT_EQ(code_refs::Names(c.text, c.syntax, c.change), std::string(c.text) != c.expected);
    }
}

// A call of tens of thousands of arguments, each one of the formulas above: every argument is
// searched as it is alone, and a fetch's own arguments keep their meaning however many follow.
TEST(CodeReferences, ACallOfManyArgumentsRewritesEachAsAlone) {
    std::string text = "max(";
    std::string expected = "max(";
    for (int round = 0; round < 2000; ++round) {
        for (const RewriteCase& c : kRewrites) {
            // Rows with another syntax or change are passed over, because the whole text is
            // rewritten once, as a formula, with kAccount. Thirteen rows remain, so 2000 rounds
            // append 26,000 formulas.
            if (c.syntax != TextSyntax::formula || c.change != kAccount) continue;
            // The opening "max(" has four characters, so a longer text already holds an argument
            // and needs a comma first.
            text.append(text.size() > 4 ? "," : "").append(c.text);
            expected.append(expected.size() > 4 ? "," : "").append(c.expected);
        }
    }
    // The first call names another ledger, so its code stays even with a further argument behind
    // the file name, and the 6602 in fourth place is no code. In the second, #z does not shield
    // the code, and the nested yjm in fourth place is searched as a call of its own.
    const std::string tail = ",yjm(6602,12,\"2024.yqd\",6602),fd(6602,1:3,#z,yjm(6602))";
    text += tail + ")";
    expected += ",yjm(6602,12,\"2024.yqd\",6602),fd(6610,1:3,#z,yjm(6610)))";
    EXPECT_EQ(code_refs::Rewrite(text, TextSyntax::formula, kAccount), expected);
}

TEST(CodeReferences, NamedCodesOfAFormula) {
    const auto codes = code_refs::NamedCodes(
        "yjm(6602-1,12)+yjm(\"5001\\10101\\\\001\")+tp(\"1;0002\")+yjm(66*)+yjm(#a)+yjm(6602-1)",
        TextSyntax::formula);
    // Codes come in the order of their first appearance and without repeats: 6602-1 stands twice
    // in the formula but once here. The path gives three codes, its empty third part none. The
    // wildcard 66* and the variable #a name no code, and the entry type 1 is reported as 0001.
    const std::vector<NamedCode> expected{
        {CodeKind::account, "6602-1"}, {CodeKind::account, "5001"},   {CodeKind::project, "10101"},
        {CodeKind::unit, "001"},       {CodeKind::entryType, "0001"}, {CodeKind::entryType, "0002"},
    };
    EXPECT_EQ(codes, expected);
}

// Every code of a kind recoded at once: each token takes one change, never a second one.
TEST(CodeReferences, ChangesMadeAtOnceRewriteEachTokenOnce) {
    // The new code of the first change is the old code of the second. Applied in turn, they would
    // carry unit 001 through 002 to 003 and merge it with the former 002.
    const std::vector<CodeChange> changes{{CodeKind::unit, "001", "002", Match::exact},
                                          {CodeKind::unit, "002", "003", Match::exact}};
    EXPECT_EQ(
        code_refs::Rewrite("yjm(\"5001\\\\\\001\")+yjm(\"5001\\\\\\002\")", TextSyntax::formula, changes),
        "yjm(\"5001\\\\\\002\")+yjm(\"5001\\\\\\003\")");
    // Unit 003 appears just as a new code, and a new code does not count as named.
    EXPECT_FALSE(code_refs::Names("yjm(\"5001\\\\\\003\")", TextSyntax::formula, changes));
}

// Two sets of changes made one after the other, as one set made at once: every token ends where the
// two would have taken it, whatever the second does with the first's new codes.
TEST(CodeReferences, ChangesOneAfterTheOtherComposeIntoChangesAtOnce) {
    const auto account = [](const char* from, const char* to) {
        return CodeChange{CodeKind::account, from, to, Match::subtree};
    };
    struct Case {
        const char* name;
        std::vector<CodeChange> first;
        std::vector<CodeChange> second;
    };
    // Each pair has its own trap for the composition. The swap must cancel out. In the rotation
    // 6601 goes through 6630 to 1601, while 1601 ends at 6601. With the sub-account, 6602-1 ends
    // at 6620 but 6602-2 at 6610-2, so one change has to split. In the last, 6603 becomes 6602 and
    // must not go on to 6610.
    const Case cases[] = {
        {"a rename renamed again", {account("6602", "6610")}, {account("6610", "1601")}},
        {"a swap swapped back",
         {account("6602", "6603"), account("6603", "6602")},
         {account("6603", "6602"), account("6602", "6603")}},
        {"a rotation, then a rename onto the code it freed",
         {account("6601", "6630"), account("1601", "6601")},
         {account("6630", "1601")}},
        {"a change of a sub-account below the new code",
         {account("6602", "6610")},
         {account("6610-1", "6620")}},
        {"a code the first leaves", {account("6602", "6610")}, {account("6603", "6602")}},
    };
    // Holds the old codes of the first sets along with two sub-codes, so one text serves all the
    // cases.
    const char* text = "yjm(6601,12)+yjm(6602,12)+yjm(6602-1,1)+yjm(6602-2,1)+yjm(6603,12)+yjm(1601,12)";
    for (const Case& each : cases) {
        // Two separate passes give the reference value; the composed set has to reach the same
        // text in a single pass.
        const std::string twice = code_refs::Rewrite(
            code_refs::Rewrite(text, TextSyntax::formula, each.first), TextSyntax::formula, each.second);
        EXPECT_EQ(code_refs::Rewrite(text, TextSyntax::formula, code_refs::Then(each.first, each.second)),
                  twice)
            << each.name;
    }
}

TEST(CodeReferences, WildcardsAndWholeVariableNames) {
    // Patterns come back as written, with '*' or '?', and the plain code 6602 is left out.
    EXPECT_EQ(code_refs::WildcardAccounts("yjm(660*,12)+yjm(6602-?,1)+yjm(6602)", TextSyntax::formula),
              (std::vector<std::string>{"660*", "6602-?"}));
    EXPECT_TRUE(code_refs::NamesVariable("yjm(#a,12)+#ab", "#a"));
    // A name runs on over letters, digits and underscores, so #ab and #a_1 are other variables
    // than #a.
    EXPECT_FALSE(code_refs::NamesVariable("yjm(#ab,12)+#a_1", "#a"));
    EXPECT_TRUE(code_refs::NamesVariable("#ab*2", "#ab"));
}

// A formula whose figures a change moves though it names no changed code: the question lists it.
TEST(CodeReferences, FiguresAChangeMovesWithoutNamingTheCode) {
    struct Case {
        const char* text;
        CodeChange change;
        bool moves;
    };
    // The answer is true when the formula reads figures that the change adds or takes away while
    // its own text stays as it is. With 1001 renamed to 100, yjm(100,12) gains what stood under
    // 1001. A formula that also names the old code gives false, since the rewrite already covers
    // it.
    const Case cases[] = {
        {"yjm(660*,12)", kAccount, true},     // 6602 leaves the wildcard
        {"yjm(661?,12)", kAccount, true},     // 6610 enters it
        {"yjm(66*,12)", kAccount, false},     // both in it
        {"yjm(6602-*,12)", kAccount, false},  // names the code: rewritten to 6610-*
        {"yjm(100,12)", {CodeKind::account, "1001", "100"}, true},
        {"yjm(66021,12)", {CodeKind::account, "6602", "66021"}, true},
        {"yjm(6602-10,12)", {CodeKind::account, "6602-1", "6602-10"}, true},
        {"yjm(6610-1,12)", kAccount, true},                // below the new code
        {"yjm(6602,12)+yjm(6610,12)", kAccount, false},    // names the code: rewritten, listed as such
        {"yjm(66100,12)+yjm(16610,12)", kAccount, false},  // other codes
        {"yjm(660*,12)", {CodeKind::account, "6602", ""}, false},  // a delete moves no figure
        {"yjm(\"5001\\10401\",12)", kProject, true},
        {"tp(3,12)", kEntryType, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The function takes a set of changes, so the single change is passed as a span of length
        // one over the case itself.
        EXPECT_EQ(code_refs::FiguresChange(c.text, TextSyntax::formula, std::span(&c.change, 1)), c.moves);
    }
    // Codes swapped at once: the new codes are old ones of the other change, named as such.
    const std::vector<CodeChange> swap{{CodeKind::unit, "001", "002", Match::exact},
                                       {CodeKind::unit, "002", "001", Match::exact}};
    // Unit 002 is a new code of the first change but also the old code of the second, and being
    // named takes precedence.
    EXPECT_FALSE(code_refs::FiguresChange("yjm(\"5001\\\\\\002\")", TextSyntax::formula, swap));
}

TEST(CodeReferences, TheNamingPartOfAFormColumnIsItsFormula) {
    // The formula is the rest after the fifth slash, so the division by 2 stays in it. A column
    // with fewer fields yields an empty text, and a plain formula is returned whole.
    EXPECT_EQ(code_refs::NamingPart("费用/NUMBER/RIGHT/1/0/y(6602)/2", TextSyntax::formColumn), "y(6602)/2");
    EXPECT_EQ(code_refs::NamingPart("费用/NUMBER", TextSyntax::formColumn), "");
    EXPECT_EQ(code_refs::NamingPart("yjm(6602)", TextSyntax::formula), "yjm(6602)");
}

}  // namespace
