/*
 * Runs whole starts and exits of the program in a temporary home and checks what the user sees,
 * what the log-on is given and what stays on disk. Start makes the main window before it asks for
 * the log-on, so a failure at an early step shows in the later steps not having run. At exit the
 * state of the run goes into the settings database, where the tests read it back directly or
 * through a second app in the same home. The home is therefore declared before the apps that use
 * it and outlives them.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "res/bar_ids.h"
#include "shell/frame_fixture.h"
#include "shell/info_box.h"

namespace {

using shelltest::FrameApp;
using shelltest::TemporaryHome;

// Opens the log as a database of its own and counts the rows with task number 1, which the tests
// expect exactly once after an exit.
long CountEndEntries(const std::string& logFile) {
    CDaoDatabase log(logFile);
    return GetSqlLong(&log, "Select Count(*) From KwLog Where nTaskID=1");
}

TEST(Startup, ShowsTheFrameTitledByTheYearFileAndTheOperator) {
    TemporaryHome home;
    FrameApp app;
    ASSERT_TRUE(app.Start());
    // One entry means one log-on, and false marks it as the first and not a re-log-on.
    EXPECT_EQ(app.logOns, std::vector<bool>{false});
    CKwMainFrm& frame = app.frame();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.isMaximized());
    const std::string expected =
        "Quibra财务软件(A4.2增强简)：" + app.GetDataFile().GetUnitName() + "(" + app.set->yearFile() + ")";
    EXPECT_EQ(frame.windowTitle().toStdString(), expected);
    EXPECT_EQ(frame.StatusPaneText(CKwMainFrm::kPaneOperator).toStdString(), "操作：101,管理员");
    EXPECT_TRUE(app.IsTemplateBoxVisible());
    EXPECT_EQ(app.box().GetDockBarId(), res::kDockBarLeft);
    EXPECT_TRUE(frame.InfoBox()->isHidden());
    EXPECT_EQ(app.box().TabCount(), 2);
    EXPECT_EQ(app.GetCurrentDataType(), app.ledger);
}

TEST(Startup, ExitStoresTheTemplateBoxTheTabThePlacementsAndTheEndOfTheLog) {
    TemporaryHome home;
    FrameApp app;
    ASSERT_TRUE(app.Start());
    CKwTemplateBox& box = app.box();
    // The width is read while the box is still docked at the left. Docking it at the top changes
    // its height instead, and the stored text is expected to keep both: 250 from here and 180 from
    // the resize below.
    const int leftWidth = box.VertSize().width();
    box.DockInto(res::kDockBarTop);
    app.frame().resizeDocks({&box}, {180}, Qt::Vertical);
    box.SelectModule(1);
    // The new dock size takes effect when the layout events run, so they are processed before the
    // exit reads the sizes.
    QApplication::processEvents();
    app.GetWindowPlaces().SaveRect(815, {10, 20, 300, 400});

    app.frame().close();
    app.ExitInstance();

    EXPECT_EQ(leftWidth, 250);
    // Width at the side, height at the top, then the number of the dock bar the box was left in.
    EXPECT_EQ(app.setting(1201, -1), "250 180 59419");
    EXPECT_EQ(app.setting(1201, -2), "1");
    EXPECT_EQ(CSysCsRow(app.GetSettingsDatabase()).ReadByName(1201, -2, "初始模块标签索引"), "1");
    EXPECT_EQ(app.ledger->stylesSaved, 1);
    EXPECT_EQ(app.reports->stylesSaved, 1);
    CWindowPlaces stored;
    // A fresh object loaded from the database shows that the place was written, and not merely
    // kept in the app's memory. The settings database is still open after ExitInstance, while the
    // year database is closed.
    stored.Load(app.GetSettingsDatabase());
    EXPECT_EQ(stored.Find(815), (PlaceRect{10, 20, 300, 400}));
    EXPECT_EQ(CountEndEntries(app.set->folder() + "/2006_yqd.slg"), 1);
    EXPECT_EQ(app.GetYearDatabase(), nullptr);
}

TEST(Startup, TheNextStartSelectsTheStoredTabAndPlacesTheTemplateBoxAsItWasLeft) {
    TemporaryHome home;
    {
        // The first app is destroyed at the end of this block, so the second can learn the tab and
        // the placement only from the files in the shared home.
        FrameApp first;
        ASSERT_TRUE(first.Start());
        first.box().DockInto(res::kDockBarTop);
        first.frame().resizeDocks({&first.box()}, {180}, Qt::Vertical);
        first.box().SelectModule(1);
        QApplication::processEvents();
        first.frame().close();
        first.ExitInstance();
    }
    FrameApp second;
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.box().CurrentTab(), 1);
    EXPECT_EQ(second.GetCurrentDataType(), second.reports);
    EXPECT_EQ(second.box().GetDockBarId(), res::kDockBarTop);
    EXPECT_EQ(second.box().height(), 180);
}

TEST(Startup, AStoredTabThatIsNoTabSelectsTheFirst) {
    TemporaryHome home;
    // The frame has two tabs, so 5 lies past the last and -1 before the first; both fall back to
    // tab 0.
    for (const char* stored : {"5", "-1"}) {
        SCOPED_TRACE(stored);
        {
            FrameApp setup;
            ASSERT_TRUE(setup.OpenSettingsDatabase(CKwApp::DefaultSettingsPath()));
            CSysCsRow row;
            row.Set(1201, -2, "初始模块标签索引", stored);
            // The home is shared by both rounds, so the row from the first round is already there
            // in the second; Replace copes with that.
            CSysCsRow(setup.GetSettingsDatabase()).Replace(row);
        }
        FrameApp app;
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(app.box().CurrentTab(), 0);
    }
}

TEST(Startup, TheCommandLineNamesTheFileForTheLogOnOrEndsTheStart) {
    TemporaryHome home;
    {
        FrameApp app;
        ASSERT_TRUE(app.Start({"/data/2006.yqd"}));
        EXPECT_EQ(app.fileAtLogOn, "/data/2006.yqd");
    }
    FrameApp printing;
    EXPECT_FALSE(printing.Start({"-p", "/data/2006.yqd"}));
    // The refused command line ends the start before anybody is asked to log on.
    EXPECT_TRUE(printing.logOns.empty());
}

TEST(Startup, AFailedFirstLogOnEndsTheStart) {
    TemporaryHome home;
    FrameApp app;
    app.logOnSucceeds = false;
    EXPECT_FALSE(app.Start());
    // A single entry shows that the failed log-on is not tried again.
    EXPECT_EQ(app.logOns.size(), 1u);
}

TEST(Startup, AModuleThatRefusesItsTemplateWindowEndsTheStart) {
    TemporaryHome home;
    FrameApp app;
    app.refuseWindows = true;
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    // The template windows are made before the log-on, so a refusal there leaves neither a main
    // window nor a log-on.
    EXPECT_TRUE(app.logOns.empty());
}

TEST(Startup, ASettingsFileInTheWayEndsTheStartAndStaysAsItWas) {
    TemporaryHome home;
    const std::string settings = CKwApp::DefaultSettingsPath();
    std::ofstream(settings) << "not a database";
    FrameApp app;
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    // The 14 bytes written above must still be there: the start may neither empty the file nor
    // turn it into a database.
    EXPECT_EQ(std::filesystem::file_size(settings), std::string("not a database").size());
}

TEST(Startup, FileTypesAreRegisteredForTheDesktopAndTheirFailureDoesNotStopTheStart) {
    TemporaryHome home;
    {
        FrameApp app;
        ASSERT_TRUE(app.Start());
        EXPECT_TRUE(std::filesystem::exists(home.data() + "/applications/drov.desktop"));
        EXPECT_TRUE(std::filesystem::exists(home.data() + "/mime/packages/drov.xml"));
    }
    std::filesystem::remove_all(home.data());
    // With a plain file at this path no folder can be made below it, so registering the file types
    // has to fail.
    std::ofstream(home.data()) << "a file where the data folder should be";
    FrameApp app;
    EXPECT_TRUE(app.Start());
}

// A re-log-on whose file cannot be opened again ends the program, but only after the state of the run
// is stored, as at an orderly exit.
TEST(Startup, ExitNowStoresTheStateOfTheRunBeforeTheProcessEnds) {
    TemporaryHome home;
    FrameApp app;
    ASSERT_TRUE(app.Start());
    app.box().SelectModule(1);
    app.GetWindowPlaces().SaveRect(815, {1, 2, 3, 4});

    // FrameApp's EndProcess notes the code in endedWith and returns, which lets the test go on and
    // look at what was stored.
    app.ExitNow(0);

    EXPECT_EQ(app.endedWith, 0);
    EXPECT_EQ(app.setting(1201, -2), "1");
    EXPECT_TRUE(app.setting(1201, -1).has_value());
    CWindowPlaces stored;
    stored.Load(app.GetSettingsDatabase());
    EXPECT_EQ(stored.Find(815), (PlaceRect{1, 2, 3, 4}));
    EXPECT_EQ(CountEndEntries(app.set->folder() + "/2006_yqd.slg"), 1);
}

}  // namespace

namespace {

// Goes past FrameApp's recording EndProcess to the program's own one, which really ends the
// process. It is therefore fit only for the child process of a death test.
class ExitingApp : public shelltest::FrameApp {
  public:
    void EndProcess(int code) override { CKwApp::EndProcess(code); }
};

TEST(StartupDeathTest, ExitNowEndsTheProcessWithTheCode) {
    // The child runs the test again from the start, with leak checks off: the process ends with the
    // program's objects alive, as the program's own exit does.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // The text is copied because setenv may invalidate the pointer from getenv. Further down the
    // pointer is only compared with null, to tell an unset variable from an empty one.
    const std::string saved = sanitizer ? sanitizer : "";
    // Options are separated by colons, so "abort_on_error=1" becomes
    // "abort_on_error=1:detect_leaks=0", while an unset variable becomes just "detect_leaks=0".
    const std::string quiet = (saved.empty() ? std::string() : saved + ":") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", quiet.c_str(), 1);

    TemporaryHome home;
    ExitingApp app;
    ASSERT_TRUE(app.Start());
    // The exit happens in a child process, so the app in this process lives on and can be used for
    // the second code.
    EXPECT_EXIT(app.ExitNow(0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(app.ExitNow(3), ::testing::ExitedWithCode(3), "");

    if (sanitizer) {
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
