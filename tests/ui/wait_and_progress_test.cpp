/*
 * Checks the progress box and the please-wait window through what they draw, where they stand and
 * what they leave behind. The progress tests step a box past its total and compute single frames
 * without any window. The wait tests follow the override cursor over the object's lifetime, and
 * put a recording prompt underneath to see whether the picture is gone by the time the user is
 * spoken to. The placement tests hand the dialog host a main window before creating the box or
 * picture that is measured against it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "platform/scripted_prompt.h"
#include "ui/kw_progress_dlg.h"
#include "ui/kw_wait_wnd.h"

#include "dialog_fixture.h"

namespace {

TEST(KwProgressDlg, EachStepDrawsItsPositionAndStopsAtTheTotal) {
    test::TestDialogHost host;
    CKwProgressDlg progress;
    ASSERT_TRUE(progress.Create(4, nullptr));
    progress.Show();
    EXPECT_EQ(progress.DrawnText(), "");
    std::vector<std::string> drawn;
    // Six steps against a total of 4: the fifth and sixth must stay at 100％.
    for (int i = 0; i < 6; ++i) {
        progress.Step();
        drawn.push_back(progress.DrawnText());
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"25％", "50％", "75％", "100％", "100％", "100％"}));
}

TEST(KwProgressDlg, FrameSplitsTheBarAndRoundsThePercentageDown) {
    struct Case {
        int position;
        int total;
        const char* text;
        int split;
    };
    // The bar control (0, 0)-(104, 24) is drawn inside (2, 2)-(102, 22): 100 pixels wide.
    const Case cases[] = {{1, 3, "33％", 35}, {1, 4, "25％", 27}, {4, 4, "100％", 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The split is the left edge plus the filled width: 1 of 3 gives 2 + 33 = 35, 1 of 4 gives
        // 2 + 25 = 27, and 4 of 4 gives 2 + 100 = 102, the right edge.
        const ProgressFrame frame = ComputeProgressFrame(QRect(0, 0, 104, 24), c.position, c.total, 12);
        EXPECT_EQ(frame.text, c.text);
        EXPECT_EQ(frame.split, c.split);
        // The text position is the same for all three cases, (36, 6), whatever the length of the
        // text; the 12 passed in is centred in the bar's height of 20.
        EXPECT_EQ(frame.textAt, QPoint(2 + 50 - 16, 2 + (20 - 12) / 2));
    }
}

TEST(KwProgressDlg, StandsCentredNearTheBottomOfTheMainWindow) {
    test::TestDialogHost host;
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    host.mainWindow = &main;
    CKwProgressDlg progress;
    progress.Create(10, nullptr);
    // With an area at (100, 100) of 800 by 600, a box of 200 by 50 would stand at (400, 600), one
    // box height above the lower edge.
    const QRect area = main.frameGeometry();
    EXPECT_EQ(progress.pos(), QPoint(area.left() + (area.width() - progress.width()) / 2,
                                     area.top() + area.height() - 2 * progress.height()));
}

TEST(KwWaitWnd, ShowsCentredWithTheWaitCursorForItsLifetime) {
    test::TestDialogHost host;
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    host.mainWindow = &main;
    {
        CKwWaitWnd wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_TRUE(wait.Window()->isVisible());
        EXPECT_EQ(wait.Window()->frameGeometry().center(), main.frameGeometry().center());
        wait.Hide();
        EXPECT_FALSE(wait.Window()->isVisible());
        // Hiding takes away only the picture; the cursor stays until the destructor runs at the
        // end of this block.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(KwWaitWnd, GoesAwayBeforeAMessageOrAChooserAndHandsThePromptBack) {
    // Records whether the please-wait picture was still up when the user was spoken to.
    struct Watching : platform::ScopedScriptedPrompt {
        platform::Answer show(const platform::Message& message) override {
            // Recorded before the call is passed on, so it shows the state at the moment the
            // prompt is reached.
            seen.push_back(wait && wait->Window()->isVisible());
            return ScriptedPrompt::show(message);
        }
        std::optional<std::string> chooseFolder(std::string_view caption, std::string_view start) override {
            seen.push_back(wait && wait->Window()->isVisible());
            return ScriptedPrompt::chooseFolder(caption, start);
        }
        const CKwWaitWnd* wait = nullptr;
        std::vector<bool> seen;
    } prompt;
    test::TestDialogHost host;
    for (const bool message : {true, false}) {
        CKwWaitWnd wait;
        prompt.wait = &wait;
        ASSERT_TRUE(wait.Window()->isVisible());
        if (message) {
            platform::prompt().message("出错了");
        } else {
            platform::prompt().chooseFolder("", "");
        }
        EXPECT_FALSE(wait.Window()->isVisible());
        // The window dies at the end of this pass while the prompt lives on, so the pointer is
        // cleared first.
        prompt.wait = nullptr;
    }
    EXPECT_EQ(prompt.seen, (std::vector<bool>{false, false}));
    // The test's prompt is the installed one again (installing it once more answers what was installed).
    EXPECT_EQ(platform::installPrompt(&prompt), &prompt);
}

}  // namespace
