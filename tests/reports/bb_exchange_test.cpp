// The reports' share of the standard interface: description, data files, and the import through the
// system menu's exchange commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "common/file_size_limit.h"
#include "common/temp_folder.h"
#include "core/import_notes.h"
#include "core/read_state.h"
#include "platform/gbk.h"
#include "platform/whole_file.h"
#include "report_fixture.h"
#include "res/menu_ids.h"
#include "shell/interchange_folder.h"
#include "shell/logon_fixture.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using test::ReportFixture;
using test::SizedSheet;

std::string ReadUtf8(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return platform::fromGb18030(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void WriteGb(const std::string& path, const std::string& utf8) {
    std::ofstream(path, std::ios::binary) << platform::toGb18030(utf8);
}

Texts Column(CDaoDatabase& db, const std::string& sql) {
    platform::Statement st(db, sql);
    Texts out;
    while (st.step())
        out.push_back(st.isNull(0) ? "null" : st.text(0));
    return out;
}

// Reports 3 (sub-tables 1, 2 and the second-level 1\1) and 7 (sub-table 12) of a year file.
void AddReports(CDaoDatabase* db) {
    CKwbbData sheet = SizedSheet(2, 2);
    sheet.sNa = "资产负债表";
    sheet.aNumFormat[1] = {-1, 0};
    ASSERT_TRUE(sheet.SaveAllToDb(3, "", false, db));
    sheet.aCells = {
        "项目\x01\x01\x01"
        "x",
        "\x01\x01\x01"
        "12",
        "\x01\x01\x01"
        "3.5",
        ""};
    ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 3, "1", db));
    sheet.aCells = {"项目\x01\x01\x01", "", "",
                    "\x01\x01\x01"
                    "-4"};
    ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 3, "2", db));
    ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 3, "1\\1", db));
    CKwbbData other = SizedSheet(1, 1);
    other.sNa = "利润表";
    ASSERT_TRUE(other.SaveAllToDb(7, "", false, db));
    other.aCells = {
        "\x01\x01\x01"
        "O'Neil"};
    ASSERT_TRUE(other.SaveChangesToDb(other, false, 7, "12", db));
}

const char* const kFields =
    "字段数=6\n字段=会计年度,0,2\n字段=会计期间,1,2\n字段=行号,2,2\n字段=列号,3,2\n字段=类型,4,2\n字段=值,5,"
    "2\n";

}  // namespace

TEST_F(ReportFixture, ReportsAreDescribedAndTheirPeriodsWrittenOneFilePerReport) {
    AddReports(db());
    // Each first-level sub-table named by its file, code and name (these have none).
    EXPECT_EQ(type.GetExportDescription(),
              std::string("[报表]\n报表数=2\n报表名=资产负债表,报表3.txt\n报表名=利润表,报表7.txt\n"
                          "子表=报表3.txt,1,\n子表=报表3.txt,2,\n子表=报表7.txt,12,\n") +
                  kFields);
    test::TempFolder exchange("exchange");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    type.ExportText();
    // Layer 0, or the sub-table's value when it is blank; type 2 for a text cell or a text format.
    EXPECT_EQ(
        ReadUtf8(exchange.file("报表3.txt")),
        "2006\t1\t1\t1\t2\t项目\r\n2006\t1\t1\t2\t2\t12\r\n2006\t1\t2\t1\t1\t3.5\r\n2006\t1\t2\t2\t2\t\r\n"
        "2006\t2\t1\t1\t2\t项目\r\n2006\t2\t1\t2\t2\t\r\n2006\t2\t2\t1\t2\t\r\n2006\t2\t2\t2\t1\t-4\r\n");
    EXPECT_EQ(ReadUtf8(exchange.file("报表7.txt")), "2006\t12\t1\t1\t2\tO'Neil\r\n");
}

TEST_F(ReportFixture, AnExportCutShortKeepsTheOldDataFilesWhole) {
    AddReports(db());
    test::TempFolder exchange("exchange");
    WriteGb(exchange.file("报表3.txt"), "旧的\r\n");
    WriteGb(exchange.file("报表7.txt"), "旧的\r\n");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    {
        test::FileSizeLimit limit(16);
        // The failure names the file, for the export to tell.
        EXPECT_THROW(type.ExportText(), platform::FileWriteError);
    }
    Texts names;
    for (const auto& entry : fs::directory_iterator(exchange.path()))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    EXPECT_EQ(names, (Texts{"报表3.txt", "报表7.txt"})) << "no temporary file is left";
    EXPECT_EQ(ReadUtf8(exchange.file("报表3.txt")), "旧的\r\n");
    EXPECT_EQ(ReadUtf8(exchange.file("报表7.txt")), "旧的\r\n");
}

// The interchange export writes every module type's files inside one read state of the year file: a
// report export that fails tells so once that state has ended, never while another program's save
// would wait on its box.
TEST_F(ReportFixture, AFailedExportIsToldOnceTheExportsReadStateHasEnded) {
    db()->execute("Drop Table bbInfo7", platform::dbFailOnError);
    test::TempFolder exchange("exchange");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    {
        const OneReadState reading(*db());
        type.ExportText();
        EXPECT_TRUE(prompt.texts().empty());
    }
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_TRUE(prompt.lastText().starts_with("报表数据未能导出：")) << prompt.lastText();
}

// Lines of another year, of a sub-table that is no month (13, a unit's 101 or 001, whose first two
// characters read 0) and of a row or column outside the sheet are passed over, and the summary says so.
TEST_F(ReportFixture, ImportedLinesOfOtherYearsAreSkippedAndLongValuesCut) {
    test::TempFolder exchange("exchange");
    WriteGb(exchange.file("a.txt"),
            "2006\t3\t12\t5\t1\t9\r\n"
            "2006\t3\t1\t1\t1\t1\n"
            "2005\t3\t20\t1\t1\twrong year\r\n"
            "2006\t13\t20\t1\t1\tperiod 13\r\n"
            "2006\t101\t20\t1\t1\ta unit's sub-table\r\n"
            "2006\t001\t1\t1\t1\tunit 001\r\n"
            "2006\t3\t1000\t1\t1\trow 1000\r\n"
            "2006\t3\t2\t27\t1\tcolumn 27\r\n"
            "\r\n"
            "2006\t4\t2\t2\t2\t" +
                std::string(120, 'x') + std::string(70, 'y') + "汉字" + std::string(70, 'z') + "\r\n");
    WriteGb(exchange.file("b.txt"), "2006\t3\t1\t1\t2\t\r\n");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    const CImportNotes notes;
    type.ImportText(std::string("[报表]\n报表数=2\n报表名=甲表,a.txt\n报表名=空表,b.txt\n") + kFields);
    EXPECT_EQ(notes.text(),
              "数据文件“a.txt”中有6行没有导入：3行不是1至12月的表页（如单位、部门的子表），2行的行号超出1至"
              "999或列号超出1至26，1行是其他年度的。\n\n");

    EXPECT_EQ(Column(*db(), "Select nNo||'/'||sSubNo||':'||sNa From bbInfo7 Order By nNo,sSubNo"),
              (Texts{"1/:甲表", "1/3:月", "1/4:月", "2/:空表"}));
    EXPECT_EQ(Column(*db(), "Select nNo||':'||nRowNum||'x'||nColNum||':'||sNa From bbInfo Order By nNo"),
              (Texts{"1:12x5:甲表", "2:10x4:空表"}));
    EXPECT_EQ(count("Select Count(*) From bbInfo3 Where nNo=1 And sFlg='1' And nValue=70"), 12);
    EXPECT_EQ(count("Select Count(*) From bbInfo3 Where nNo=1 And sFlg='0' And nValue=400"), 5);
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=1"), 3);
    EXPECT_EQ(platform::gbkLength(text("Select sValue From bbInfo6 Where nNo=1 And sSubNo='4'")), 250);
}

TEST_F(ReportFixture, ADamagedReportFileRefusesEveryReportNamingItsLine) {
    test::TempFolder exchange("exchange");
    WriteGb(exchange.file("good.txt"), "2006\t3\t1\t1\t1\t9\r\n");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    const struct {
        const char* bytes;  // of a.txt; null: no such file
        const char* refusal;
    } cases[] = {
        // A cell given twice would be stored glued; "03" is month 3 as "3" is.
        {"2006\t3\t1\t1\t1\t9\r\n2006\t3\t2\t1\t1\t8\r\n2006\t03\t1\t1\t1\t9\r\n",
         "数据文件“a.txt”第3行与第1行是同一单元格（表页“3”第1行第1列），不能导入！"},
        {"2006\t3\t20\t1\t1\r\n", "数据文件“a.txt”第1行有5个字段，应为6个，不能导入！"},
        {"2006\t3\t20\t1\t1", "数据文件“a.txt”第1行不完整（文件在行中结束），不能导入！"},
        {nullptr, "数据文件“a.txt”不存在或不能读，不能导入！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        fs::remove(exchange.file("a.txt"));
        if (c.bytes) WriteGb(exchange.file("a.txt"), c.bytes);
        try {
            type.ImportText(std::string("[报表]\n报表数=2\n报表名=好表,good.txt\n报表名=甲表,a.txt\n") +
                            kFields);
            ADD_FAILURE() << "imported";
        } catch (const std::runtime_error& refusal) {
            EXPECT_EQ(std::string(refusal.what()), c.refusal);
        }
        EXPECT_EQ(count("Select Count(*) From bbInfo7"), 0);
    }
}

// A description that lost its report section or the section's field lines, with report files beside
// it, is refused; a bare heading without files reads nothing.
TEST_F(ReportFixture, AReportSectionThatLostItsLinesIsRefused) {
    test::TempFolder exchange("exchange");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    const struct {
        const char* description;
        bool reportFile;
        const char* refusal;  // null: taken, nothing imported
    } cases[] = {
        {"[帐套]\n", true,
         "格式文件中无[报表]段，文件夹中却有数据文件“报表1.txt”：格式文件可能不完整，不能导入！"},
        {"[报表]\n报表数=1\n报表名=甲表,报表1.txt\n", true,
         "格式文件中[报表]段缺少字段“会计期间”，不能导入！"},
        {"[报表]\n报表数=1\n报表名=甲表,报表1.txt\n字段数=6\n字段=会计年度,0,2\n字段=会计期间,1,2\n", true,
         "格式文件中[报表]段缺少字段“行号”，不能导入！"},
        {"[报表]\n", true, "格式文件中[报表]段缺少字段“会计期间”，不能导入！"},
        {"[报表]\n", false, nullptr},
        {"[帐套]\n", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        fs::remove(exchange.file("报表1.txt"));
        if (c.reportFile) WriteGb(exchange.file("报表1.txt"), "2006\t3\t1\t1\t1\t9\r\n");
        try {
            type.ImportText(c.description);
            EXPECT_TRUE(c.refusal == nullptr) << "taken";
        } catch (const std::runtime_error& refusal) {
            EXPECT_STREQ(refusal.what(), c.refusal ? c.refusal : "taken");
        }
        EXPECT_EQ(count("Select Count(*) From bbInfo7"), 0);
    }
}

TEST_F(ReportFixture, AnImportStopsAtTheLastEntryWhateverTheCountSays) {
    test::TempFolder exchange("exchange");
    WriteGb(exchange.file("a.txt"), "2006\t5\t1\t1\t1\t42\r\n");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    type.ImportText(std::string("[报表]\n报表数=2000000000\n报表名=新表,a.txt\n") + kFields);
    EXPECT_EQ(Column(*db(), "Select nNo||':'||sNa From bbInfo7 Where sSubNo=''"), Texts{"1:新表"});
}

TEST_F(ReportFixture, AnImportNeverMixesWithReportsOfTheSameNumber) {
    AddReports(db());
    test::TempFolder exchange("exchange");
    WriteGb(exchange.file("a.txt"), "2006\t5\t1\t1\t1\t42\r\n");
    ScopedCurrentFolder current;
    ASSERT_TRUE(current.Enter(exchange.path()));
    CKwbbData kept = SizedSheet(1, 1);
    kept.sNa = "已有的表";
    ASSERT_TRUE(kept.SaveAllToDb(1, "", false, db()));
    type.ImportText(std::string("[报表]\n报表数=2\n报表名=新表,a.txt\n报表名=第二,a.txt\n") + kFields);
    // Report 1 is taken: the first takes the number after the highest; the second keeps its own.
    EXPECT_EQ(Column(*db(), "Select nNo||':'||sNa From bbInfo7 Where sSubNo='' Order By nNo"),
              (Texts{"1:已有的表", "2:第二", "3:资产负债表", "7:利润表", "8:新表"}));
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=1"), 0);
}

namespace {

class ExchangeApp : public logontest::ScriptedLogOnApp {
  public:
    std::optional<std::string> folder;

  protected:
    std::optional<std::string> ChooseInterchangeFolder() override { return folder; }
};

}  // namespace

TEST(ReportExchange, ReportsGoOutAndComeBackThroughTheSystemMenu) {
    ExchangeApp app;
    logontest::ScopedHome home{app};
    app.add<CBbDataType>();
    test::AccountSet set{app, 2006};
    test::TempFolder exchange{"exchange"};
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/drov.PST"));
    app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
    ASSERT_TRUE(app.LogOn(false));
    app.folder = exchange.path();
    AddReports(app.GetYearDatabase());
    // First-level sub-tables that are no month: exported as every other, and back as themselves.
    CKwbbData unit = SizedSheet(2, 2);
    unit.sNa = "资产负债表";
    unit.aNumFormat[1] = {-1, 0};
    unit.aCells = {"项目\x01\x01\x01", "", "",
                   "\x01\x01\x01"
                   "单位"};
    for (const char* subNo : {"101", "13"})
        ASSERT_TRUE(unit.SaveChangesToDb(unit, false, 3, subNo, app.GetYearDatabase()));

    // A report whose name holds a comma and a blank, with units' sub-tables whose codes look like months,
    // one named with blanks around (a name is read without the blanks after it, as every stored text).
    CKwbbData units = SizedSheet(1, 1);
    units.sNa = "资产, 负债表";
    ASSERT_TRUE(units.SaveAllToDb(9, "", false, app.GetYearDatabase()));
    for (const auto& [subNo, name, cell] :
         {std::tuple{"1", "甲单位", "甲单位"}, std::tuple{"2", " 乙, 单位 ", "乙, 单位"}}) {
        units.sName = name;
        units.aCells = {std::string("\x01\x01\x01") + cell};
        ASSERT_TRUE(units.SaveChangesToDb(units, false, 9, subNo, app.GetYearDatabase()));
    }
    const Texts catalogue = Column(*app.GetYearDatabase(),
                                   "Select sSubNo||':'||rtrim(sNa) From bbInfo7 Where Instr(sSubNo,'\\')=0 "
                                   "Order By nNo,sSubNo");
    ASSERT_NE(std::ranges::find(catalogue, "2: 乙, 单位"), catalogue.end());

    ASSERT_TRUE(app.ExecuteCommand(res::kCmdExportInterface));
    EXPECT_NE(ReadUtf8(exchange.file("报表3.txt")).find("2006\t101\t2\t2\t2\t单位\r\n"), std::string::npos);
    app.GetYearDatabase()->execute("Delete From bbInfo6", platform::dbFailOnError);
    prompt.queueAnswer(platform::Answer::Yes);
    app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdImportInterface));

    CDaoDatabase* db = app.GetYearDatabase();
    ASSERT_NE(db, nullptr);
    // Each report under its place in the description, every first-level sub-table with its name.
    EXPECT_EQ(Column(*db, "Select sSubNo||':'||rtrim(sNa) From bbInfo7 Order By nNo,sSubNo"), catalogue);
    EXPECT_EQ(Column(*db, "Select nNo||':'||sNa From bbInfo7 Where sSubNo='' Order By nNo"),
              (Texts{"1:资产负债表", "2:利润表", "3:资产, 负债表"}));
    CKwbbData period;
    period.LoadFromDb(1, "1", true, db);
    EXPECT_EQ(period.aCells, (Texts{"项目", "12", "3.5", ""}));
    period.LoadFromDb(2, "12", true, db);
    EXPECT_EQ(period.aCells, (Texts{"O'Neil"}));
    period.LoadFromDb(1, "101", true, db);
    EXPECT_EQ(period.aCells, (Texts{"项目", "", "", "单位"}));
    period.LoadFromDb(3, "2", true, db);
    EXPECT_EQ(period.aCells, (Texts{"乙, 单位"}));
}
