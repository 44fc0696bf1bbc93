/*
 * Exercises the report module's link to a year file: the tables it creates and fills, the lists it
 * hands to the program, copying between years, opening report files and upgrading an older table
 * layout. The ReportFixture tests start from a year file whose tables already exist, while the
 * OldLayout tests build old tables by hand and then call CreateTables on them. Most table contents
 * come back through Column as lists of strings, so one comparison checks both content and order.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <ctime>

#include "common/temp_folder.h"
#include "core/root_app.h"
#include "fixtures/program_test.h"
#include "forms/acc_calc_report_slot.h"
#include "forms/kw_doc_template.h"
#include "report_fixture.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_template.h"
#include "reports/kwbb_file_dialog.h"
#include "res/report_ids.h"

using test::ReportFixture;

namespace {

using Texts = std::vector<std::string>;

// Reads only the first result column, so callers glue several fields together with || in the SQL.
// The comparison is by position, which is why the queries carry an Order By. In SQLite a null
// operand makes the whole joined value null, and it then shows as "null".
Texts Column(CDaoDatabase& db, const std::string& sql) {
    platform::Statement st(db, sql);
    Texts out;
    while (st.step())
        out.push_back(st.isNull(0) ? "null" : st.text(0));
    return out;
}

// The FMT3 year rows are expected to hold the current calendar year, so the expected text comes
// from the clock; tm_year counts from 1900, so 2024 arrives as 124.
std::string ThisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900);
}

}  // namespace

TEST_F(ReportFixture, TheModuleTypeJoinsTheProgramWithItsTablesAndRows) {
    EXPECT_EQ(type.GetIndex(), 3);
    EXPECT_EQ(type.GetResourceId(), 304);
    EXPECT_EQ(type.GetLabel(), "报表");
    EXPECT_EQ(app.FindDataTypeByIndex(3), &type);
    EXPECT_EQ(FindReportSheetSource(), &type);
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6",
                              "bbInfo7", "FMT1", "FMT2", "FMT3", "SheetTab"})
        EXPECT_TRUE(TableExists(db(), table)) << table;
    EXPECT_EQ(Column(*db(), "Select N1||':'||Na From FMT1 Order By N1"), (Texts{"1:年报表", "2:月报表"}));
    // The two digits before the colon are N1 and N2, so "22" is row 2 of group 2.
    EXPECT_EQ(Column(*db(), "Select N1||N2||':'||Na From FMT2 Order By N1,N2"),
              (Texts{"11:年度", "21:年度", "22:月份"}));
    EXPECT_EQ(Column(*db(), "Select Na From FMT3 Where N2=1 Order By N1"), (Texts{ThisYear(), ThisYear()}));
    // Sorting by N3 gives the months in calendar order; sorted by name as text, "10" would come
    // right after "1".
    EXPECT_EQ(Column(*db(), "Select Na From FMT3 Where N1=2 And N2=2 Order By N3"),
              (Texts{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));

    // A later log-on finds the tables and changes nothing.
    type.CreateTables(db());
    // An upgrade announces itself with a message, so an empty prompt shows that none was started.
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(ReportFixture, PermissionItemsOperationNamesCopyGroupsAndVariables) {
    Texts codes, names;
    type.GetRightList(codes, names);
    EXPECT_EQ(codes, (Texts{"01", "02", "03", "04"}));
    EXPECT_EQ(names, (Texts{"报表文件组格式设置", "报表文件组的格式指定", "导出报表", "载入报表"}));
    std::vector<int> numbers;
    // names still holds the four permission names; clearing it keeps the next comparison
    // independent of them.
    names.clear();
    type.GetOperationNames(numbers, names);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1}));
    EXPECT_EQ(names, (Texts{"报表文件组格式设置", "报表文件组的格式指定"}));
    std::vector<int> groups;
    Texts groupNames, tables;
    type.GetCopyGroups(groups, groupNames, tables);
    EXPECT_EQ(groups, (std::vector<int>{0, 1}));
    EXPECT_EQ(groupNames, (Texts{"报表表样", "报表文件组"}));
    EXPECT_EQ(tables, (Texts{"bbInfo bbInfo1", "FMT1 FMT2 FMT3 SheetTab"}));

    CKwVarTable variables;
    variables.nSoft = 3;
    variables.SetDefaults(&app);
    ASSERT_EQ(variables.m_vars.size(), 25u);
    EXPECT_EQ(variables.m_vars[1],
              (CKwVar{"#z1", R"(zw()+"\..\"+str(#n-1)+right(zw(),4))", 5, "上年年度文件名"}));
    EXPECT_EQ(variables.m_vars[14], (CKwVar{"#t", "get(#u)", 100, "当前单元格内容"}));
    EXPECT_EQ(variables.m_vars[24].m_strName, "#jc");
}

TEST_F(ReportFixture, CopyingFromAnotherYearCopiesTheGroupsTables) {
    const std::string otherPath = set.addYear(2007);
    CDaoDatabase other(otherPath);
    // Emptying FMT3 makes the copied rows visible in the counts below, while FMT1 keeps its rows
    // to show that copying does not double them.
    other.execute("Delete From FMT3", platform::dbFailOnError);
    CKwbbData sheet = test::SizedSheet(1, 1);
    sheet.sNa = "表";
    sheet.aCells = {"x"};
    ASSERT_TRUE(sheet.SaveAllToDb(8, "", false, db()));
    // The first save stores report 8 itself under an empty sub-table number, the second adds
    // sub-table 1. That makes the two bbInfo7 rows expected after the copy.
    ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 8, "1", db()));

    type.CopyFromYear(1, 0, db(), &other, nullptr);  // no such group
    EXPECT_EQ(GetSqlLong(&other, "Select Count(*) From FMT3"), 0);
    EXPECT_EQ(GetSqlLong(&other, "Select Count(*) From bbInfo"), 0);
    type.CopyFromYear(0, 1, db(), &other, nullptr);
    // 14 is the two year rows with N2=1 plus the twelve months of group 2.
    EXPECT_EQ(GetSqlLong(&other, "Select Count(*) From FMT3"), 14);
    EXPECT_EQ(GetSqlLong(&other, "Select Count(*) From FMT1"), 2);  // present rows are not doubled
    type.CopyFromYear(0, 0, db(), &other, nullptr);
    EXPECT_EQ(GetSqlLong(&other, "Select Count(*) From bbInfo5 Where nNo=8"), 1);
    EXPECT_EQ(GetSqlLong(&other, "Select Count(*) From bbInfo7 Where nNo=8"), 2);
    // The report's form and catalogue rows are copied, but the cell values stay behind, although
    // the source sheet was saved with the text "x".
    EXPECT_EQ(GetSqlLong(&other, "Select Count(*) From bbInfo6"), 0);
}

TEST_F(ReportFixture, ReportFilesOpenInTheModulesOwnReportWindowsInTheirOrder) {
    CKwbbDocTemplate* report = nullptr;
    for (CKwDocTemplate* each : app.GetDocTemplates())
        if (auto* found = dynamic_cast<CKwbbDocTemplate*>(each)) report = found;
    ASSERT_NE(report, nullptr);
    test::TempFolder folder;
    // The paths are only named and nothing is written under them. One extension is in small
    // letters and one in capitals, so both spellings must lead to the report template.
    const std::vector<std::string> paths = {folder.file("b.kvz"), folder.file("c.KVZ")};
    type.OpenReportPaths(paths, true);
    const std::vector<CKwbbChildFrm*> frames = report->Frames();
    // Must stop the test on a wrong count, because the loop indexes paths by frame number.
    ASSERT_EQ(frames.size(), 2u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const CKwbbDoc& doc = frames[i]->Document();
        EXPECT_EQ(doc.m_strPathName, paths[i]);
        EXPECT_EQ(doc.m_nSaveKind, 0);
        EXPECT_TRUE(doc.m_bReadOnly);
    }
    EXPECT_TRUE(prompt.texts().empty());
}

TEST(ReportFileDialog, TheReadOnlyBoxCarriesTheFlagBothWays) {
    // The input alternates label and patterns between bars and ends with two bars. Each pair
    // becomes one Qt filter with its patterns in brackets, each also in small letters, since file
    // name matching can depend on case.
    EXPECT_EQ(ReportFileFilters("Quibra报表文件(*.WMX;*.KVZ)|*.WMX;*.KVZ|Quibra报表子表文件(*.WMX)|*.WMX||"),
              (QStringList{"Quibra报表文件(*.WMX;*.KVZ) (*.WMX *.wmx *.KVZ *.kvz)",
                           "Quibra报表子表文件(*.WMX) (*.WMX *.wmx)"}));
    test::TempFolder folder;
    CKwbbFileDialog dialog(true, "WMX", {}, true, "Quibra报表文件(*.KVZ)|*.KVZ||");
    dialog.setDirectory(QString::fromStdString(folder.path()));
    auto* box = qobject_cast<QCheckBox*>(dialog.control(res::kReportFileReadOnly));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "以只读方式打开");
    // The flag is set before show() and read after accept(), the two moments at which it passes
    // between the member and the box.
    dialog.m_bReadOnly = true;
    dialog.show();
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    dialog.accept();
    EXPECT_FALSE(dialog.m_bReadOnly);
}

namespace {

// A year file of the layout before multi-level sub-tables: sub-tables numbered by a Long, no catalogue.
struct OldLayout : ::testing::Test {
    // Declared before db, whose initializer asks it for a path; destruction runs in reverse, so
    // the database closes before its folder goes.
    test::TempFolder folder;
    CDaoDatabase db{folder.file("2004.yqd"), CDaoDatabase::OpenMode::Create};
    platform::ScopedScriptedPrompt prompt;
    CBbDataType type;

    // Report 1 gets sub-tables 3 and 12, report 2 gets sub-table 1. Only the header table varies,
    // which lets a test leave out the name column to make the upgrade fail.
    void Build(const char* headerTable) {
        for (const char* sql :
             {headerTable, "Create Table bbInfo1(nNo Long,rectBound char(30))",
              "Create Table bbInfo6(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))",
              "Create Index bbInfo6_old On bbInfo6(nNo,nSubNo,nx,ny)",
              "Insert Into bbInfo6 Values(1,3,1,1,'a'),(1,3,2,1,'b'),(1,12,1,1,'c'),(2,1,1,1,'d')"})
            db.execute(sql, platform::dbFailOnError);
    }
};

}  // namespace

TEST_F(OldLayout, SubTablesBecomeLevelsOfTheCatalogueInOneUnitOfWork) {
    Build("Create Table bbInfo(nNo Long,sNa Char(60))");
    db.execute("Insert Into bbInfo Values(1,'利润表'),(2,'资产表')", platform::dbFailOnError);
    type.CreateTables(&db);
    EXPECT_EQ(prompt.texts(), (Texts{"需要为“报表的多级化”而升级本年度数据"}));
    EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Information);
    // Rows with an empty sub-table number are the reports themselves, named from bbInfo. The
    // numbers are text after the upgrade, so "12" sorts before "3".
    EXPECT_EQ(Column(db, "Select nNo||'/'||sSubNo||':'||sNa||':'||srptNo From bbInfo7 Order By nNo,sSubNo"),
              (Texts{"1/:利润表:", "1/12:月:", "1/3:月:", "2/:资产表:", "2/1:月:"}));
    EXPECT_EQ(Column(db, "Select sSubNo||sValue From bbInfo6 Order By nNo,sSubNo,nx"),
              (Texts{"12c", "3a", "3b", "1d"}));
    EXPECT_FALSE(TableExists(&db, "bbInfotmp"));
    EXPECT_FALSE(TableExists(&db, "FMT1"));
    prompt.clear();
    type.CreateTables(&db);
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(OldLayout, AFailedUpgradeLeavesTheOldTablesWithTheirValues) {
    Build("Create Table bbInfo(nNo Long)");  // no name column: the catalogue cannot be filled
    EXPECT_THROW(type.CreateTables(&db), platform::SqlError);
    EXPECT_FALSE(TableExists(&db, "bbInfotmp"));
    EXPECT_FALSE(TableExists(&db, "bbInfo7"));
    // Querying nSubNo proves the old column is still there; as a number it sorts 3 before 12, the
    // reverse of the upgraded order.
    EXPECT_EQ(Column(db, "Select nSubNo||sValue From bbInfo6 Order By nNo,nSubNo,nx"),
              (Texts{"3a", "3b", "12c", "1d"}));
}

TEST(ReportProgram, TheAccountingProgramRegistersTheReportModule) {
    test::ProgramApp app;
    // The cast gives null both when nothing is registered under the index and when another type
    // is, so the next check covers both.
    auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->GetLabel(), "报表");
    EXPECT_EQ(FindReportSheetSource(), reports);
}
