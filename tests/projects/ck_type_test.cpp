/*
 * Checks the project settings object `type` of the fixture and the free functions that read it:
 * how long project codes are, what a stored length changes, how two year files compare, and what
 * the project breakdown adds to the rights, table and menu lists. Stored lengths are plain rows of
 * SysCsTab under Cs=9150, and a test that writes them runs CreateTables before it reads them back.
 * The lengths are therefore state shared by the functions called here without any object. The menu
 * test needs no year file and stands outside the fixture.
 */
#include <string>
#include <vector>

#include "projects/ck_setup_menu.h"
#include "projects_fixture.h"
#include "res/project_ids.h"

namespace {

using test::ProjectsTest;
using Strings = std::vector<std::string>;

TEST_F(ProjectsTest, DefaultLengthsGiveCodesOfThreeFiveAndSevenCharacters) {
    EXPECT_EQ(type.Params().Rows().size(), 61u);
    EXPECT_EQ(GetCkParam(101), 3);
    EXPECT_EQ(GetCkParam(60), 0);
    EXPECT_EQ(GetProjectCodeLength(4, -1), 0);
    EXPECT_EQ(GetProjectCodeLength(4, 5), 6);
    // A whole code has 3, 5 or 7 characters and gives level 0, 1 or 2. The negative results differ
    // by cause: -2 for an empty code, -1 for "1" alone, -3 for 4 or 8 characters, which end on no
    // level.
    const std::pair<std::string, int> levels[] = {{"", -2},     {"1", -1},      {"101", 0},      {"1010", -3},
                                                  {"10101", 1}, {"1010101", 2}, {"10101010", -3}};
    for (const auto& [code, level] : levels)
        EXPECT_EQ(GetProjectCodeLevel(code), level) << code;
}

TEST_F(ProjectsTest, StoredLengthsAreReadWithTheTablesAndUnknownItemsIgnored) {
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,6,'','3')");
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,101,'','4')");
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,102,'','9')");
    type.CreateTables(&db);  // what every log-on runs
    EXPECT_EQ(GetProjectLevelLength(1, 0), 3);
    EXPECT_EQ(GetProjectLevelLength(0, 0), 2);
    // Item 101 takes the stored 4, while item 102 reads as 0 instead of 9 and adds no row to the
    // 61.
    EXPECT_EQ(GetCkParam(101), 4);
    EXPECT_EQ(GetCkParam(102), 0);
    EXPECT_EQ(type.Params().Rows().size(), 61u);
    // With the stored 3, four characters make a whole level 0; with the default lengths "1010"
    // gave -3.
    EXPECT_EQ(GetProjectCodeLevel("1001"), 0);
}

TEST_F(ProjectsTest, CompareParamsTellsWhichLengthsAgree) {
    const std::string other = set.addYear(2007);
    CDaoDatabase otherDb(other);
    auto store = [](CDaoDatabase& on, int item, const std::string& name, const std::string& value) {
        // Deleting first lets the second store of item 101 replace its 4 instead of adding another
        // row.
        on.execute("Delete From SysCsTab Where Cs=9150 And CsN=" + std::to_string(item),
                   platform::dbFailOnError);
        on.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150," + std::to_string(item) + ",'" +
                       name + "','" + value + "')",
                   platform::dbFailOnError);
    };
    EXPECT_EQ(type.Params().CompareParams(&otherDb, &db), 3);
    store(otherDb, 101, "", "4");
    EXPECT_EQ(type.Params().CompareParams(&otherDb, &db), 1);
    store(otherDb, 101, "", "3");
    store(otherDb, 7, "名", "2");
    // Item 101 is back at 3, so the row of item 7 alone takes the result from 3 to 0.
    EXPECT_EQ(type.Params().CompareParams(&otherDb, &db), 0);
    // The list keeps the open year file's values.
    EXPECT_EQ(type.Params().Rows()[7].CsNa, "");
}

TEST_F(ProjectsTest, RightsAndRelatedTablesAddTheProjectBreakdown) {
    Strings codes, names;
    type.GetRightList(codes, names);
    ASSERT_GE(codes.size(), 2u);
    // The project entries are compared from the end, so entries added in front of them do not
    // disturb the test.
    EXPECT_EQ(codes[codes.size() - 2] + names[names.size() - 2], "40数据转换");
    EXPECT_EQ(codes.back() + names.back(), "41数据报出载入");

    const std::pair<std::string, std::string> related[] = {
        {"CERDIR_DELETE", "PM TT,Cer"},
        {"CERDIR_UPDATE_MK", "PM TT,Cer,Mk"},
        {"CERDIR_UPDATE_CER", "PzMakerBooked TT,CER"}};
    for (const auto& [key, expected] : related) {
        Strings tables, fields;
        type.GetTableList(key, tables, fields);
        // An empty list becomes "" and fails the comparison, where back() on it would be
        // undefined.
        EXPECT_EQ(tables.empty() ? "" : tables.back() + " " + fields.back(), expected) << key;
    }
    Strings tables, fields;
    type.GetTableList("OPR", tables, fields);
    ASSERT_GE(tables.size(), 2u);
    EXPECT_EQ(tables.back() + " " + fields.back(), "PM OPNO");
    EXPECT_EQ(tables.front(), "cerdir");
}

TEST(ProjectSetupMenu, OffersTheProjectItemsUnderTheSetUpMenu) {
    const auto bar = ProjectLedgerMenu();
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar.front().text, "设置(&S)");
    // Points into `bar`, which must live until the last check.
    const MenuItem* project = nullptr;
    for (const MenuItem& item : bar.front().popup)
        if (item.text == "分项目、单位核算") project = &item;
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->popup.front().id, res::kCmdProjectSubjects);
    EXPECT_EQ(project->popup.front().text, "项目科目 ...");
}

}  // namespace
