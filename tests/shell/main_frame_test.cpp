/*
 * Runs the real main frame inside a test application and checks that menus, bars, commands and
 * title stay in step with each other. Commands are sent through the application, which offers them
 * to the active document window's view and document before handling them itself. The module tab
 * and the active document together decide which menus are shown. Dialogs and file choices are
 * answered by scripts, which have to be in place before the command that opens them. Bar sizes,
 * tab labels and the background picture are also checked where they are stored.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "platform/registry.h"
#include "platform/scripted_prompt.h"
#include "res/bar_ids.h"
#include "res/command_ids.h"
#include "res/menu_ids.h"
#include "shell/frame_fixture.h"
#include "shell/info_box.h"
#include "shell/mdi_client.h"
#include "shell/menu_builder.h"
#include "shell/module_name_dlg.h"
#include "ui/background_picture_files.h"
#include "ui/bmp_fixture.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_bar_caption.h"
#include "ui/kw_button.h"

namespace {

using shelltest::FrameApp;
using shelltest::TemporaryHome;

// The members are built in the order they are declared and destroyed in reverse. The temporary
// home and the scripted prompt therefore exist before the application starts and outlast it.
class MainFrame : public ::testing::Test {
  protected:
    // If the start fails, the fatal assertion keeps the test body from running on a frame that is
    // not there.
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    CKwMainFrm& frame() { return app.frame(); }
    QStringList MenuTitles() {
        QStringList titles;
        for (QAction* menu : frame().menuBar()->actions())
            titles << menu->text();
        return titles;
    }
    QMenu* TopMenu(const QString& title) {
        for (QAction* menu : frame().menuBar()->actions())
            if (menu->text() == title) return menu->menu();
        return nullptr;
    }
    // Looks at the menu's direct entries and does not go down into sub-menus; an id that is not
    // found gives null.
    QAction* Item(QMenu& menu, int id) {
        for (QAction* action : menu.actions())
            if (CommandIdOf(action) == id) return action;
        return nullptr;
    }

    TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    FrameApp app;
};

// A document window whose view and document take part in the route.
class Target : public CommandTarget {
  public:
    void Handle(int id) {
        // Handling a command means noting its id, so a test can see which target of the route was
        // reached and how often.
        Commands().On(id, [this, id] { ran.push_back(id); });
    }
    std::vector<int> ran;
};

// The view and the document are separate targets, which lets a test give each its own command.
// They are mutable because the const overrides must hand out pointers through which commands can
// be run.
class DocumentWindow : public QMdiSubWindow, public CRoutedChild {
  public:
    CommandTarget* RoutedView() const override { return &view; }
    CommandTarget* RoutedDocument() const override { return &document; }
    mutable Target view;
    mutable Target document;
};

TEST_F(MainFrame, ViewCommandsShowAndHideTheirBarsAndCheckTheirItems) {
    QMenu* viewMenu = TopMenu(QStringLiteral("查看(&V)"));
    ASSERT_NE(viewMenu, nullptr);
    for (const int bar : {res::kBarToolBar, res::kBarStatusBar, res::kBarTemplateBox, res::kBarInfoBox}) {
        SCOPED_TRACE(bar);
        const bool before = frame().IsBarVisible(bar);
        // Of the four bars, the info box is the one that starts hidden.
        EXPECT_EQ(before, bar != res::kBarInfoBox);
        // Two runs of the same command switch the bar over and back, so each bar ends as it began.
        // For the info box the expected states are true, then false.
        for (const bool expected : {!before, before}) {
            ASSERT_TRUE(app.ExecuteCommand(bar));
            EXPECT_EQ(frame().IsBarVisible(bar), expected);
            EXPECT_EQ(app.QueryCommand(bar).IsChecked(), expected);
            // The check mark is brought up to date by this call, so the item can be compared only
            // after it.
            frame().UpdateMenuState(*viewMenu);
            EXPECT_EQ(Item(*viewMenu, bar)->isChecked(), expected);
        }
    }
}

TEST_F(MainFrame, AcceleratorsSendTheirCommands) {
    QAction* altThree = nullptr;
    // The accelerators are actions of the frame itself. Triggering the one for Alt+3 takes the
    // place of the key press, and the info box, hidden at the start, shows that the command
    // arrived.
    for (QAction* action : frame().actions())
        if (action->shortcut() == QKeySequence(QStringLiteral("Alt+3"))) altThree = action;
    ASSERT_NE(altThree, nullptr);
    altThree->trigger();
    EXPECT_TRUE(frame().IsBarVisible(res::kBarInfoBox));
}

// A finding wider than a column widens every column, whether written through the box or straight
// into its list, so no line is cut; an emptied box goes back to columns of 360 pixels.
TEST_F(MainFrame, TheInfoBoxColumnsTakeTheWidestLine) {
    COutBox& box = *frame().InfoBox();
    QListWidget& list = *box.ListBox();
    const QString path = QStringLiteral("报表文件“/账套/报表/资产负债表/R/2.WMX” B1：科目“660201”已不存在");
    const int wide = list.fontMetrics().horizontalAdvance(path + path);
    // If the doubled path fitted into a standard column, the checks on widening would prove
    // nothing.
    ASSERT_GT(wide, COutBox::kColumnWidth);

    box.AddLine("短");
    EXPECT_EQ(list.gridSize().width(), COutBox::kColumnWidth);
    box.AddLine((path + path).toStdString());
    EXPECT_GT(list.gridSize().width(), wide);
    // This line goes past AddLine straight into the list, so the column width has to follow the
    // list's contents and not just the box's own method.
    list.addItem(path + path + path);
    EXPECT_GT(list.gridSize().width(), list.fontMetrics().horizontalAdvance(path + path + path));
    box.Clear();
    EXPECT_EQ(list.gridSize().width(), COutBox::kColumnWidth);
}

TEST_F(MainFrame, TheHideButtonHidesABarAndTheViewMenuBringsItBack) {
    CKwTemplateBox& box = app.box();
    EXPECT_EQ(box.Caption()->HideButton()->toolTip(), QStringLiteral("Hide Docked Window"));
    EXPECT_EQ(box.Caption()->FloatButton()->toolTip(), QStringLiteral("Minimize Docked Window"));
    box.Caption()->HideButton()->click();
    EXPECT_FALSE(app.IsTemplateBoxVisible());
    app.ExecuteCommand(res::kBarTemplateBox);
    EXPECT_TRUE(app.IsTemplateBoxVisible());
}

TEST_F(MainFrame, TheSetUpMenuFollowsTheTabWhileNoDocumentIsActive) {
    const QStringList withSetup = {"文件(&F)", "设置(&S)", "系统(&X)", "查看(&V)", "帮助(&H)"};
    const QStringList plain = {"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)"};
    EXPECT_EQ(MenuTitles(), withSetup);
    // The menu in the bar must be the ledger module's own object, not a copy with the same title.
    EXPECT_EQ(TopMenu(QStringLiteral("设置(&S)")), app.ledger->menu.get());
    app.box().SelectModule(1);
    EXPECT_EQ(MenuTitles(), plain);
    EXPECT_TRUE(app.reports->GetTemplateWnd()->isVisible());
    EXPECT_FALSE(app.ledger->GetTemplateWnd()->isVisible());
    // The window of the module left behind is disabled as well as hidden.
    EXPECT_FALSE(app.ledger->GetTemplateWnd()->isEnabled());

    QMdiSubWindow* document = frame().MdiClient()->addSubWindow(new QWidget);
    document->show();
    frame().MdiClient()->setActiveSubWindow(document);
    // While a document is active, a tab change swaps the module windows but leaves the menu bar
    // alone. The set-up menu therefore stays away although the ledger tab is chosen.
    app.box().TabControl()->setCurrentIndex(0);
    EXPECT_EQ(MenuTitles(), plain);
    EXPECT_EQ(app.box().CurrentModuleWindow(), app.ledger->GetTemplateWnd());
    EXPECT_TRUE(app.ledger->GetTemplateWnd()->isEnabled());

    // The last document window closes: its module gives the tab back its set-up menu.
    document->close();
    // Closing does not free the window on the spot. Deleting it here takes it out of the client
    // area before the tab is selected again.
    delete document;
    app.box().SelectModule(app.box().CurrentTab());
    EXPECT_EQ(MenuTitles(), withSetup);
}

TEST_F(MainFrame, ATabChangeTakesAwayOnlyTheSetUpMenuItPutThere) {
    // Five menus without 设置: none of them goes.
    app.box().SelectModule(1);
    frame().menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    const QStringList five = {"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)", "窗口(&W)"};
    ASSERT_EQ(MenuTitles(), five);
    // Selecting the same tab again must not remove a second menu. A removal that went by position
    // or by the number of menus would take one that belongs to the frame.
    app.box().SelectModule(1);
    EXPECT_EQ(MenuTitles(), five);
    // Seven with it: 设置 alone goes and comes back.
    app.box().SelectModule(0);
    frame().menuBar()->addMenu(QStringLiteral("其他"));
    const QStringList seven = {"文件(&F)", "设置(&S)", "系统(&X)", "查看(&V)",
                               "帮助(&H)", "窗口(&W)", "其他"};
    ASSERT_EQ(MenuTitles(), seven);
    app.box().SelectModule(1);
    EXPECT_EQ(MenuTitles(),
              QStringList({"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)", "窗口(&W)", "其他"}));
    // The menu returns to its old place in second position, not to the end behind the two menus
    // added by hand.
    app.box().SelectModule(0);
    EXPECT_EQ(MenuTitles(), seven);
}

TEST_F(MainFrame, RenamingATabAcceptsAnEmptyLabelAndStoresIt) {
    // The answer has to be arranged first, because the command does not return until its dialog is
    // closed.
    test::answerModal<CModuleNameDlg>([](CModuleNameDlg& dialog) {
        EXPECT_EQ(dialog.control<QLineEdit>(res::kModuleNameEdit)->text(), QStringLiteral("复式账"));
        dialog.control<QLineEdit>(res::kModuleNameEdit)->clear();
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdRenameModule));
    EXPECT_EQ(app.ledger->GetLabel(), "");
    EXPECT_EQ(app.box().TabControl()->tabText(0), QString());
    // The empty label must be stored as an empty value; a missing value would not compare equal to
    // it.
    EXPECT_EQ(platform::Registry::user().readString(app.GetRegistryKey(), "tablabel_1"), "");

    test::answerModal<CModuleNameDlg>([](CModuleNameDlg& dialog) { dialog.OnCommand(res::kIdCancel); });
    app.box().SelectModule(1);
    app.ExecuteCommand(res::kCmdRenameModule);
    // Cancelling leaves the second module's label as it was.
    EXPECT_EQ(app.reports->GetLabel(), "报表");
}

TEST_F(MainFrame, CommandsReachTheActiveViewAndDocumentBeforeTheApplication) {
    auto* document = new DocumentWindow;
    document->setWidget(new QWidget);
    document->setWindowTitle(QStringLiteral("记账凭证"));
    // The view takes one command and the document the other, so both steps of the route are tested
    // separately.
    document->view.Handle(res::kCmdCopy);
    document->document.Handle(res::kCmdCalculator);
    frame().MdiClient()->addSubWindow(document);
    document->show();
    frame().MdiClient()->setActiveSubWindow(document);

    EXPECT_TRUE(app.HasActiveDocument());
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdCopy));
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdCalculator));  // the document's, not the calculator dialog
    EXPECT_EQ(document->view.ran, std::vector<int>{res::kCmdCopy});
    EXPECT_EQ(document->document.ran, std::vector<int>{res::kCmdCalculator});
    // Logging on is not offered while a document is open, and it becomes available again once the
    // document is gone.
    EXPECT_FALSE(app.QueryCommand(res::kCmdLogOn).IsEnabled());
    EXPECT_TRUE(frame().windowTitle().endsWith(QStringLiteral(" - 记账凭证")));

    document->close();
    delete document;
    EXPECT_FALSE(app.HasActiveDocument());
    // Copying was handled by the view alone, so without it the command finds no handler and is
    // disabled.
    EXPECT_FALSE(app.QueryCommand(res::kCmdCopy).IsEnabled());
    EXPECT_TRUE(app.QueryCommand(res::kCmdLogOn).IsEnabled());
    // The administration tools' dialogs are not supplied: their items stay disabled, even for 101.
    EXPECT_FALSE(app.QueryCommand(res::kCmdYearEndTransfer).IsEnabled());
}

// The title follows the active document window as it is renamed and maximised. The frame then goes
// with its document windows open: they still tell of their state as the client area lets them go,
// and the frame, half gone, must no longer hear it (the Debug and sanitizer builds stop there).
TEST_F(MainFrame, TheTitleFollowsTheDocumentWindowUntilTheFrameGoes) {
    QMdiSubWindow* voucher = frame().MdiClient()->addSubWindow(new QWidget);
    voucher->setWindowTitle(QStringLiteral("记账凭证"));
    voucher->show();
    QMdiSubWindow* report = frame().MdiClient()->addSubWindow(new QWidget);
    report->setWindowTitle(QStringLiteral("新报表"));
    report->show();
    frame().MdiClient()->setActiveSubWindow(report);
    EXPECT_TRUE(frame().windowTitle().endsWith(QStringLiteral(" - 新报表")));

    report->setWindowTitle(QStringLiteral("(1)费用简表"));
    EXPECT_TRUE(frame().windowTitle().endsWith(QStringLiteral(" - (1)费用简表")));
    // Qt can itself put a maximised child's title into that of the main window. The name must
    // still appear exactly once, and the earlier name must be gone.
    report->showMaximized();
    EXPECT_FALSE(frame().windowTitle().contains(QStringLiteral("新报表")));
    EXPECT_EQ(frame().windowTitle().count(QStringLiteral("(1)费用简表")), 1)
        << frame().windowTitle().toStdString();
}

TEST_F(MainFrame, FileNewFirstBringsBackAHiddenTemplateBox) {
    app.ShowTemplateBox(false);
    app.ExecuteCommand(res::kCmdFileNew);
    EXPECT_TRUE(app.IsTemplateBoxVisible());
    // The first command is used up by showing the box; a new document comes with the second one.
    EXPECT_EQ(app.ledger->newDocuments, 0);
    app.ExecuteCommand(res::kCmdFileNew);
    EXPECT_EQ(app.ledger->newDocuments, 1);
}

TEST_F(MainFrame, AFloatingTemplateBoxIsStoredAndComesBackDockedOnItsLastSide) {
    CKwTemplateBox& box = app.box();
    box.Caption()->FloatButton()->click();
    box.resize(300, 400);
    // The resize has to be processed before the state is saved, or an older size could be stored.
    QApplication::processEvents();
    ASSERT_TRUE(box.IsFloating());
    frame().SaveState();
    // The stored text holds width, height and the bar id, here 59424 for the floating box.
    EXPECT_EQ(app.setting(1201, -1), "300 400 59424");

    // A stored size is checked against the frame. In a frame that is too small, 300 by 400 would
    // be replaced and the checks below would fail for the wrong reason.
    ASSERT_GE(frame().width(), 360);
    ASSERT_GE(frame().height(), 480);
    app.RestoreTemplateBoxPlacement();
    EXPECT_EQ(box.GetDockBarId(), res::kDockBarLeft);
    // The one stored size is given to all three layouts: docked at a side, docked along the top or
    // bottom, and floating.
    EXPECT_EQ(box.VertSize(), QSize(300, 400));
    EXPECT_EQ(box.HorzSize(), QSize(300, 400));
    EXPECT_EQ(box.FloatSize(), QSize(300, 400));
}

TEST_F(MainFrame, TheContextMenuOffersLogOnBarsCalculatorAndBackground) {
    std::vector<int> ids;
    std::vector<int> checked;
    // The timer is set before the event is sent because the popup menu holds up the sender until
    // it closes. The callback runs meanwhile, reads the entries and closes the menu.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* action : popup->actions()) {
            ids.push_back(CommandIdOf(action));
            if (action->isChecked()) checked.push_back(CommandIdOf(action));
        }
        popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(400, 300),
                            frame().mapToGlobal(QPoint(400, 300)));
    QApplication::sendEvent(frame().MdiClient()->viewport(), &event);
    EXPECT_EQ(ids, (std::vector<int>{43100, -1, 43120, 43121, 43101, 43102, -1, 57670, 43002, -1, 43022}));
    // Three bars are visible at the start and so are checked; the info box is not among them.
    EXPECT_EQ(checked, (std::vector<int>{43120, 43121, 43101}));
}

TEST_F(MainFrame, AChosenBitmapBecomesTheTiledBackground) {
    test::TempFolder pictures;
    const std::string red = pictures.file("red.bmp");
    test::BmpSpec spec;
    // One red pixel in the corner makes the tiling visible. With a tile of 2 by 2, client pixel
    // (2, 2) repeats (0, 0) and is red, while (3, 2) repeats (1, 0) and is blue.
    spec.pixel = [](int x, int y) { return x == 0 && y == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); };
    test::WriteBytes(red, test::MakeBmp(spec));
    prompt.queuePath(red);
    app.ExecuteCommand(res::kCmdChangeBackground);
    const std::string target = ui::UserMainFramePicture(ui::ProgramPictureFolders());
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(frame().MdiClient()->HasPicture());
    const QImage client = frame().MdiClient()->viewport()->grab().toImage();
    EXPECT_EQ(client.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(client.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(client.pixel(3, 2), qRgb(0, 0, 255));

    // The background file itself: nothing happens. A copy that fails says so and keeps the picture.
    prompt.queuePath(target);
    app.ExecuteCommand(res::kCmdChangeBackground);
    EXPECT_TRUE(prompt.messages().empty());
    std::filesystem::remove(target);
    // A folder of the same name in the target's place makes the copy fail.
    std::filesystem::create_directory(target);
    prompt.queuePath(red);
    app.ExecuteCommand(res::kCmdChangeBackground);
    EXPECT_EQ(prompt.lastText(), "拷贝文件失败！");
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
    // The picture stays on show although its file has been removed and the new copy failed.
    EXPECT_TRUE(frame().MdiClient()->HasPicture());
}

}  // namespace
