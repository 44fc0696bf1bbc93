// The inventory links dialogs under a window manager, driven from the keyboard of the logged-on
// program: the window manager activates a dialog in its own time, and the keys go to whatever then
// has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "app/zw_app.h"
#include "common/key_press.h"
#include "fixtures/started_app.h"
#include "framed_window.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker_link_dlg.h"
#include "generator/pz_maker_link_edit_dlg.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "res/ledger_ids.h"
#include "shell/frame_fixture.h"
#include "shell/main_frame.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace {

class StartedZwApp : public test::StartedApp<CZwApp> {
  public:
    StartedZwApp() { who = "103"; }
    void EndProcess(int /*code*/) override {}
    // A bookkeeper who may set up the generator's links, and the accounts a link names.
    void Seed(CDaoDatabase& db) override {
        db.execute("Insert Into OPR(OPNO,NA,PSD) Values('103','记账员','')", platform::dbFailOnError);
        db.execute("Insert Into PWR(OPNO,PWR) Values('103','0101'),('103','0127')", platform::dbFailOnError);
        db.execute(
            "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('1243','库存商品',1,'0','0','',0,0,0,'','',''),"
            "('1243-01','钢材',1,'0','0','',0,0,0,'','','')",
            platform::dbFailOnError);
    }
};

// The modal dialog of type D once the window manager has made it active with the focus inside.
template <class D>
D* ActiveModal() {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    QWidget* focus = QApplication::focusWidget();
    return dialog && dialog->isActiveWindow() && focus && dialog->isAncestorOf(focus) ? dialog : nullptr;
}

void Press(int key, const QString& text = {}) {
    if (QWidget* focus = QApplication::focusWidget()) test::pressKey(focus, key, text);
}

TEST(GeneratorKeys, CodesTypedIntoANewLinkStayAndEscapeClosesBothDialogs) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run it through scripts/with_window_manager.sh";
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    StartedZwApp app;
    ASSERT_TRUE(app.InitInstance({}));
    {
        const auto source = CreateInventoryFile(app.set->folder() + "/2006.CHD");
        source->execute("Insert Into GdLib(KNO,NA) Values('A','一库')", platform::dbFailOnError);
        source->execute("Insert Into CH(KNO,NA) Values('01','原料'),('01-001','钢')",
                        platform::dbFailOnError);
    }
    const char* typed[] = {"1243-01", "A", "01-001"};
    std::string kept[3];
    std::vector<std::string> rows;
    bool editClosed = false;
    bool linksClosed = false;
    bool gaveUp = false;
    // The user's steps, each taken once the window manager has activated the dialog it needs.
    int step = 0;
    QPointer<CPzMakerLinkEditDlg> first;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > 60000) {
            if (!gaveUp)
                ADD_FAILURE() << "gave up after 60 s at step " << step << " ("
                              << (wmtest::WindowManagerRunning() ? "a window manager manages the screen"
                                                                 : "no window manager manages the screen")
                              << ")";
            gaveUp = true;
            // Each tick closes the dialog on top, till the menu command returns and the test ends.
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                open->reject();
            else if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        if (step == 0) {
            if (auto* links = ActiveModal<CPzMakerLinkDlg>()) {
                step = 1;  // 增加, which opens the add loop
                QTimer::singleShot(0, links, [links] { links->Links().NewItem(); });
            }
        } else if (step == 1) {
            auto* edit = ActiveModal<CPzMakerLinkEditDlg>();
            if (!edit || QApplication::focusWidget() != edit->Edit(0)) return;
            for (int field = 0; field < 3 && QApplication::focusWidget() == edit->Edit(field); ++field) {
                test::typeText(edit->Edit(field), typed[field]);
                Press(Qt::Key_Tab);  // onto the next code ("1243-01 Tab A Tab 01-001"), the 浏览 after them
            }
            for (int field = 0; field < 3; ++field)
                kept[field] = edit->Edit(field)->text().toStdString();
            // On past the 浏览 buttons to 确认, as the user tabs there.
            const auto onOk = [] {
                auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
                return button && button->text().contains(QStringLiteral("确认"));
            };
            for (int tabs = 0; tabs < 8 && !onOk(); ++tabs)
                Press(Qt::Key_Tab);
            first = edit;
            step = 2;
            if (!onOk()) return;                          // the give-up above reports where it stopped
            Press(Qt::Key_Return, QStringLiteral("\r"));  // 确认: stored, and the next new link opens
        } else if (step == 2) {
            auto* edit = ActiveModal<CPzMakerLinkEditDlg>();
            if (!edit || !first.isNull()) return;
            step = 3;
            Press(Qt::Key_Escape, QString(QChar(0x1b)));
            editClosed = !edit->isVisible();
        } else if (auto* links = ActiveModal<CPzMakerLinkDlg>()) {
            rows = test::listRows(links->Links());
            driver.stop();
            Press(Qt::Key_Escape, QString(QChar(0x1b)));
            linksClosed = !links->isVisible();
            if (!linksClosed) links->reject();
        }
    });
    driver.start(50);
    // 设置 → 凭证生成器的数据关联 from the main window's menu bar, as the user opens it.
    QMenuBar& bar = *app.GetMainFrame()->menuBar();
    QAction* item = nullptr;
    for (QAction* action : bar.actions())
        if (QMenu* menu = action->menu(); menu && !item) {
            item = shelltest::FindItem(*menu, res::kCmdGeneratorLinks);
            if (item) emit menu->aboutToShow();
        }
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    emit bar.triggered(item);
    for (int field = 0; field < 3; ++field)
        EXPECT_EQ(kept[field], typed[field]) << field;
    EXPECT_EQ(rows, (std::vector<std::string>{"1243-01|A|01-001"}));
    EXPECT_TRUE(editClosed) << "Escape left 增加凭证生成器数据关联项 open";
    EXPECT_TRUE(linksClosed) << "Escape left 设置凭证生成器的数据关联 open";
    EXPECT_TRUE(prompt.texts().empty()) << prompt.texts().front();
}

}  // namespace
