/*
 * Pins the SQL text that a record builds from its column description, and what loading and
 * validating do with it. The first two tests need no database: they check how column markers
 * become a description and how that description becomes clauses. The later ones run such
 * statements against the fixture's tables, or validate records, and watch the scripted prompt for
 * the messages shown.
 */
#include <gtest/gtest.h>

#include "code_record_fixture.h"

using test::CodeRecordTest;
using test::Partner;
using test::Subject;

// The indexes count within a type's own value array, not over the columns: YW, KNO and NA are
// strings 0, 1 and 2, so the code has index 1 although KNO is the third column. The blanks around
// the KNO marker are dropped.
TEST(CodeRecordDesc, MarkersGiveCodeNameAndLevelColumns) {
    Partner partner;
    const CKwFieldDesc d = partner.GetFieldDesc();
    EXPECT_EQ(d.strTable, "Frd");
    EXPECT_EQ(d.names, (std::vector<std::string>{"CLAS", "YW", "KNO", "NA"}));
    EXPECT_EQ(d.flags, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(d.strSeparator, "-");
    EXPECT_EQ(d.nCodeIndex, 1);
    EXPECT_EQ(d.nNameIndex, 2);
    EXPECT_EQ(d.nLevelIndex, 0);
}

TEST(CodeRecordSql, ClausesByMode) {
    Subject s("101", "现金");
    const CKwFieldDesc d = s.GetFieldDesc();
    Subject top("", "");
    // A rename keeps what follows the old code: 101-01 has six characters, so the rest starts at
    // Mid(KNO,7). CLAS shifts by the difference in levels, which is 0 for 102-01 and -1 for 1201.
    Subject moved("102-01", "");
    Subject up("1201", "");
    Partner quoted("O'K", "5", "");
    std::vector<std::string> texts;
    // In the subtree clause '.' is the character right after '-', so the range ends before 1010 or
    // 102, and the last condition drops codes such as '101+' that sort between 101 and '101-'. The
    // children's order takes the number after '101-' up to the next separator; 1000 serves as the
    // length when none follows, so 101-10 sorts as 10.
    struct Case {
        const char* what;
        std::string actual;
        const char* expected;
    } cases[] = {
        {"self", s.BuildWhere(d, scopeSelf), "Where KNO='101'"},
        {"subtree", s.BuildWhere(d, scopeSubtree),
         "Where (KNO>='101' And KNO<'101.' And (KNO='101' Or KNO>='101-'))"},
        {"children", s.BuildWhere(d, scopeChildren), "Where (KNO>='101-' And KNO<'101.') And  CLAS=2"},
        {"top level", top.BuildWhere(d, scopeChildren), "Where CLAS=1"},
        {"everything", top.BuildWhere(d, scopeSubtree), ""},
        {"order self", s.BuildOrderBy(d, scopeSelf), ""},
        {"order subtree", s.BuildOrderBy(d, scopeSubtree), "Order By KNO"},
        {"order children", s.BuildOrderBy(d, scopeChildren),
         "Order By "
         "Val(Rtrim(Mid(Mid(KNO,5),1,iif(Instr(1,Mid(KNO,5),'-',0)>0,Instr(1,Mid(KNO,5),'-',0),1000)-1)))"},
        {"rename", moved.BuildSetClause(Subject("101-01", ""), d),
         "Set CLAS=CLAS+(0),KNO='102-01'||Mid(KNO,7)"},
        {"move up", up.BuildSetClause(Subject("101-01", ""), d), "Set CLAS=CLAS+(-1),KNO='1201'||Mid(KNO,7)"},
        {"other key quoted", quoted.BuildWhere(quoted.GetFieldDesc(), scopeSubtree),
         "Where YW='O''K' And (KNO>='5' And KNO<'5.' And (KNO='5' Or KNO>='5-'))"},
        {"value list", Partner("O'K", "5", "甲").BuildValueList(texts), "0,?,?,?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // The string values travel as bound parameters in column order, so the quote in O'K is not
    // doubled here as it is in the Where clause.
    EXPECT_EQ(texts, (std::vector<std::string>{"O'K", "5", "甲"}));
}

TEST_F(CodeRecordTest, ChildrenComeInTheNumericOrderOfTheirLevel) {
    Seed({{"101", "现金"}, {"101-10", "十"}, {"101-2", "二"}, {"101-9", "九"}, {"101-9-1", "孙"}});
    CKwDataArray children;
    // The grandchild 101-9-1 is not counted.
    EXPECT_EQ(Subject("101", "").LoadAll(&db, children, scopeChildren), 3);
    std::vector<std::string> codes;
    for (int i = 0; i < children.GetSize(); ++i)
        codes.push_back(children[i].GetCode());
    EXPECT_EQ(codes, (std::vector<std::string>{"101-2", "101-9", "101-10"}));
    // The list keeps the class: each element still knows its table.
    EXPECT_EQ(children[0].Clone()->Load(&db, scopeSelf), 1);

    // The next code is one above the highest child by number, 10 giving 11. A leaf starts at 1,
    // and an empty code continues the top level.
    EXPECT_EQ(Subject("101", "").NextCode(&db), "101-11");
    EXPECT_EQ(Subject("101-2", "").NextCode(&db), "101-2-1");
    EXPECT_EQ(Subject("", "").NextCode(&db), "102");
    // The longest code in the subtree is 101-9-1 with 7 characters, not 101-10 with 6.
    EXPECT_EQ(Subject("101", "").GetMaxCodeLength(&db), 7);
}

TEST_F(CodeRecordTest, LoadCountsAndKeepsTheFirstRow) {
    Seed({{"101", "现金"}, {"101-1", "甲"}, {"101-2", "乙"}, {"102", "银行"}});
    Subject s("101", "");
    EXPECT_EQ(s.Load(&db, scopeSubtree), 3);
    EXPECT_EQ(s.GetName(), "现金");
    EXPECT_EQ(s.m_lValue[0], 1);
    Subject missing("109", "旧");
    EXPECT_EQ(missing.Load(&db, scopeSelf), 0);
    // A load that finds nothing leaves the fields as they were.
    EXPECT_EQ(missing.GetName(), "旧");
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(CodeRecordTest, UnreadableStatementsAreShownAndCountNothing) {
    db.execute("Drop Table Subt", platform::dbFailOnError);
    Subject s("101", "");
    EXPECT_EQ(s.Load(&db, scopeSelf), 0);
    CKwDataArray list;
    EXPECT_EQ(s.LoadAll(&db, list, scopeSubtree), 0);
    // Stops the test here if a message is absent, since the checks below index into the list.
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[0].text, "错误1：\nSelect CLAS,DLF,KNO,NA,FZ From Subt Where KNO='101' ");
    EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Stop);
    EXPECT_EQ(prompt.messages()[1].text.rfind("错误2：\nSelect", 0), 0u);
}

TEST_F(CodeRecordTest, ValidateNamesTheFirstFailingColumn) {
    struct Case {
        std::string code, name, message;
    } cases[] = {
        {"101-1", "现金", ""},
        {"101-1", "", "“账户名称”不能为空！"},
        {"101--1", "现金", "账户代码 ：“101--1”不合适！"},
        {"101-1", "O'Brien", "账户名称 ：“O'Brien”不合适！"},
        // A long is written as FormatInt(v, 0, 2, 0) gives it, two decimals included.
        {"1-2-3-4-5-6-7-8-9-10-11-12-13-14", "深", "级次 ：“14.00”不合适！"},
    };
    for (const auto& c : cases) {
        prompt.clear();
        Subject s(c.code, c.name);
        // The level is a stored field with its own rule, 1 to 13, and comes first in the rule
        // order. The last case has 14 parts, so the level is reported rather than the code.
        s.m_lValue[0] = code_key::levelOf(c.code);
        EXPECT_EQ(s.Validate(true), c.message.empty()) << c.code << " " << c.name;
        EXPECT_EQ(prompt.lastText(), c.message);
    }
    prompt.clear();
    // The empty name fails here too, but the switch keeps the message back.
    EXPECT_FALSE(Subject("101", "").Validate(false));
    EXPECT_TRUE(prompt.texts().empty());
}
