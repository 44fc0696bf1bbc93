/*
 * Runs the generator's three setup commands in a logged-on program and closes the dialog each one
 * opens. A handler for the expected dialog type is set up before each command, because the command
 * does not return to the test until that dialog is dismissed. Results come back through captured
 * locals, which are checked after the command returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "fixtures/account_set.h"
#include "fixtures/program_test.h"
#include "generator/pz_maker_link_dlg.h"
#include "generator/pz_maker_select_dlg.h"
#include "generator/pz_maker_source_dlg.h"
#include "platform/scripted_prompt.h"
#include "res/ledger_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"

namespace {

TEST(GeneratorSetupMenu, TheThreeItemsOpenTheirDialogs) {
    platform::ScopedScriptedPrompt prompt;
    test::ProgramApp app;
    test::AccountSet set(app);
    ASSERT_TRUE(set.logOn("102"));
    for (int id : {res::kCmdGeneratorSources, res::kCmdGeneratorLinks, res::kCmdSelectGenerator})
        EXPECT_TRUE(app.QueryCommand(id).IsEnabled()) << id;
    int opened = 0;
    test::answerModalWhenIdle<CPzMakerSourceDlg>([&opened](CPzMakerSourceDlg& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), "设置凭证生成器的数据源文件");
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdGeneratorSources));
    test::answerModalWhenIdle<CPzMakerLinkDlg>([&opened](CPzMakerLinkDlg& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), "设置凭证生成器的数据关联");
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdGeneratorLinks));
    test::answerModalWhenIdle<CPzMakerSelectDlg>([&opened](CPzMakerSelectDlg& d) {
        ++opened;
        EXPECT_EQ(d.List().GetItemCount(), 9);
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdSelectGenerator));
    // The checks inside the handlers count for nothing if a dialog never appears; the total of 3
    // catches that.
    EXPECT_EQ(opened, 3);
}

// 设置凭证生成器的数据关联 has no OK: its 关闭 button and Escape (from the list that has the focus)
// close it.
TEST(GeneratorSetupMenu, TheLinkDialogClosesWithItsButtonAndEscape) {
    platform::ScopedScriptedPrompt prompt;
    test::ProgramApp app;
    test::AccountSet set(app);
    ASSERT_TRUE(set.logOn("102"));
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "关闭");
        bool closed = false;
        test::answerModalWhenIdle<CPzMakerLinkDlg>([&](CPzMakerLinkDlg& d) {
            d.activateWindow();  // as the window manager does with a dialog that opens
            // Delivers the pending activation first, since focusWidget() is null while the
            // application has no active window.
            QApplication::processEvents();
            if (escape) {
                QWidget* focus = QApplication::focusWidget();
                EXPECT_TRUE(focus && d.isAncestorOf(focus));
                // The key goes to the focused child, so Escape must work from there; the dialog
                // stands in after a failed focus check, avoiding a null target.
                test::pressKey(focus ? focus : &d, Qt::Key_Escape, QString(QChar(0x1b)));
            } else {
                auto* close = d.control<QPushButton>(res::kIdCancel);
                EXPECT_EQ(close->text(), "&X.关闭");
                close->click();
            }
            // Recorded before the fallback reject(), which ends a dialog left open but must not
            // count as a successful close.
            closed = !d.isVisible();
            if (!closed) d.reject();
        });
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdGeneratorLinks));
        EXPECT_TRUE(closed);
    }
}

}  // namespace
