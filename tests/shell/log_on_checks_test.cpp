// What a log-on finds wrong with a chosen year file: the file's own checks, then its data version.
#include <gtest/gtest.h>

#include <fstream>

#include "core/sys_cs_row.h"
#include "core/year_file_check.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "shell/data_version.h"

namespace {

using Texts = std::vector<std::string>;

// Each row is one complete scenario: a new year file is built for year, altered by change, then
// opened under name for the operator asked. The fields chosen and accepted are compared only in
// rows whose code is 0, so in the others they are mere fillers.
struct FileCase {
    const char* label;
    const char* name;    // the file in the account-set folder
    int year;            // the year its SYSTAB gets
    const char* change;  // a statement run on the file, "garbage" for a file that is no database, or ""
    const char* asked;   // the operator asked for
    int code;            // 0 when the file opens
    Texts messages;
    const char* chosen;  // the operator logged on, when the file opens
    bool accepted;       // by its data version, when the file opens
};

// With no row 9133/2 the file names no maker. Version 5 is the one accepted without a question.
const char* const kVersion5 = "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9133,1,'0','5')";
// The second row supplies the maker's name, which the refusal then quotes between “ and ”.
const char* const kVersion6 =
    "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9133,1,'0','6'),(9133,2,'','Quibra财务软件（A5.0版）')";

// clang-format off
const FileCase kFileCases[] = {
    {"year before 1990", "1989.yqd", 1989, "", "101", kYearFileBadYear, {"文件名不是由有效年度构成！"}, "", false},
    {"letter in the year", "x2006.yqd", 2006, "", "101", kYearFileBadYear, {"文件名不是由有效年度构成！"}, "", false},
    {"wrong SYSTAB year", "2006.yqd", 2006, "UPDATE SYSTAB SET PY=2005", "101", kYearFileWrongYear,
     {"文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2005.yqd”"}, "", false},
    {"missing operator", "2006.yqd", 2006, kVersion5, "109", 0, {"无此操作员！"}, "102", true},
    {"no operators", "2006.yqd", 2006, "DELETE FROM OPR", "101", kYearFileNoOperators,
     {"无此操作员！", "本账套无操作员！"}, "", false},
    {"not a database", "2006.yqd", 2006, "garbage", "101", kYearFileCannotOpen, {"无法打开此文件！"}, "", false},
    {"higher data version", "2006.yqd", 2006, kVersion6, "101", 0,
     {"这是高版本软件“Quibra财务软件（A5.0版）”创建的数据文件,不能打开！"}, "101", false},
    {"this data version", "2006.yqd", 2006, kVersion5, "102", 0, {}, "102", true},
};
// clang-format on

}  // namespace

TEST(LogOnChecks, YearFilesByNameAndContents) {
    for (const auto& c : kFileCases) {
        SCOPED_TRACE(c.label);
        // A new application and folder for each row keep an opened file or an error code from
        // reaching the next one.
        test::TestApp app;
        test::TempFolder folder;
        const std::string path = folder.file(c.name);
        if (std::string(c.change) == "garbage") {
            std::ofstream(path) << "Standard Jet DB";
        } else {
            // The year is passed apart from the name, so "x2006.yqd" holds valid 2006 data and
            // only its name can cause the refusal.
            test::AccountSet::createYearFile(app, path, c.year);
            if (*c.change) CDaoDatabase(path).execute(c.change, platform::dbFailOnError);
        }
        // The prompt must exist before Open, which raises messages itself. It also collects those
        // of AcceptDataVersion, so messages lists both in order of appearance.
        platform::ScopedScriptedPrompt prompt;
        CKwDataFile& file = app.GetDataFile();
        const bool opened = file.Open(path, c.asked, true, app.GetDataExtension());
        EXPECT_EQ(opened, c.code == 0);
        EXPECT_EQ(file.LastError(), c.code);
        if (opened) {
            EXPECT_EQ(AcceptDataVersion(ReadDataVersion(file.GetDatabase())), c.accepted);
            // A missing operator does not stop the opening: 109 is asked for, the message appears,
            // and 102 is chosen with the error code still 0.
            EXPECT_EQ(file.GetOperatorCode(), c.chosen);
        }
        EXPECT_EQ(prompt.texts(), c.messages);
    }
}

TEST(LogOnChecks, LowerVersionsAreUpgradedOnlyWithConsent) {
    test::TestApp app;
    test::AccountSet set(app, 2006);
    CDaoDatabase& db = set.db();
    // A newly created set has no version row, which reads as -1. That is below 5, so it takes the
    // path of a lower version, and the origin of -1 adds no notice.
    const DataVersionStamp unstamped = ReadDataVersion(&db);
    EXPECT_EQ(unstamped.version, -1);
    EXPECT_EQ(unstamped.origin, -1);
    {
        platform::ScopedScriptedPrompt prompt;
        prompt.queueAnswer(platform::Answer::No);
        EXPECT_FALSE(AcceptDataVersion(unstamped));
        EXPECT_EQ(prompt.texts(), (Texts{"这是低版本软件创建的数据文件，要升级数据吗？"}));
        EXPECT_EQ(prompt.messages()[0].buttons, platform::Buttons::YesNoCancel);
    }
    {
        platform::ScopedScriptedPrompt prompt;
        prompt.queueAnswer(platform::Answer::Yes);
        EXPECT_TRUE(AcceptDataVersion(unstamped));
    }
    // A file that names its maker without a version row: the question names the maker.
    db.execute("INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9133,2,'','Quibra财务软件（A3.0版）')",
               platform::dbFailOnError);
    {
        // Cancel refuses the file just as No does; only Yes lets it through.
        platform::ScopedScriptedPrompt prompt;
        prompt.queueAnswer(platform::Answer::Cancel);
        // The stamp is read afresh because unstamped was taken before the maker's row was
        // inserted.
        EXPECT_FALSE(AcceptDataVersion(ReadDataVersion(&db)));
        EXPECT_EQ(prompt.texts(),
                  (Texts{"这是低版本软件“Quibra财务软件（A3.0版）”创建的数据文件，要升级数据吗？"}));
    }
    // At this point row 2 exists with the A3.0 name and row 1 does not, so one call has to add the
    // version and replace the maker.
    StampDataVersion(&db, app.GetProductTitle(), app.GetVersionText());
    CSysCsRow rows(&db);
    EXPECT_EQ(rows.ReadByName(9133, 1, "0"), "5");
    EXPECT_EQ(rows.GetText(9133, 2), "Quibra财务软件（A4.2增强简版）");
    // Stamping again must leave the same two rows; a plain insert would raise the count to 4.
    StampDataVersion(&db, app.GetProductTitle(), app.GetVersionText());
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From SysCsTab Where Cs=9133"), 2);
}

TEST(LogOnChecks, AnotherOriginIsNotedAfterTheUpgradeQuestion) {
    const std::string notice =
        "此文件中的数据原来是SQL Server数据库格式的，用此版软件打开后，需要手工修改部份公式，方可正常使用！";
    {
        platform::ScopedScriptedPrompt prompt;
        // Version 5 brings no question, so no answer is queued; origin 1 alone causes the notice,
        // which does not change the acceptance.
        EXPECT_TRUE(AcceptDataVersion({5, 1, "x"}));
        EXPECT_EQ(prompt.texts(), (Texts{notice}));
    }
    {
        platform::ScopedScriptedPrompt prompt;
        prompt.queueAnswer(platform::Answer::Yes);
        // Version 3 is below 5, so the question comes first and the notice follows only after Yes.
        EXPECT_TRUE(AcceptDataVersion({3, 1, "x"}));
        EXPECT_EQ(prompt.texts(), (Texts{"这是低版本软件“x”创建的数据文件，要升级数据吗？", notice}));
    }
    {
        platform::ScopedScriptedPrompt prompt;
        prompt.queueAnswer(platform::Answer::No);
        EXPECT_FALSE(AcceptDataVersion({3, 1, "x"}));
        // The single text is the question: a refused upgrade ends the check before the notice.
        EXPECT_EQ(prompt.texts().size(), 1u);
    }
}
