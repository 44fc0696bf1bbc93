// Standard-interface exchange: reading the description file, the export of the account and calendar
// sections, and the import that rebuilds the year file and logs on again.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/file_size_limit.h"
#include "common/temp_folder.h"
#include "logon_fixture.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "platform/whole_file.h"
#include "res/menu_ids.h"
#include "shell/data_version.h"
#include "shell/interchange_check.h"
#include "shell/interchange_export.h"
#include "shell/interchange_file.h"
#include "shell/interchange_staging.h"
#include "shell/logon_year_files.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A byte 0x80 where a character starts is code page 936's euro sign; inside a character of two bytes it
// is that character's second byte. The mark is the first line alone, blanks aside.
TEST(InterchangeFile, CodePage936sEuroAndTheOwnExportsMark) {
    const std::string twoBytes = "\x81\x80";
    const std::string bytes =
        "a\x80" + platform::toGb18030("汉") + twoBytes + platform::toGb18030("𠀾") + "\x80\r\n\x80";
    long euros = 0;
    EXPECT_EQ(FromInterchangeBytes(bytes, euros), "a€汉" + platform::fromGb18030(twoBytes) + "𠀾€\r\n€");
    EXPECT_EQ(euros, 3);
    EXPECT_EQ(EuroBytesText("格式文件", euros), "格式文件中有3个字节0x80，已按代码页936读作“€”。");
    EXPECT_EQ(EuroBytesText("格式文件", 0), "");
    EXPECT_TRUE(StartsWithOwnExportMark("文件校验 = 末尾\n[帐套]\n"));
    EXPECT_FALSE(StartsWithOwnExportMark("[帐套]\n文件校验=末尾\n"));
    EXPECT_FALSE(StartsWithOwnExportMark("\n文件校验=末尾\n"));
}

TEST(InterchangeFile, SectionsAndValuesAreFoundWithoutRegardToBlanks) {
    const std::string text =
        "[帐套]\n帐套名称 = 甲 公司\n会计年度=2006\n[会计月历]\n期间数=2\n期间=1, 20060101,20060131,1\n"
        "期间=2,20060201,20060228,0";
    const std::string account = IniReadSection(text, "帐套");
    const std::string calendar = IniReadSection(text, "会计月历");
    EXPECT_EQ(account, "\n帐套名称=甲公司\n会计年度=2006\n");
    EXPECT_EQ(IniReadSection(text, "科目"), "");
    // A "[" inside a value neither starts nor ends a section; only one at the start of a line does.
    const std::string bracketed =
        "\xEF\xBB\xBF[帐套]\n单位名称=[甲]公司[1]\n会计年度=2006\n[报表]\n报表名=[会计月历]\n";
    EXPECT_EQ(IniReadSection(WithoutByteOrderMark(bracketed), "帐套"),
              "\n单位名称=[甲]公司[1]\n会计年度=2006\n");
    EXPECT_EQ(IniReadSection(bracketed, "会计月历"), "");
    EXPECT_EQ(IniReadSection(bracketed, "报表"), "\n报表名=[会计月历]\n");
    struct Case {
        const char* label;
        const std::string& section;
        const char* key;
        int occurrence;
        const char* value;
    };
    const Case cases[] = {
        {"blanks around the equals sign and inside the value", account, "帐套名称", 0, "甲公司"},
        {"a key that also ends another key matches there", account, "名称", 0, "甲公司"},
        {"a key of another section", account, "期间数", 0, ""},
        {"the first occurrence", calendar, "期间", 0, "1,20060101,20060131,1"},
        {"the last line without a line feed", calendar, "期间", 1, "2,20060201,20060228,0"},
        {"an occurrence too many", calendar, "期间", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(IniReadValue(c.section, c.key, c.occurrence), c.value);
    }
}

TEST(InterchangeFile, TheFourthFieldMarksClosedMonthsBothWays) {
    std::vector<InterchangePeriod> periods;
    for (int month = 1; month <= 12; ++month) {
        char first[9], last[9];
        std::snprintf(first, sizeof first, "2006%02d01", month);
        std::snprintf(last, sizeof last, "2006%02d28", month);
        periods.push_back({month, first, last, month <= 3});
    }
    const std::string text =
        WriteAccountSections({"甲公司", "20060101", 2006, "Quibra财务软件", "A4.2增强简"}, periods);
    EXPECT_NE(text.find("期间数=12\n期间=1,20060101,20060128,1\n"), std::string::npos);
    EXPECT_NE(text.find("期间=4,20060401,20060428,0\n"), std::string::npos);
    const std::vector<InterchangePeriod> read = ReadCalendarSection(IniReadSection(text, "会计月历"));
    EXPECT_EQ(read, periods);
    EXPECT_EQ(LastClosedMonth(read), 3);
    // Only a run of closed months from month 1 on counts: an open month is never taken for closed.
    periods[1].closed = false;
    EXPECT_EQ(LastClosedMonth(periods), 1);
    periods[4].firstDay = "20060230";
    EXPECT_EQ(FindInvalidPeriod(periods), 5);
}

TEST(InterchangeFile, ACalendarOfAnotherYearIsFound) {
    const auto calendar = [](int year, const char* firstDay, const char* lastDay) {
        std::vector<InterchangePeriod> periods;
        for (int month = 1; month <= 12; ++month) {
            char first[9];
            std::snprintf(first, sizeof first, "%04d%02d01", year, month);
            periods.push_back({month, month == 1 && firstDay ? firstDay : first, lastDay, false});
        }
        return periods;
    };
    EXPECT_EQ(FindPeriodOutsideYear(calendar(2006, "20051226", "20061225"), 2006), std::nullopt);
    EXPECT_EQ(FindPeriodOutsideYear(calendar(2006, nullptr, "20070105"), 2006), std::nullopt);
    // Month 1 may lie in the year before, but not month 2.
    EXPECT_EQ(FindPeriodOutsideYear(calendar(2005, nullptr, "20051231"), 2006), 2);
    EXPECT_EQ(FindPeriodOutsideYear(calendar(2006, nullptr, "20081231"), 2006), 12);
    EXPECT_EQ(FindPeriodOutsideYear(calendar(2006, "20041226", "20061231"), 2006), 1);
}

// A module type that writes one data file on export and reads it back on import.
class ExchangeModule : public CKwDataType {
  public:
    ExchangeModule() { m_nIndex = 1; }
    std::string GetExportDescription() override { return "[科目]\n文件名=km.txt\n"; }
    void ExportText() override { std::ofstream("km.txt") << "1001现金"; }
    void ImportText(const std::string& description) override {
        imported.push_back(IniReadValue(IniReadSection(description, "科目"), "文件名", 0) + " " +
                           fs::current_path().string());
        if (fails) throw platform::SqlError("no such table: KM", "INSERT INTO KM");
        std::ifstream in("km.txt");
        const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        app->GetYearDatabase()->execute("UPDATE SYSTAB SET KJ=?", std::vector<std::string>{line});
    }
    CRootApp* app = nullptr;
    bool fails = false;
    Texts imported;
};

class ExchangeApp : public logontest::ScriptedLogOnApp {
  public:
    std::optional<std::string> folder;

  protected:
    std::optional<std::string> ChooseInterchangeFolder() override { return folder; }
};

class Interchange : public ::testing::Test {
  protected:
    void SetUp() override {
        module.app = &app;
        ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/drov.PST"));
        app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
        ASSERT_TRUE(app.LogOn(false));
        app.folder = exchange.path();
        db().execute("UPDATE SysCsTab SET CsVal='20051226' WHERE Cs=4 AND CsN=1", platform::dbFailOnError);
        db().execute("UPDATE SysCsTab SET CsVal='20061225' WHERE Cs=4 AND CsN=13", platform::dbFailOnError);
        db().execute("UPDATE SYSTAB SET NA='甲 O''Neil公司',MM=3", platform::dbFailOnError);
        db().execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','赵六','x')", platform::dbFailOnError);
    }

    CDaoDatabase& db() { return *app.GetYearDatabase(); }
    std::string Text(const std::string& sql) { return GetSqlText(&db(), sql); }
    std::string Calendar() {
        return Text(
            "SELECT group_concat(CsVal, ' ') FROM (SELECT RTrim(CsVal) AS CsVal FROM SysCsTab WHERE Cs=4 "
            "ORDER BY CsN)");
    }
    std::string Description() const {
        std::ifstream in(exchange.file("Format.int"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteDescription(const std::string& utf8) const {
        std::ofstream(exchange.file("Format.int"), std::ios::binary) << platform::toGb18030(utf8);
    }

    ExchangeApp app;
    logontest::ScopedHome home{app};
    ExchangeModule& module = app.add<ExchangeModule>();
    test::AccountSet set{app, 2006};
    test::TempFolder exchange{"exchange"};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(Interchange, AnExportedYearComesBackWithItsCalendarClosedMonthAndUnit) {
    const std::string calendar = Calendar();
    const fs::path before = fs::current_path();
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdExportInterface));
    EXPECT_EQ(fs::current_path(), before);
    // The end names the folder and what the interface does not carry.
    EXPECT_EQ(prompt.texts(), Texts{"标准接口数据已导出到：\n" + exchange.path() + "\n\n" + kNotCarriedText});
    prompt.clear();
    const std::string bytes = Description();
    // First the mark that promises the record at the end, a key in no section.
    EXPECT_TRUE(
        bytes.starts_with(platform::toGb18030("文件校验=末尾\r\n[帐套]\r\n帐套名称=甲 O'Neil公司\r\n")));
    EXPECT_NE(bytes.find(platform::toGb18030("启用会计期=20051226\r\n会计年度=2006\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(platform::toGb18030("期间=3,20060301,20060331,1\r\n期间=4,")), std::string::npos);
    // Then the module's section and the record of the data file it wrote: its content as the import reads
    // it (one line, not ended), bytes, digest.
    const std::string record = platform::toGb18030(
        "期间=12,20061201,20061225,0\r\n[科目]\r\n文件名=km.txt\r\n[文件校验]\r\n文件数=1\r\n内容=km.txt,1,"
        "10,");
    ASSERT_NE(bytes.find(record), std::string::npos);
    EXPECT_EQ(bytes.size(), bytes.find(record) + record.size() + 64 + 2);
    EXPECT_TRUE(fs::exists(exchange.file("km.txt")));

    // The year file changes; the import brings back what was exported.
    db().execute("UPDATE SysCsTab SET CsVal='20060505' WHERE Cs=4 AND CsN=5", platform::dbFailOnError);
    db().execute("UPDATE SYSTAB SET NA='乙',MM=0", platform::dbFailOnError);
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdImportInterface));

    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.texts()[0],
              "单位名称：甲O'Neil公司\n数据年度：2006\n原用软件：Quibra财务软件(A4.2增强简)\n\n"
              "导入此数据时,将先删除当前年度数据文件中的数据,继续吗?");
    EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Question);
    EXPECT_EQ(prompt.texts()[1], std::string("标准接口数据已导入。\n\n") + kNotCarriedText);
    EXPECT_EQ(Calendar(), calendar);
    EXPECT_EQ(Text("SELECT RTrim(NA)||' '||MM||' '||RTrim(KJ) FROM SYSTAB"), "甲O'Neil公司 3 1001现金");
    EXPECT_EQ(Text("SELECT group_concat(OPNO||'/'||PSD) FROM OPR"), "101/,102/");
    EXPECT_EQ(module.imported, Texts{"km.txt " + fs::path(exchange.path()).string()});
    // The log-on dialog was shown for the rebuilt file, which is open for the administrator again.
    EXPECT_EQ(app.preselections.size(), 2u);
    EXPECT_EQ(app.GetDataFile().GetFilePath(), set.yearFile());
    EXPECT_EQ(app.GetDataFile().GetOperatorCode(), "101");
    EXPECT_FALSE(fs::exists(set.folder() + "/_kwImport"));
    EXPECT_EQ(fs::current_path(), before);
    // The rebuilt file carries this program's stamps, so the next log-on asks no upgrade question.
    const DataVersionStamp stamp = ReadDataVersion(&db());
    EXPECT_EQ(stamp.version, kDataVersion);
    EXPECT_FALSE(stamp.program.empty());
}

TEST_F(Interchange, DescriptionsThatDoNotFitAreRefusedAndTheYearFileIsUntouched) {
    struct Case {
        const char* label;
        const char* text;  // null: no description file
        const char* message;
    };
    const std::string noFile = "位置:\n" + exchange.path() + "\n下无格式文件：\nFormat.int";
    const Case cases[] = {
        {"no description file", nullptr, noFile.c_str()},
        {"no account section", "[会计月历]\n期间数=12\n", "格式文件中无帐套信息!"},
        {"no year", "[帐套]\n单位名称=甲\n", "格式文件中无年度信息!"},
        {"another year", "[帐套]\n会计年度=2007\n", "格式文件中的数据年度为：2007,与当前数据文件年度不一致!"},
        {"a day that does not exist",
         "[帐套]\n会计年度=2006\n[会计月历]\n期间数=1\n期间=1,20060230,20060331,0\n",
         "格式文件中第1期的日期有误!"},
        {"the calendar of another year",
         "[帐套]\n会计年度=2006\n[会计月历]\n期间数=2\n期间=1,20050101,20050131,0\n期间=2,20050201,20050228,"
         "0\n",
         "格式文件中第2期的日期不在2006年度内，会计月历与会计年度不符，不能导入!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(exchange.file("Format.int"));
        if (c.text) WriteDescription(c.text);
        prompt.clear();
        app.ExecuteCommand(res::kCmdImportInterface);
        EXPECT_EQ(prompt.texts(), Texts{c.message});
        EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Stop);
    }
    // A declined question changes nothing either.
    WriteDescription("[帐套]\n会计年度=2006\n");
    prompt.clear();
    prompt.queueAnswer(platform::Answer::No);
    app.ExecuteCommand(res::kCmdImportInterface);
    EXPECT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(Text("SELECT NA FROM OPR WHERE OPNO='103'"), "赵六");
    EXPECT_EQ(app.preselections.size(), 1u);
}

TEST_F(Interchange, AnImportThatFailsMidwayLeavesTheLiveYearFileOpenAsItWas) {
    app.ExecuteCommand(res::kCmdExportInterface);
    const std::string calendar = Calendar();
    module.fails = true;
    prompt.queueAnswer(platform::Answer::Yes);
    app.ExecuteCommand(res::kCmdImportInterface);

    EXPECT_EQ(prompt.lastText(), "导入标准接口数据失败：no such table: KM");
    ASSERT_NE(app.GetYearDatabase(), nullptr);
    EXPECT_EQ(app.GetDataFile().GetFilePath(), set.yearFile());
    EXPECT_EQ(app.GetDataFile().GetPermissionCodes(), "0001 ");
    EXPECT_EQ(Text("SELECT NA FROM OPR WHERE OPNO='103'"), "赵六");
    EXPECT_EQ(Calendar(), calendar);
    EXPECT_EQ(app.preselections.size(), 1u);
    EXPECT_FALSE(fs::exists(set.folder() + "/_kwImport"));
}

// What an import cut off before its end leaves (the process killed while it built the year beside the
// live file) is no year file: the log-on never lists it, and the next log-on removes it. The folder an
// import another copy of the program runs now builds in stays, through a log-on and an import here.
TEST_F(Interchange, AStagingCopyLeftByAnImportCutOffIsNeverOfferedAndGoesAtTheNextLogOn) {
    const std::string staging = set.folder() + "/_kwImport";
    const std::string name = fs::path(set.yearFile()).filename().string();
    fs::create_directories(staging + "/cut0ff");
    fs::copy_file(set.yearFile(), staging + "/" + name);  // as an earlier layout left it
    fs::copy_file(set.yearFile(), staging + "/cut0ff/" + name);
    std::optional<CInterchangeStaging> running(set.yearFile());
    ASSERT_FALSE(running->builtFile().empty());
    fs::copy_file(set.yearFile(), running->builtFile());
    const std::string extension = fs::path(set.yearFile()).extension().string().substr(1);
    EXPECT_EQ(FindYearFiles(set.folder(), 2006, extension), Texts{set.yearFile()});
    EXPECT_EQ(ScanYearRange(set.folder(), extension), (std::pair{2006, 2006}));

    app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
    ASSERT_TRUE(app.LogOn(true));
    EXPECT_FALSE(fs::exists(staging + "/" + name));
    EXPECT_FALSE(fs::exists(staging + "/cut0ff"));
    EXPECT_TRUE(fs::exists(running->builtFile()));
    {
        const CInterchangeStaging here(set.yearFile());  // an import of this copy beside the other
        EXPECT_NE(here.builtFile(), running->builtFile());
    }
    EXPECT_TRUE(fs::exists(running->builtFile()));
    running.reset();
    EXPECT_FALSE(fs::exists(staging));
}

// A user's own file or link named as the import's folder is not the program's: no log-on or import
// removes it or anything it points to, and the import says why it cannot build the year there.
TEST_F(Interchange, AUsersFileOrLinkNamedLikeTheImportsFolderIsLeftAlone) {
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdExportInterface));
    const std::string staging = set.folder() + "/_kwImport";
    const std::string refused =
        "年度数据文件所在的文件夹中有名为“_"
        "kwImport”的文件或链接，导入要在这个名字的文件夹中建立年度数据文件：请"
        "把它改名或移走后再导入！";
    test::TempFolder mine("mine");
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to the user's folder" : "a plain file");
        if (link) {
            fs::remove(staging);
            fs::create_directories(mine.file("abc123"));  // named as the program names its folders
            std::ofstream(mine.file("abc123/账.txt")) << "留着";
            std::ofstream(mine.file("笔记.txt")) << "留着";
            fs::create_directory_symlink(mine.path(), staging);
        } else {
            std::ofstream(staging) << "用户的文件";
        }
        app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
        ASSERT_TRUE(app.LogOn(true));
        prompt.clear();
        prompt.queueAnswer(platform::Answer::Yes);
        app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
        app.ExecuteCommand(res::kCmdImportInterface);
        EXPECT_EQ(prompt.lastText(), refused);
        EXPECT_EQ(Text("SELECT NA FROM OPR WHERE OPNO='103'"), "赵六");  // the year as it was
        if (link) {
            EXPECT_TRUE(fs::is_symlink(staging));
            EXPECT_EQ(read(mine.file("abc123/账.txt")), "留着");
            EXPECT_EQ(read(mine.file("笔记.txt")), "留着");
        } else {
            EXPECT_EQ(read(staging), "用户的文件");
        }
    }
}

// A folder the export cannot write is told, as a full disk is, and nothing in it changes.
TEST_F(Interchange, AnExportIntoAFolderItCannotWriteIsTold) {
    const std::string file = exchange.file("file");
    std::ofstream(file) << "x";
    const struct {
        const char* label;
        std::string folder;
        std::string taken;  // a name made a folder in it
        std::string told;
    } cases[] = {
        {"a file where the folder should be", file + "/sub", "",
         "导出标准接口数据失败：文件夹“" + file + "/sub”不存在！"},
        {"a file chosen as the folder", file, "",
         "导出标准接口数据失败：“" + file + "”是文件，不是文件夹，不能导出到其中！"},
        {"a folder that is not there", exchange.file("missing"), "",
         "导出标准接口数据失败：文件夹“" + exchange.file("missing") + "”不存在！"},
        {"the data file's name taken by a folder", exchange.path(), "km.txt",
         "导出标准接口数据失败：文件夹“" + exchange.path() +
             "”中有名为“km.txt”的文件夹，数据文件不能以这个名字写入：请把它改名或移走后再导出！\n文件夹中原有"
             "的标准接口数据没有改动。"},
        {"the description's name taken by a folder", exchange.path(), "Format.int",
         "导出标准接口数据失败：文件夹“" + exchange.path() +
             "”中有名为“Format."
             "int”的文件夹，数据文件不能以这个名字写入：请把它改名或移走后再导出！\n文件夹中原"
             "有的标准接口数据没有改动。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        app.folder = c.folder;
        if (!c.taken.empty()) fs::create_directory(exchange.file(c.taken));
        const fs::path before = fs::current_path();
        prompt.clear();
        app.ExecuteCommand(res::kCmdExportInterface);
        EXPECT_EQ(prompt.texts(), Texts{c.told});
        EXPECT_EQ(fs::current_path(), before);
        Texts names;
        for (const auto& entry : fs::directory_iterator(exchange.path()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        Texts expected{"file"};
        if (!c.taken.empty()) expected.push_back(c.taken);
        std::ranges::sort(expected);
        EXPECT_EQ(names, expected);
        if (!c.taken.empty()) fs::remove(exchange.file(c.taken));
    }
}

TEST_F(Interchange, AnExportCutShortKeepsTheOldDescriptionWhole) {
    WriteDescription("[旧]\n");
    const std::string old = Description();
    {
        test::FileSizeLimit limit(16);  // the new description is longer: the disk fills mid-way
        app.ExecuteCommand(res::kCmdExportInterface);
    }
    EXPECT_EQ(Description(), old);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(exchange.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Format.int"});  // no temporary file left, no data file written
}

// ---- The record of the data files, and the moves that put an export in place.

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The import reads lines without their ends, empty lines left out: the measure sees what it sees.
TEST(InterchangeCheck, AFileIsMeasuredByTheLinesTheImportReads) {
    test::TempFolder folder("measure");
    const auto measure = [&](const std::string& bytes) {
        std::ofstream(folder.file("a.txt"), std::ios::binary | std::ios::trunc) << bytes;
        return *MeasureDataFile(folder.file("a.txt"), "a.txt");
    };
    const InterchangeFileCheck whole = measure("1001\t现金\r\n1002\t银行\r\n");
    EXPECT_EQ(whole.lines, 2);
    EXPECT_EQ(whole.bytes, 4 + 1 + 6 + 4 + 1 + 6);
    // The GB18030 signature an editor puts first is dropped by the reader, at the start alone.
    for (const char* same :
         {"1001\t现金\n1002\t银行\n", "1001\t现金\r1002\t银行\r", "1001\t现金\r\n\r\n1002\t银行\n",
          "\x84\x31\x95\x33"
          "1001\t现金\r\n1002\t银行\r\n",
          "\x84\x31\x95\x33\r\n1001\t现金\r\n1002\t银行\r\n"})
        EXPECT_EQ(measure(same), whole) << same;
    for (const char* differs : {"1001\t现金\r\n1002\t银行", "1001\t现金\r\n1002\t银行\r\n1002\t银行\r\n",
                                "1001\t现金\r\n1003\t银行\r\n", "1001\t现金\r\n",
                                "1001\t现金\r\n\x84\x31\x95\x33"
                                "1002\t银行\r\n"})
        EXPECT_NE(measure(differs).digest, whole.digest) << differs;
}

// A record names only files of the folder itself: any other name, a pipe, a link or a device is
// refused at once, never opened for reading.
TEST(InterchangeCheck, ARecordNamingAnythingButAFileOfTheFolderIsRefused) {
    test::TempFolder folder("hostile");
    ASSERT_EQ(::mkfifo(folder.file("pipe.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.file("zero.txt"));
    fs::create_directory(folder.file("sub"));
    const std::string notInFolder = "不是本文件夹中的文件名，不能导入！";
    const std::string notAFile = "不存在、不是普通文件或不能读，不能导入！";
    const std::pair<std::string, std::string> cases[] = {
        {"../../../../../../dev/zero",
         "格式文件的[文件校验]段中的“../../../../../../dev/zero”" + notInFolder},
        {"/dev/zero", "格式文件的[文件校验]段中的“/dev/zero”" + notInFolder},
        {"..", "格式文件的[文件校验]段中的“..”" + notInFolder},
        {"pipe.txt", "数据文件“pipe.txt”" + notAFile},
        {"zero.txt", "数据文件“zero.txt”" + notAFile},
        {"sub", "数据文件“sub”" + notAFile},
    };
    for (const auto& [name, told] : cases)
        EXPECT_EQ(FindChangedDataFile(folder.path(), "[文件校验]\n文件数=1\n内容=" + name + ",1,1," +
                                                         std::string(64, 'a') + "\n"),
                  told);
}

// An export whose earlier description is in the folder, new files staged: the moves cut off at each
// point (as a kill would) leave either the earlier export whole or a folder without a description.
class KilledStaging : public CExportStaging {
  public:
    KilledStaging(const std::string& folder, int movesLeft) : CExportStaging(folder), movesLeft_(movesLeft) {}
    struct Killed {};

  protected:
    void Move(const fs::path& from, const fs::path& to) const override {
        if (movesLeft_-- == 0) throw Killed{};
        CExportStaging::Move(from, to);
    }

  private:
    mutable int movesLeft_;
};

TEST(InterchangeMoves, NoCutLeavesADescriptionOverAMix) {
    for (int moves = 0; moves <= 4; ++moves) {
        SCOPED_TRACE(moves);
        test::TempFolder folder("moves");
        for (const char* name : {"Format.int", "a.txt", "b.txt"})
            std::ofstream(folder.file(name)) << "old " << name;
        try {
            const KilledStaging staging(folder.path(), moves);
            for (const char* name : {"Format.int", "a.txt", "b.txt"})
                std::ofstream(staging.path() + "/" + name) << "new " << name;
            EXPECT_EQ(staging.Commit("Format.int"), "");
            EXPECT_EQ(moves, 4);  // three files and the earlier description out of the way
        } catch (const KilledStaging::Killed&) {
        }
        const std::string description = ReadAll(folder.file("Format.int"));
        if (moves == 0) {
            EXPECT_EQ(description, "old Format.int");
            EXPECT_EQ(ReadAll(folder.file("a.txt")) + ReadAll(folder.file("b.txt")), "old a.txtold b.txt");
        } else if (moves == 4) {
            EXPECT_EQ(description + ReadAll(folder.file("a.txt")) + ReadAll(folder.file("b.txt")),
                      "new Format.intnew a.txtnew b.txt");
        } else {
            EXPECT_FALSE(fs::exists(folder.file("Format.int")));
        }
    }
}

// A move the system refuses (another user's file in a shared folder with the sticky bit): told as it
// leaves the folder, the earlier export untouched while its description is still in place, no longer
// whole once it is out of the way.
class RefusingStaging : public CExportStaging {
  public:
    RefusingStaging(const std::string& folder, int movesLeft)
        : CExportStaging(folder), movesLeft_(movesLeft) {}

  protected:
    void Move(const fs::path& from, const fs::path& to) const override {
        if (movesLeft_-- == 0)
            throw platform::FileWriteError(from.filename().string(),
                                           platform::WholeFileWriter::Failure::Denied);
        CExportStaging::Move(from, to);
    }

  private:
    mutable int movesLeft_;
};

TEST(InterchangeMoves, ARefusedMoveSaysWhetherTheEarlierExportIsStillWhole) {
    for (const int moves : {0, 2}) {
        SCOPED_TRACE(moves);
        test::TempFolder folder("moves");
        for (const char* name : {"Format.int", "a.txt", "b.txt"})
            std::ofstream(folder.file(name)) << "old " << name;
        const RefusingStaging staging(folder.path(), moves);
        for (const char* name : {"Format.int", "a.txt", "b.txt"})
            std::ofstream(staging.path() + "/" + name) << "new " << name;
        try {
            staging.Commit("Format.int");
            ADD_FAILURE() << "moved";
        } catch (const platform::FileWriteError& error) {
            const std::string told = staging.MoveFailureText(error.path());
            const std::string name = moves == 0 ? "Format.int" : "b.txt";
            EXPECT_EQ(
                told,
                "不能把文件“" + name + "”放入文件夹“" + folder.path() + "”，请重新导出。\n" +
                    (moves == 0 ? "文件夹中原有的标准接口数据没有改动。"
                                : "文件夹中原有的标准接口数据已不完整（其格式文件已移走，数据文件可能已有一"
                                  "部分被替换），不能再导入。"));
            EXPECT_EQ(fs::exists(folder.file("Format.int")), moves == 0);
        }
    }
}

// What an export cut off left in the folder goes at the next export into it; an export running now
// keeps its folder, and a user's file, link or folder of another name stays.
TEST(InterchangeMoves, TheNextExportClearsWhatACutOffExportLeft) {
    test::TempFolder folder("left");
    test::TempFolder outside("outside");
    fs::create_directory(folder.file("_kwExport.a1B2c3"));
    std::ofstream(folder.file("_kwExport.a1B2c3/凭证.txt")) << "cut";
    std::ofstream(folder.file("_kwExport.zzzzzz")) << "a user's file";
    fs::create_directory_symlink(outside.path(), folder.file("_kwExport.link00"));
    fs::create_directory(folder.file("_kwExport.longer1"));
    std::ofstream(outside.file("keep.txt")) << "keep";
    const CExportStaging running(folder.path());
    const CExportStaging next(folder.path());
    Texts names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    Texts expected{"_kwExport.link00", "_kwExport.longer1", "_kwExport.zzzzzz",
                   fs::path(running.path()).filename().string(), fs::path(next.path()).filename().string()};
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
}

}  // namespace
