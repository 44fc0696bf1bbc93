// Dialogs under a real window manager, whose frames only exist there: a dialog reopened at its stored
// place must land on it every time, not a title bar higher and a pixel further left.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "dialog_fixture.h"
#include "ui/kw_place_dlg.h"

namespace {

constexpr int kDialog = 910;

class PlacedDlg : public CKwPlaceDlg {
  public:
    explicit PlacedDlg(QWidget* parent) : CKwPlaceDlg(kDialog, parent) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
        resize(260, 120);
    }
};

QRect Frame(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

// The window manager answers in its own time: the event loop runs until the condition holds or
// the time is up.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool Framed(const QWidget& window) {
    return window.isVisible() && window.windowHandle() && !window.windowHandle()->frameMargins().isNull();
}

// Reopened three times, the dialog lands on its stored corner each time, whether the main window
// it opens over is a framed window or maximised (where the window manager drops its borders, so its
// frame is no guide to a dialog's).
TEST(DialogPlacement, AReopenedDialogStaysWhereItWasPut) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run it through scripts/with_window_manager.sh";
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised main window" : "framed main window");
        test::TestDialogHost host;
        QMainWindow main;
        main.setGeometry(40, 60, 900, 700);
        if (maximised)
            main.showMaximized();
        else
            main.show();
        ASSERT_TRUE(RunUntil([&] { return Framed(main) && main.isMaximized() == maximised; }))
            << "no window manager frames the windows";
        host.mainWindow = &main;
        const QPoint corner(300, 269);
        host.places.SaveRect(kDialog, {corner.x(), corner.y(), corner.x() + 270, corner.y() + 150});
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(opening);
            PlacedDlg dialog(&main);
            dialog.show();
            ASSERT_TRUE(RunUntil([&] { return Framed(dialog) && Frame(dialog).topLeft() == corner; }))
                << "frame at " << Frame(dialog).x() << "," << Frame(dialog).y() << ", client at "
                << dialog.geometry().x() << "," << dialog.geometry().y();
            dialog.control<QPushButton>(res::kIdOk)->click();
            const auto stored = host.places.Find(kDialog);
            ASSERT_TRUE(stored);
            EXPECT_EQ(QPoint(stored->left, stored->top), corner);
        }
    }
}

}  // namespace
