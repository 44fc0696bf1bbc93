// The operator readers and the acceptance checks both log-on dialogs share.
#include <gtest/gtest.h>

#include "logon_fixture.h"
#include "platform/scripted_prompt.h"
#include "shell/logon_checks.h"
#include "shell/logon_operators.h"

namespace {

using Texts = std::vector<std::string>;

// The fixture gives each test its own 2006 account set and adds operator 99, with password abc and
// permission 0006, to the two operators already there, 101 and 102. The set is built with app, so
// app has to be declared first.
struct LogOnOperators : ::testing::Test {
    test::TestApp app;
    test::AccountSet set{app, 2006};

    void SetUp() override {
        set.db().execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('99','出纳','abc')", platform::dbFailOnError);
        set.db().execute("INSERT INTO PWR(OPNO,PWR) VALUES('99','0006')", platform::dbFailOnError);
    }
};

TEST_F(LogOnOperators, ReadersOfTheOperatorTable) {
    CStr3RecArray all;
    EXPECT_EQ(GetOperatorList(all, &set.db(), true), 3);
    // Operator 99 stands after 102, so the list is not in numeric order of the codes.
    EXPECT_EQ(all, (CStr3RecArray{{"101", "管理员", ""}, {"102", "×××", ""}, {"99", "出纳", "abc"}}));
    CStr3RecArray withoutAdministrator{{"x", "", ""}};
    // The count covers the record that was already in the array: x, 102 and 99 make 3, and 101 is
    // left out.
    EXPECT_EQ(GetOperatorList(withoutAdministrator, &set.db(), false), 3);  // appended
    EXPECT_EQ(withoutAdministrator[1].code, "102");
    EXPECT_EQ(FindOperatorIndex("99", all), 2);
    // An unknown code gives 0, the same index as a match on the first record. A caller cannot tell
    // the two apart by the result.
    EXPECT_EQ(FindOperatorIndex("103", all), 0);

    CStr3Rec found;
    EXPECT_TRUE(CheckOperatorPassword("99", found, &set.db()));
    EXPECT_EQ(found, (CStr3Rec{"99", "出纳", "abc"}));
    // A quote in the code has to end in a plain refusal, not in a broken SQL statement. The record
    // still carries the requested code afterwards, although no operator was found.
    EXPECT_FALSE(CheckOperatorPassword("9'9", found, &set.db()));
    EXPECT_EQ(found.code, "9'9");

    EXPECT_EQ(OperatorHasPermission("99", "0006", &set.db()), 1);
    EXPECT_EQ(OperatorHasPermission("99", "0001", &set.db()), 0);
    // The whole text is compared as one operator code. Taken as SQL, its Or part would match rows
    // and the result would not be 0.
    EXPECT_EQ(OperatorHasPermission("99' Or '1'='1", "0006", &set.db()), 0);
}

TEST_F(LogOnOperators, TheChosenOperatorIsOpenedOrNobody) {
    struct Case {
        const char* code;
        bool opens;
        const char* operatorAfter;
        Texts messages;
    };
    const Case cases[] = {
        {"99", true, "99", {}},
        {" 99", false, "", {"无此操作员！"}},  // never the default operator in its place
        {"", true, "102", {}},                 // no choice yet: the default operator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        platform::ScopedScriptedPrompt prompt;
        // A new file object for each case keeps an operator or an open database from carrying over
        // to the next one.
        CKwDataFile file;
        EXPECT_EQ(OpenForOperator(file, set.yearFile(), c.code, "yqd"), c.opens);
        if (c.opens) {
            EXPECT_EQ(file.GetOperatorCode(), c.operatorAfter);
        }
        EXPECT_EQ(file.GetDatabase() != nullptr, c.opens);
        EXPECT_EQ(prompt.texts(), c.messages);
    }
}

TEST_F(LogOnOperators, PasswordRule) {
    struct Case {
        const char* label;
        CStr3Rec previous;
        const char* typed;
        bool accepted;
    };
    // The open file's operator is 99, 出纳, abc. An empty entry passes for a previous record with
    // code 101 but the same name and password, so the code plays no part; a different name or
    // password brings the need to type back.
    const Case cases[] = {
        {"the password", {}, "abc", true},
        {"compared exactly", {}, "ABC", false},
        {"empty", {}, "", false},
        {"same operator changing files", {"101", "出纳", "abc"}, "", true},
        {"same operator still may type it", {"101", "出纳", "abc"}, "abc", true},
        {"another name", {"101", "会计", "abc"}, "", false},
        {"another password", {"99", "出纳", "xyz"}, "", false},
    };
    CKwDataFile file;
    ASSERT_TRUE(OpenForOperator(file, set.yearFile(), "99", "yqd"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(IsPasswordAccepted(file, c.previous, c.typed), c.accepted);
    }
}

TEST_F(LogOnOperators, AcceptanceChecksTellWhyAChoiceIsRefused) {
    // With the value 5 the file passes the version check; the 6 set further down makes the same
    // file too new to open.
    set.db().execute("INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9133,1,'0','5')",
                     platform::dbFailOnError);
    {
        platform::ScopedScriptedPrompt prompt;
        CKwDataFile file;
        ASSERT_TRUE(OpenForOperator(file, set.yearFile(), "99", "yqd"));
        EXPECT_EQ(CheckLogOnChoice(file, {}, "abd"), LogOnRefusal::WrongPassword);
        EXPECT_EQ(prompt.texts(), Texts{"操作员口令不正确！"});
        EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Exclamation);
        EXPECT_NE(file.GetDatabase(), nullptr);  // open for the next attempt
        EXPECT_EQ(CheckLogOnChoice(file, {}, "abc"), LogOnRefusal::None);
        EXPECT_EQ(file.GetDatabase(), nullptr);
    }
    set.db().execute("UPDATE SysCsTab SET CsVal='6' WHERE Cs=9133", platform::dbFailOnError);
    {
        platform::ScopedScriptedPrompt prompt;
        CKwDataFile file;
        ASSERT_TRUE(OpenForOperator(file, set.yearFile(), "99", "yqd"));
        // The password is right this time, so the refusal can come from the data version alone.
        EXPECT_EQ(CheckLogOnChoice(file, {}, "abc"), LogOnRefusal::DataVersion);
        EXPECT_EQ(prompt.texts(), Texts{"这是高版本软件创建的数据文件,不能打开！"});
    }
}

}  // namespace
