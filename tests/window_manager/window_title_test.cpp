// Titles as the window manager shows them: the program's titles begin with the product's name, and
// the toolkit must not append it a second time (a message box's narrow title bar then cut it short).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <functional>

#include "app/zw_app.h"
#include "framed_window.h"
#include "platform/prompt.h"
#include "platform/qt_prompt.h"

namespace {

using wmtest::RunUntil;

// The title the window manager reads from the window (_NET_WM_NAME), "" when there is none.
std::string ShownTitle(const QWidget& window) {
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");  // the title's characters as they are, not escaped
    xprop.setProcessEnvironment(environment);
    xprop.start("xprop", {"-id", QString::number(window.winId()), "-notype", "_NET_WM_NAME"});
    if (!xprop.waitForFinished(5000)) return {};
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype first = line.indexOf('"');
    const qsizetype last = line.lastIndexOf('"');
    return first >= 0 && last > first ? line.mid(first + 1, last - first - 1).toStdString() : std::string();
}

TEST(WindowTitles, TheProductNameStandsOnceInTheMainWindowAndAMessageBox) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run it through scripts/with_window_manager.sh";
    CZwApp accounting;
    accounting.SetProgramNames();
    platform::setApplicationTitle("Quibra财务软件(A4.2增强简版)");

    const std::string frameTitle = "Quibra财务软件(A4.2增强简)：红星机械厂(/账套/2006.yqd)";
    QMainWindow main;
    main.setWindowTitle(QString::fromStdString(frameTitle));
    main.show();
    ASSERT_TRUE(RunUntil([&] { return main.isVisible() && !ShownTitle(main).empty(); },
                         "the main window's title on its window"));
    EXPECT_EQ(ShownTitle(main), frameTitle);

    platform::QtPrompt prompt;
    platform::Prompt* before = platform::installPrompt(&prompt);
    std::string boxTitle;
    QElapsedTimer clock;
    clock.start();
    std::function<void()> readBox = [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) {
            if (clock.elapsed() <= wmtest::kWaitMs) {
                QTimer::singleShot(20, readBox);
                return;
            }
            ADD_FAILURE() << "gave up after " << clock.elapsed() / 1000 << " s waiting for the box to show";
            for (QWidget* window : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox*>(window)) window->close();
            return;
        }
        EXPECT_TRUE(RunUntil([&] { return !ShownTitle(*box).empty(); }, "the box's title on its window"));
        boxTitle = ShownTitle(*box);
        box->close();
    };
    QTimer::singleShot(20, readBox);
    prompt.message("数据已保存！", platform::Icon::Information);
    platform::installPrompt(before);
    EXPECT_EQ(boxTitle, "Quibra财务软件(A4.2增强简版)");
}

}  // namespace
