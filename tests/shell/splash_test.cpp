// The start-up window: up from the first step of the start, with the program's name once it is
// known, and gone when the main window shows or the start fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "shell/frame_fixture.h"
#include "shell/splash_dlg.h"

namespace {

using shelltest::FrameApp;
using shelltest::TemporaryHome;

CSplashDlg* StartUpWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<CSplashDlg*>(window)) return splash;
    return nullptr;
}

// Looks at the start-up window while the module types are registered, in the middle of the start.
class WatchedStartApp : public FrameApp {
  public:
    void RegisterModuleTypes() override {
        const CSplashDlg* splash = StartUpWindow();
        shownDuringStart = splash && splash->isVisible();
        if (splash) nameDuringStart = splash->ProgramName();
        FrameApp::RegisterModuleTypes();
    }
    bool LogOn(bool relogon) override {
        splashAtLogOn = StartUpWindow() != nullptr;
        return FrameApp::LogOn(relogon);
    }

    bool shownDuringStart = false;
    std::string nameDuringStart;
    bool splashAtLogOn = true;
};

TEST(StartUpWindow, ShowsWhileTheProgramStartsAndClosesWhenTheMainWindowShows) {
    TemporaryHome home;
    WatchedStartApp app;
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(app.shownDuringStart);
    EXPECT_EQ(app.nameDuringStart, app.GetVersionText().empty()
                                       ? app.GetProductTitle()
                                       : app.GetProductTitle() + "(" + app.GetVersionText() + "版)");
    EXPECT_FALSE(app.nameDuringStart.empty());
    EXPECT_FALSE(app.splashAtLogOn);  // the main window is up before the log-on dialog
    EXPECT_EQ(StartUpWindow(), nullptr);
}

TEST(StartUpWindow, ClosesWhenTheStartFails) {
    struct Case {
        const char* label;
        bool refuseWindows;
        std::vector<std::string> arguments;
        bool settingsInTheWay;
    };
    const Case cases[] = {
        {"the main window cannot be made", true, {}, false},
        {"a command line it does not take", false, {"-p", "/data/2006.yqd"}, false},
        {"the settings cannot be opened", false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryHome home;
        if (c.settingsInTheWay) std::ofstream(CKwApp::DefaultSettingsPath()) << "not a database";
        WatchedStartApp app;
        app.refuseWindows = c.refuseWindows;
        EXPECT_FALSE(app.Start(c.arguments));
        EXPECT_EQ(StartUpWindow(), nullptr);
    }
}

}  // namespace
