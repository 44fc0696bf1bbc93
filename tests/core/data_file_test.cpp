/*
 * Exercises the log-on to a year file: which operator is chosen, which contents are refused with
 * which code and message, and what can be read once the file is open. Each test builds its own
 * files with MakeYearFile in a temporary folder and opens them through CKwDataFile, with a
 * scripted prompt collecting messages where they matter. Two tests add another program on the same
 * file to check journal modes and locks. The last one covers the log-on settings kept in the
 * registry.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/other_program.h"
#include "common/temp_folder.h"
#include "core/data_file.h"
#include "core/year_file_check.h"
#include "core_test_app.h"
#include "platform/journal_mode.h"
#include "platform/registry.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_read_error.h"

using coretest::MakeYearFile;
using coretest::Operator;

TEST(DataFile, PermissionCodeOfAModuleItem) {
    // The module number is padded to two digits and the item is appended, so 1 and "26" give
    // "0126" while 12 needs no padding.
    EXPECT_EQ(MakePermissionCode(1, "26"), "0126");
    EXPECT_EQ(MakePermissionCode(0, "01"), "0001");
    EXPECT_EQ(MakePermissionCode(12, "05"), "1205");
}

// With no code asked for, the first operator other than 101 is taken, and 101 only when alone. An
// unknown code is reported once and then handled as if none had been given; a known one is kept,
// even 101.
TEST(DataFile, DefaultOperatorByTheOperatorsOfTheFile) {
    struct Case {
        const char* label;
        std::vector<Operator> operators;
        const char* asked;
        const char* chosen;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"administrator and one more", {{"101", "管理员", {}}, {"102", "会计", {}}}, "", "102", {}},
        {"administrator alone", {{"101", "管理员", {}}}, "", "101", {}},
        {"no administrator", {{"102", "会计", {}}, {"103", "出纳", {}}}, "", "102", {}},
        {"unknown code is reported and replaced",
         {{"101", "管理员", {}}, {"102", "会计", {}}},
         "109",
         "102",
         {"无此操作员！"}},
        {"known code", {{"101", "管理员", {}}, {"102", "会计", {}}}, "101", "101", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a new folder and prompt, so neither files nor messages carry over from
        // the one before.
        test::TempFolder dir;
        MakeYearFile(dir.file("2006.yqd"), 2006, c.operators);
        platform::ScopedScriptedPrompt prompt;
        CKwDataFile file;
        ASSERT_TRUE(file.Open(dir.file("2006.yqd"), c.asked, true, "yqd"));
        EXPECT_EQ(file.GetOperatorCode(), c.chosen);
        EXPECT_EQ(prompt.texts(), c.messages);
    }
}

TEST(DataFile, RefusalsOfTheContents) {
    struct Case {
        const char* label;
        int year;  // of SYSTAB, 0 for no row
        std::vector<Operator> operators;
        int code;
        // The year GetYear reports after the refusal. Without a SYSTAB row it is still 2006, which
        // only the file name supplies; with a row of another year it is the row's year, 2005.
        int yearAfter;
    };
    const Case cases[] = {
        {"no environment row", 0, {{"101", "管理员", {}}}, kYearFileNoSysTab, 2006},
        {"wrong year", 2005, {{"101", "管理员", {}}}, kYearFileWrongYear, 2005},
        {"no operators", 2006, {}, kYearFileNoOperators, 2006},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder dir;
        MakeYearFile(dir.file("2006.yqd"), c.year, c.operators);
        platform::ScopedScriptedPrompt prompt;
        CKwDataFile file;
        EXPECT_FALSE(file.Open(dir.file("2006.yqd"), "", true, "yqd"));
        EXPECT_EQ(file.LastError(), c.code);
        EXPECT_EQ(file.IsOpen(), 0);
        EXPECT_EQ(file.GetYear(), c.yearAfter);
        // The expected text is built from the same code and year the object reports, so exactly
        // one message must appear and it must agree with both.
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{YearFileErrorText(c.code, c.yearAfter, "yqd")});
    }
}

TEST(DataFile, NotADatabaseIsRefusedQuietlyWhenAsked) {
    test::TempFolder dir;
    // The name and extension are right, so the refusal can only come from the contents.
    std::ofstream(dir.file("2006.yqd")) << "Standard Jet DB, not ours";
    platform::ScopedScriptedPrompt prompt;
    CKwDataFile file;
    // The third argument false keeps the refusal off the prompt; the caller learns the reason from
    // LastError.
    EXPECT_FALSE(file.Open(dir.file("2006.yqd"), "101", false, "yqd"));
    EXPECT_EQ(file.LastError(), kYearFileCannotOpen);
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(file.GetDatabase(), nullptr);
}

TEST(DataFile, ReadsTheYearAndTheOperatorsPermissions) {
    test::TempFolder dir;
    MakeYearFile(dir.file("2006.yqd"), 2006,
                 {{"101", "管理员", {"0001"}}, {"102", "会计", {"0001", "0126"}}, {"103", "出纳", {}}});
    // The neighbour for the adjacent-year lookup below; there is no 2007 file, so that direction
    // answers an empty path.
    MakeYearFile(dir.file("2005.yqd"), 2005, {{"101", "管理员", {}}});
    CKwDataFile file;
    // The path is given without its extension, and the last argument completes it to 2006.yqd.
    ASSERT_TRUE(file.Open(dir.file("2006"), "102", false, "yqd"));
    EXPECT_EQ(file.GetFilePath(), dir.file("2006.yqd"));
    EXPECT_EQ(file.GetFileFolder(), dir.path());
    EXPECT_EQ(file.GetUnitName(), "测试单位");
    EXPECT_EQ(file.GetSupervisor(), "张三");
    EXPECT_EQ(file.GetIdentityCode(), "A1");
    EXPECT_EQ(file.GetLegalRepresentative(), "李四");
    EXPECT_EQ(file.GetOperatorText(), "会计(102)");
    EXPECT_TRUE(file.LoadPermissionCodes());
    // Each code is followed by a space, the last one included.
    EXPECT_EQ(file.GetPermissionCodes(), "0001 0126 ");
    EXPECT_TRUE(file.HasModulePermission(1, "26"));
    EXPECT_FALSE(file.HasPermission("0006"));

    EXPECT_EQ(file.GetMonthText(), "00");
    file.GetDatabase()->execute("UPDATE SYSTAB SET MM=3", platform::dbFailOnError);
    // The month text read before is kept, so a change in the file goes unseen until the call with
    // true reads SYSTAB again.
    EXPECT_EQ(file.GetMonthText(), "00");
    EXPECT_EQ(file.GetMonthText(true), "03");

    EXPECT_EQ(file.GetAdjacentYearFile(true), dir.file("2005.yqd"));
    EXPECT_EQ(file.GetAdjacentYearFile(false), "");

    // A copy carries file and operator but no connection.
    CKwDataFile copy(file);
    // IsOpen on a copy therefore does not promise a connection; code that needs one has to look at
    // GetDatabase.
    EXPECT_EQ(copy.IsOpen(), 1);
    EXPECT_EQ(copy.GetDatabase(), nullptr);
    EXPECT_EQ(copy.GetPermissionCodes(), "0001 0126 ");

    // Opening again on the same object changes the operator. 103 has no codes, so loading returns
    // false and must also clear the list left by 102.
    ASSERT_TRUE(file.Open(dir.file("2006.yqd"), "103", false, "yqd"));
    EXPECT_FALSE(file.LoadPermissionCodes());
    EXPECT_EQ(file.GetPermissionCodes(), "");
    EXPECT_FALSE(file.HasPermission("0001"));
}

// A year file another client left on a write-ahead log is back on the rollback journal after the
// log-on; while another program still reads it, it stays on its log and the log-on and the work go on.
TEST(DataFile, AYearFileLeftOnAWriteAheadLogIsPutBackWhenNoOneElseReadsIt) {
    test::TempFolder dir;
    const std::string path = dir.file("2006.yqd");
    MakeYearFile(path, 2006, {{"101", "管理员", {}}, {"102", "会计", {}}});
    // The WAL mode is stored in the file itself, so later connections meet it without asking for
    // it.
    ASSERT_EQ(test::OtherProgram(path).run("PRAGMA journal_mode=WAL"), "ok,wal");
    {
        test::OtherProgram reader(path);
        // The read makes the other program really attach to the log. SQLite can leave WAL only
        // when no other connection uses the file.
        ASSERT_EQ(reader.run("SELECT COUNT(*) FROM OPR"), "ok,2");
        CKwDataFile file;
        ASSERT_TRUE(file.Open(path, "102", false, "yqd"));
        EXPECT_EQ(platform::journalMode(*file.GetDatabase()), "wal");
        file.GetDatabase()->execute("UPDATE SYSTAB SET MM=3", platform::dbFailOnError);
        EXPECT_EQ(reader.run("SELECT MM FROM SYSTAB"), "ok,3");
    }
    // The reader and the first log-on ended with their scope, so this one is alone and can switch
    // back; the month written through the log must survive that.
    CKwDataFile file;
    ASSERT_TRUE(file.Open(path, "102", false, "yqd"));
    EXPECT_EQ(platform::journalMode(*file.GetDatabase()), "delete");
    EXPECT_EQ(file.GetMonthText(true), "03");
}

// Another program holds the year file for itself: the opening says so (after the busy wait), not that
// the file cannot be opened; once the program lets go, the file opens.
TEST(DataFile, AFileAnotherProgramHoldsForItselfIsToldAsHeld) {
    test::TempFolder dir;
    const std::string path = dir.file("2006.yqd");
    MakeYearFile(path, 2006, {{"101", "管理员", {}}});
    test::OtherProgram other(path);
    // On a rollback journal an exclusive transaction shuts out readers as well, so the opening
    // cannot even look at the contents.
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE"), "ok");
    platform::ScopedScriptedPrompt prompt;
    CKwDataFile file;
    EXPECT_FALSE(file.Open(path, "101", true, "yqd"));
    EXPECT_EQ(file.LastError(), kYearFileHeld);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{platform::kDataFileUnreadable});
    ASSERT_EQ(other.run("COMMIT"), "ok");
    // A refused object stays usable: the same one opens the file once the lock is gone.
    EXPECT_TRUE(file.Open(path, "101", true, "yqd"));
    // Held again once open: the rights cannot be read, and that is not "no rights".
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE"), "ok");
    // A false result is the answer for an operator without rights, so a failed read has to throw
    // to be told apart from it.
    EXPECT_THROW(file.LoadPermissionCodes(), platform::SqlError);
    ASSERT_EQ(other.run("COMMIT"), "ok");
}

TEST(DataFile, RegistrySettingsStopAtTheFirstMissingValue) {
    const std::string key = "Software\\ViVezav\\DataFileTest\\1";
    platform::Registry& registry = platform::Registry::user();
    // Values left by an interrupted run would hide one that SaveSettings did not write.
    registry.deleteKey(key);
    LogOnSettings saved{"/data/账套/2006.yqd", "102", "/data/", 1, 2};
    ASSERT_TRUE(CKwDataFile::SaveSettings(saved, "DataFileTest", "1"));
    LogOnSettings loaded;
    ASSERT_TRUE(CKwDataFile::LoadSettings(loaded, "DataFileTest", "1"));
    EXPECT_EQ(loaded.dataFile, saved.dataFile);
    EXPECT_EQ(loaded.dialogMode, 1);
    EXPECT_EQ(loaded.listStyle, 2);

    // Values are read in a fixed order, and this one comes after the file, operator and folder but
    // before the list style.
    registry.deleteValue(key, "IsFileDialogOpenMode");
    LogOnSettings partial;
    // False does not mean untouched: the three earlier values are already filled in. The stored
    // list style 2 is not reached, so the field keeps its default of 1.
    EXPECT_FALSE(CKwDataFile::LoadSettings(partial, "DataFileTest", "1"));
    EXPECT_EQ(partial.dataFile, saved.dataFile);
    EXPECT_EQ(partial.operatorCode, "102");
    EXPECT_EQ(partial.rootFolder, "/data/");
    EXPECT_EQ(partial.listStyle, 1);  // the details view when none is stored
    registry.deleteKey(key);
}
