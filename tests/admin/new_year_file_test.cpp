// Making a new year's data file: its folder, the year it copies from, default or carried rows.
#include "admin/new_year_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/sys_cs_row.h"
#include "core/year_end_places.h"
#include "core/year_file_identity.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "shell/data_version.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Checks the steps of making a year file, first the two helpers and then the whole build.
// MakeYearFolder turns a typed path into an existing folder with a closing slash or refuses it,
// and ChooseSourceYear picks the year to copy from. BuildYearFile takes such a folder, the new
// year and the years already there, and writes the file with default rows when there are none or
// with rows carried from the source year. Its outcome holds an error and the file concerned, which
// is the source or the new file depending on where the build failed.
TEST(NewYearFile, FolderOfAYearFile) {
    test::TempFolder root("root");
    // A plain file in the place of a parent folder, so that a folder below it cannot be made.
    std::ofstream(root.file("file.txt")) << "x";
    struct Case {
        std::string typed;  // "@" the temporary folder
        std::optional<std::string> folder;
    };
    // Accepted paths come back with forward slashes and one closing slash. The cases share one
    // root, so the second finds /a/b already made by the first and shows that an existing folder
    // is accepted. Refused are an empty or relative path, a drive letter without a slash, a star,
    // a doubled slash and a path leading through a file.
    const Case cases[] = {
        {"@/a/b", "@/a/b/"},     {"@/a/b/", "@/a/b/"},         {"@\\a\\c", "@/a/c/"},
        {"", std::nullopt},      {"relative/x", std::nullopt}, {"C:abc", std::nullopt},
        {"@/a*b", std::nullopt}, {"@//x", std::nullopt},       {"@/file.txt/x", std::nullopt},
    };
    for (const Case& c : cases) {
        // Only a leading @ is replaced, so the relative and empty cases reach the function exactly
        // as written.
        const auto expand = [&](std::string text) {
            if (text.starts_with('@')) text.replace(0, 1, root.path());
            return text;
        };
        SCOPED_TRACE(c.typed);
        const std::optional<std::string> folder = MakeYearFolder(expand(c.typed));
        EXPECT_EQ(folder, c.folder ? std::optional(expand(*c.folder)) : std::nullopt);
        if (folder) {
            EXPECT_TRUE(fs::is_directory(*folder));
        }
    }
}

// The source is the latest year before the new one, or the earliest year if none comes before. For
// 2008 among 2004, 2006 and 2009 that is 2006, although 2009 is nearer; for 2005 among 2006 and
// 2007 it is 2006.
TEST(NewYearFile, SourceYear) {
    struct Case {
        Texts years;
        const char* newYear;
        const char* source;
    };
    const Case cases[] = {
        {{"2006", "2007"}, "2008", "2007"},
        {{"2006", "2007"}, "2005", "2006"},
        {{"2006", "2009"}, "2007", "2006"},
        {{"2004", "2006", "2009"}, "2008", "2006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newYear);
        EXPECT_EQ(ChooseSourceYear(c.years, c.newYear), c.source);
    }
}

// googletest makes a new fixture for each test, so each begins with an empty folder of its own.
struct NewYearFileBuild : ::testing::Test {
    test::TestApp app;
    test::TempFolder folder{"years"};
    std::string path(int year) const { return folder.file(std::to_string(year) + ".yqd"); }
};

TEST_F(NewYearFileBuild, FirstYearOfAFolderGetsTheDefaultRowsAndThisProgramsStamp) {
    // An empty list of years means that there is nothing to copy from, which selects the default
    // rows.
    const NewYearFileOutcome outcome = BuildYearFile(app, folder.path() + "/", "2006", {});
    EXPECT_EQ(outcome.error, NewYearFileError::None);
    EXPECT_EQ(outcome.file, path(2006));
    EXPECT_EQ(ListYearFiles(folder.path(), "yqd"), Texts{"2006"});
    CDaoDatabase db(path(2006));
    EXPECT_EQ(GetSqlLong(&db, "SELECT COUNT(*) FROM OPR"), 2);
    EXPECT_EQ(GetSqlLong(&db, "SELECT COUNT(*) FROM SysCsTab WHERE CS=4"), 13);
    EXPECT_EQ(ReadDataVersion(&db).version, kDataVersion);
    EXPECT_FALSE(YearFileIdentity(db).empty()) << "made with the file";
}

TEST_F(NewYearFileBuild, LaterYearCarriesTheSystemRowsAndMovesTheCalendar) {
    test::AccountSet::createYearFile(app, path(2007), 2007);
    {
        // The block ends this connection before the build opens the same file.
        CDaoDatabase source(path(2007));
        // The doubled quote is SQL's way of writing one, so the stored name is 甲'公司. Carrying it
        // shows that a quote in the data does not break the copy.
        source.execute("UPDATE SYSTAB SET NA='甲''公司', MM=5, T1='张三'", platform::dbFailOnError);
        source.execute("UPDATE OPR SET PSD='abc' WHERE OPNO='102'", platform::dbFailOnError);
        source.execute("UPDATE SysCsTab SET CsVal='20061226' WHERE CS=4 AND CSN=1", platform::dbFailOnError);
        // Of these rows only the one with CS 7 is expected in the new file; the others must be
        // left behind or, for the identity, replaced.
        source.execute(
            "INSERT INTO SysCsTab(CS,CSN,CSNA,CSVAL) "
            "VALUES(9000,1,'',''),(6,1,'',''),(9132,0,'生成凭证的单据记录','2'),"
            "(9134,0,'年度数据文件标识','0123456789abcdef'),(7,1,'a','b')",
            platform::dbFailOnError);
    }
    const NewYearFileOutcome outcome = BuildYearFile(app, folder.path() + "/", "2008", {"2007"});
    ASSERT_EQ(outcome.error, NewYearFileError::None);

    CKwDataFile file;
    // Opened as operator 102, whose password was changed above, so that the password read below
    // shows the carried row.
    ASSERT_TRUE(file.Open(path(2008), "102", false, "yqd"));
    EXPECT_EQ(file.GetUnitName(), "甲'公司");
    EXPECT_EQ(file.GetLegalRepresentative(), "张三");
    EXPECT_EQ(file.GetMonth(), 0);  // the new year has no closed month
    EXPECT_EQ(file.GetOperatorPassword(), "abc");
    CDaoDatabase* db = file.GetDatabase();
    CSysCsRow rows(db);
    // The date moves on by the one year between the files, 20061226 to 20071226, and entry 13
    // holds the last day of the new year.
    EXPECT_EQ(rows.GetText(4, 1), "20071226");
    EXPECT_EQ(rows.GetText(4, 13), "20081231");
    // The generator's record of booked documents is not carried, nor the identity that names the
    // file: the new year builds its record, and has its own identity from the start.
    EXPECT_EQ(GetSqlLong(db, "SELECT COUNT(*) FROM SysCsTab WHERE CS IN (9000,6,9132)"), 0);
    EXPECT_EQ(GetSqlLong(db, "SELECT COUNT(*) FROM SysCsTab WHERE CS=9134"), 1);
    EXPECT_NE(YearFileIdentity(*db), "0123456789abcdef");
    EXPECT_FALSE(YearFileIdentity(*db).empty());
    EXPECT_EQ(rows.GetText(7, 1), "b");
    // The source is read again to show that only the copy was moved to the new year.
    CDaoDatabase source(path(2007));
    EXPECT_EQ(CSysCsRow(&source).GetText(4, 1), "20061226");
}

TEST_F(NewYearFileBuild, AFileThatFailsHalfwayIsRemovedAndAForeignFileIsLeftAlone) {
    test::AccountSet::createYearFile(app, path(2007), 2007);
    // The source still opens but has lost its SYSTAB row, so the build fails at the copying and
    // names the source, not the new file.
    CDaoDatabase(path(2007)).execute("DELETE FROM SYSTAB", platform::dbFailOnError);
    NewYearFileOutcome outcome = BuildYearFile(app, folder.path() + "/", "2008", {"2007"});
    EXPECT_EQ(outcome.error, NewYearFileError::CannotCopy);
    EXPECT_EQ(outcome.file, path(2007));
    EXPECT_FALSE(fs::exists(path(2008)));

    // There is no file for 2005, so the build fails earlier, at opening the source.
    outcome = BuildYearFile(app, folder.path() + "/", "2009", {"2005"});
    EXPECT_EQ(outcome.error, NewYearFileError::CannotOpenSource);
    EXPECT_EQ(outcome.file, path(2005));
    EXPECT_FALSE(fs::exists(path(2009)));

    // The name is taken by a file the build did not make. Its clean-up after a failure must leave
    // such a file alone, which the text read back proves.
    std::ofstream(path(2010)) << "somebody's file";
    outcome = BuildYearFile(app, folder.path() + "/", "2010", {});
    EXPECT_EQ(outcome.error, NewYearFileError::CannotCreate);
    std::ifstream kept(path(2010));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "somebody's file");
}

// A full disk met while the new year file is written (here the carry of a module's record into it) is
// told naming the new file, not the old one it copies from.
TEST_F(NewYearFileBuild, AFullDiskMetWritingTheNewFileNamesTheNewFile) {
    test::AccountSet::createYearFile(app, path(2007), 2007);
    // The order matters: the table is created while the file may still grow, then the page limit
    // is set to the present size. At a page size of 4096 bytes the 100000-byte blob would need
    // about 25 more pages, so SQLite reports a full database without the disk being full.
    code_refs::SetYearCarry([](CDaoDatabase*, CDaoDatabase* made, const std::string&) {
        made->execute("Create Table Carried(x Blob)", platform::dbFailOnError);
        made->execute("PRAGMA max_page_count=" + std::to_string(GetSqlLong(made, "PRAGMA page_count")),
                      platform::dbFailOnError);
        made->execute("Insert Into Carried Values(zeroblob(100000))", platform::dbFailOnError);
    });
    const NewYearFileOutcome outcome = BuildYearFile(app, folder.path() + "/", "2008", {"2007"});
    // Taken out again before the checks, since the hook is not part of the fixture and would act
    // on later builds too.
    code_refs::SetYearCarry({});
    EXPECT_EQ(outcome.error, NewYearFileError::CannotCreate);
    EXPECT_EQ(outcome.file, path(2008));
    EXPECT_NE(outcome.reason.find("磁盘已满"), std::string::npos) << outcome.reason;
    EXPECT_FALSE(fs::exists(path(2008)));
}

}  // namespace
