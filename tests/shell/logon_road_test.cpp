// The log-on road with its dialog scripted: what it pre-selects, what a successful log-on sets up,
// and how re-log-ons continue, return and end.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/sys_cs_row.h"
#include "logon_fixture.h"
#include "platform/scripted_prompt.h"
#include "shell/data_version.h"

namespace {

using logontest::ScriptedLogOnApp;
using Texts = std::vector<std::string>;

// A module type that records the log-on's calls and creates its table only when it is missing.
class RecordingModule : public CKwDataType {
  public:
    RecordingModule() { m_nIndex = 1; }
    std::vector<std::string> calls;
    void CreateTables(CDaoDatabase* db) override {
        // The call is noted before the table is looked for, so a call that finds the table already
        // there is recorded too.
        calls.push_back("CreateTables");
        if (!TableExists(db, "MOD1")) db->execute("CREATE TABLE MOD1(KNO CHAR(25))", platform::dbFailOnError);
    }
    void LoadTemplateWndStyle() override { calls.push_back("LoadTemplateWndStyle"); }
    void RefreshTemplateWnd() override { calls.push_back("RefreshTemplateWnd"); }
};

std::string RegistryValue(const CRootApp& app, const char* name) {
    return platform::Registry::user().readString(app.GetRegistryKey(), name).value_or("<none>");
}

TEST(LogOnRoad, FirstLogOnSetsTheProgramUpForTheChosenFileAndOperator) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    auto& module = app.add<RecordingModule>();
    test::AccountSet set(app, 2006);
    ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/drov.PST"));
    // One row of the CS=4 group is taken out so that the count of 13 after the log-on shows that
    // it was put back.
    set.db().execute("DELETE FROM SysCsTab WHERE CS=4 AND CSN=7", platform::dbFailOnError);
    // Calls made while the account set was being prepared must not mix with those of the log-on.
    module.calls.clear();
    // Each log-on dialog takes the next queued answer; with none left it counts as cancelled.
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));

    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(app.LogOn(false));

    // A first start knows nothing: the log-on dialog on the default group folder.
    ASSERT_EQ(app.preselections.size(), 1u);
    const LogOnChoice& first = app.preselections[0];
    EXPECT_EQ(first.file, "");
    EXPECT_EQ(first.operatorCode, "");
    EXPECT_EQ(first.rootFolder, home.dataFolder());
    EXPECT_EQ(first.dialogMode, 0);
    EXPECT_EQ(app.previousOperators[0], CStr3Rec{});

    const CKwDataFile& file = app.GetDataFile();
    EXPECT_EQ(file.GetOperatorText(), "×××(102)");
    EXPECT_EQ(file.GetPermissionCodes(), "0006 0003 0004 0005 0007 ");
    // The dialog was offered the default group folder, so a different folder here shows that the
    // accepted choice replaces the proposal. The registry must hold the same values, because a
    // later start takes its proposals from there.
    EXPECT_EQ(file.GetRootFolder(), "/groups/");
    EXPECT_EQ(file.GetListStyle(), 1);
    EXPECT_EQ(RegistryValue(app, "DataDir"), set.yearFile());
    EXPECT_EQ(RegistryValue(app, "Opno"), "102");
    EXPECT_EQ(RegistryValue(app, "RootDir"), "/groups/");
    EXPECT_EQ(RegistryValue(app, "IsFileDialogOpenMode"), "0");
    EXPECT_EQ(RegistryValue(app, "ListStyle"), "1");

    EXPECT_EQ(logontest::LogEntries(logontest::LogFileOf(set, 2006)),
              (Texts{"1 0 操作员：×××(102) 开始工作"}));
    CDaoDatabase* db = app.GetYearDatabase();
    EXPECT_EQ(GetSqlLong(db, "Select Count(*) From SysCsTab Where CS=4"), 13);
    EXPECT_EQ(ReadDataVersion(db).version, kDataVersion);
    // The order matters as much as the calls: the module's tables have to exist before its
    // template window is loaded and refreshed.
    EXPECT_EQ(module.calls, (Texts{"CreateTables", "LoadTemplateWndStyle", "RefreshTemplateWnd"}));
    // A file whose data version is already current must not bring up an upgrade question.
    EXPECT_EQ(prompt.texts(), Texts{});
}

TEST(LogOnRoad, PreselectionComesFromTheCommandLineOrFromRegistryValuesThatStillOpen) {
    struct Case {
        const char* label;
        const char* commandLine;  // "@" the year file
        const char* dataDir;      // registry DataDir, "@" the year file; null: no registry values
        LogOnChoice expected;     // "@" the year file, "~" the default group folder
        bool opened;              // a command-line file that fails ends the log-on before any dialog
    };
    // The last two cases differ in one point, whether the remembered file still opens. If it does,
    // its operator 101 and list style 3 are proposed again. If it is lost, file and operator are
    // empty and the style falls back to 1, while the folder /old/ is kept.
    const Case cases[] = {
        {"command line", "@", nullptr, {"@", "", "~", 1, 1}, true},  // details view by default
        {"command line, no such file", "@x", nullptr, {}, false},
        {"registry values that open", "", "@", {"@", "101", "/old/", 0, 3}, true},
        {"registry values of a lost file", "", "@lost", {"", "", "/old/", 0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedLogOnApp app;
        logontest::ScopedHome home(app);
        test::AccountSet set(app, 2006);
        // The case table is fixed before the temporary folders exist, so the paths are filled in
        // here. With @ standing for the year file, @x becomes that path with an x at its end, a
        // file that does not exist, and an empty text stays empty.
        const auto expand = [&](std::string text) {
            if (text.starts_with('@')) return set.yearFile() + text.substr(1);
            return text == "~" ? home.dataFolder() : text;
        };
        // A case without a remembered file saves nothing, so the log-on finds no registry values
        // at all, which is not the same as finding empty ones.
        if (c.dataDir) {
            LogOnSettings remembered{expand(c.dataDir), "101", "/old/", 0, 3};
            CKwDataFile::SaveSettings(remembered, app.GetProgramName(), app.GetVersionText());
        }
        platform::ScopedScriptedPrompt prompt;
        app.SetCommandLineFile(expand(c.commandLine));
        EXPECT_FALSE(app.LogOn(false));  // the dialog is cancelled
        ASSERT_EQ(app.preselections.size(), c.opened ? 1u : 0u);
        if (!c.opened) {
            // The message is the one trace of the failure, since the log-on returns false here
            // just as it does after a cancelled dialog.
            EXPECT_EQ(prompt.texts(), Texts{"该文件不存在！"});
            continue;
        }
        const LogOnChoice& pre = app.preselections[0];
        EXPECT_EQ(pre.file, expand(c.expected.file));
        EXPECT_EQ(pre.operatorCode, c.expected.operatorCode);
        EXPECT_EQ(pre.rootFolder, expand(c.expected.rootFolder));
        EXPECT_EQ(pre.dialogMode, c.expected.dialogMode);
        EXPECT_EQ(pre.listStyle, c.expected.listStyle);
        // Cancelling must leave no year database open, even where the proposed file was one that
        // opens.
        EXPECT_EQ(app.GetYearDatabase(), nullptr);
    }
}

TEST(LogOnRoad, ReLogOnsContinueTheLogAsTheOperatorAndTheFileChange) {
    struct Case {
        const char* label;
        int year;
        const char* operatorCode;
        Texts log2006;
        Texts log2007;
    };
    const std::string start102 = "1 0 操作员：×××(102) 开始工作";
    // The log depends on what changes. The same operator in the same file adds no line. Another
    // operator in the same file adds an end line and a start line to one log. Another year ends
    // the old log and starts the new one, and the end line then begins with 1 1 where it began
    // with 1 0 before.
    const Case cases[] = {
        {"same operator, same file", 2006, "102", {start102}, {}},
        {"another operator, same file",
         2006,
         "101",
         {start102, "1 0 操作员：×××(102) 结束工作", "1 0 操作员：管理员(101) 开始工作"},
         {}},
        {"another year's log file",
         2007,
         "101",
         {start102, "1 1 操作员：×××(102) 结束工作"},
         {"1 0 操作员：管理员(101) 开始工作"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedLogOnApp app;
        logontest::ScopedHome home(app);
        test::AccountSet set(app, 2006);
        set.addYear(2007);
        // The two answers are used in order, the first by the opening log-on and the second by the
        // re-log-on.
        app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(2006), "102"));
        app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(c.year), c.operatorCode));
        ASSERT_TRUE(app.LogOn(false));
        ASSERT_TRUE(app.LogOn(true));

        // The re-log-on starts from the open file and its operator.
        EXPECT_EQ(app.preselections[1].file, set.yearFile(2006));
        EXPECT_EQ(app.preselections[1].operatorCode, "102");
        EXPECT_EQ(app.preselections[1].rootFolder, "/groups/");
        // The dialog receives the whole record of the operator at work, password included, as the
        // password rule compares name and password with it.
        EXPECT_EQ(app.previousOperators[1], (CStr3Rec{"102", "×××", ""}));
        EXPECT_EQ(logontest::LogEntries(logontest::LogFileOf(set, 2006)), c.log2006);
        // An empty expectation means that 2007 was not chosen, and its log is then not looked at.
        if (!c.log2007.empty()) {
            EXPECT_EQ(logontest::LogEntries(logontest::LogFileOf(set, 2007)), c.log2007);
        }
        EXPECT_EQ(app.GetDataFile().GetOperatorCode(), c.operatorCode);
        // A successful re-log-on must not ask the program to quit.
        EXPECT_TRUE(app.exitCodes.empty());
    }
}

TEST(LogOnRoad, CancelledReLogOnReopensThePreviousFileAndOperator) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    // A single answer is queued, so the first log-on succeeds and the second dialog is cancelled.
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    ASSERT_TRUE(app.LogOn(false));
    // The missing row is a probe: it can come back only if the steps that follow a successful
    // log-on run once more.
    set.db().execute("DELETE FROM SysCsTab WHERE CS=4 AND CSN=3", platform::dbFailOnError);

    EXPECT_TRUE(app.LogOn(true));
    EXPECT_EQ(app.GetDataFile().GetOperatorText(), "×××(102)");
    EXPECT_NE(app.GetYearDatabase(), nullptr);
    // The steps after success ran again.
    EXPECT_EQ(GetSqlLong(app.GetYearDatabase(), "Select Count(*) From SysCsTab Where CS=4"), 13);
    // Going back to the same operator in the same file is no change, so neither an end line nor a
    // second start line is written.
    EXPECT_EQ(logontest::LogEntries(logontest::LogFileOf(set, 2006)),
              (Texts{"1 0 操作员：×××(102) 开始工作"}));
}

TEST(LogOnRoad, AReLogOnWhoseFileCannotBeOpenedEndsTheRunInOrder) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    // The window place saved below is read back from this settings database at the end, so it has
    // to be open before the run ends.
    ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/drov.PST"));
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(), "102"));
    ASSERT_TRUE(app.LogOn(false));
    app.GetWindowPlaces().SaveRect(815, {10, 20, 300, 400});
    // With the year file gone, the cancelled re-log-on has nothing to return to, which is the case
    // that ends the run.
    std::filesystem::remove(set.yearFile());

    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(app.LogOn(true));  // cancelled: back to the previous file, which is gone
    EXPECT_EQ(prompt.texts(), Texts{"该文件不存在！"});
    // Quitting is requested exactly once, with exit code 0, although the log-on itself reports
    // failure.
    EXPECT_EQ(app.exitCodes, std::vector<int>{0});
    // The operator's end line must be written before the log database is closed, otherwise the log
    // would stop at the start line.
    EXPECT_EQ(logontest::LogEntries(logontest::LogFileOf(set, 2006)),
              (Texts{"1 0 操作员：×××(102) 开始工作", "1 1 操作员：×××(102) 结束工作"}));
    EXPECT_EQ(app.GetLogDatabase(), nullptr);
    // The rectangle given to SaveRect has to be in the settings by now, as its four numbers in the
    // same order.
    EXPECT_EQ(CSysCsRow(app.GetSettingsDatabase()).GetText(9001, 815), "10 20 300 400");
}

TEST(LogOnRoad, FirstLogOnThatIsCancelledOrFailsEndsWithoutQuitting) {
    ScriptedLogOnApp app;
    logontest::ScopedHome home(app);
    test::AccountSet set(app, 2006);
    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(app.LogOn(false));  // cancelled
    // This answer is queued after the first call on purpose; queued earlier, it would have been
    // used by the log-on that is meant to be cancelled.
    app.answers.push_back(ScriptedLogOnApp::choose(set.yearFile(2005), "101"));
    EXPECT_FALSE(app.LogOn(false));  // a file that is not there
    EXPECT_EQ(prompt.texts(), Texts{"该文件不存在！"});
    // A first log-on that fails just returns false. The quit request seen in the test above
    // belongs to a failed re-log-on.
    EXPECT_TRUE(app.exitCodes.empty());
    EXPECT_EQ(app.GetYearDatabase(), nullptr);
}

}  // namespace
