// The whole headless road: a new year file, a log-on, the log written, every parameter read back.
#include <gtest/gtest.h>

#include "core/month_calendar.h"
#include "core/op_log.h"
#include "core/print_setting.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "shell/data_version.h"

// The steps depend on each other: the settings database and the log-on come first, then the start
// of work, and only then entries that the log can hold.
TEST(YearFileScenario, NewFileLogOnLogAndParametersWithoutAWindow) {
    test::TestApp app;
    test::AccountSet set(app, 2006);
    ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/drov.PST"));
    // Read before the log-on, because afterwards GetOperatorText names operator 102.
    const std::string previous = app.GetDataFile().GetOperatorText();
    ASSERT_TRUE(set.logOn("102"));
    ASSERT_TRUE(CKwOpLog::BeginWork(previous));
    CDaoDatabase* db = app.GetYearDatabase();
    StampDataVersion(db, app.GetProductTitle(), app.GetVersionText());
    // The temporary object writes the entry by itself; no method is called on it.
    CKwOpLog(0, 12, "新建文档：记账凭证");

    CKwDataFile& file = app.GetDataFile();
    EXPECT_EQ(file.GetYear(true), 2006);
    EXPECT_EQ(file.GetMonthText(), "00");
    EXPECT_EQ(file.GetUnitName(), "××单位");
    EXPECT_EQ(file.GetSupervisor(), "×××");
    EXPECT_EQ(file.GetIdentityCode(), "");
    EXPECT_EQ(file.GetOperatorText(), "×××(102)");
    // The codes are not sorted and each is followed by a blank, the last one too.
    EXPECT_EQ(file.GetPermissionCodes(), "0006 0003 0004 0005 0007 ");
    EXPECT_TRUE(app.HasPermission("0007"));
    EXPECT_FALSE(app.HasPermission("0001"));
    EXPECT_EQ(file.GetAdjacentYearFile(true), "");
    // The same question is asked before and after the 2005 file exists, so the answer must follow
    // the folder's present state.
    set.addYear(2005);
    EXPECT_EQ(file.GetAdjacentYearFile(true), set.yearFile(2005));

    CKwMonthArray months;
    EXPECT_EQ(months.GetMonthDate(db, 12, true), "20061231");
    // A date in the middle of June counts June as well, hence 6.
    EXPECT_EQ(months.CountMonthsUpTo("20060615", db), 6);
    EXPECT_EQ(ReadDataVersion(db).version, kDataVersion);
    CPrintSetting print;
    print.Load(db, 1, "0");
    EXPECT_EQ(print, CPrintSetting());

    std::vector<CLogEntry> entries;
    ASSERT_EQ(CKwOpLog::ReadEntries(app.GetLogDatabase(), app.GetOpLog().nTask, entries), 2);
    std::vector<std::string> notes{entries[0].sNote, entries[1].sNote};
    // Sorted so that the check does not depend on the order in which ReadEntries returns the two
    // notes.
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<std::string>{"操作员：×××(102) 开始工作", "新建文档：记账凭证"}));
    CKwOpLog::EndWork("");
    // Ending work also closes the log database, so the entries had to be read before.
    EXPECT_EQ(app.GetLogDatabase(), nullptr);
}
