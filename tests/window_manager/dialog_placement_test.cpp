// Dialogs under a real window manager, whose frames only exist there: a dialog reopened at its stored
// place must land on it every time, not a title bar higher and a pixel further left.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_fixture.h"
#include "framed_window.h"
#include "ui/kw_place_dlg.h"

namespace {

using wmtest::Frame;
using wmtest::Framed;
using wmtest::FrameSettled;
using wmtest::RunUntil;

constexpr int kDialog = 910;

class PlacedDlg : public CKwPlaceDlg {
  public:
    explicit PlacedDlg(QWidget* parent) : CKwPlaceDlg(kDialog, parent) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
        resize(260, 120);
    }
};

// Left at a place and reopened three times, the dialog's client area lands on the stored corner and
// its frame in the same place each time, whether the main window it opens over is a framed window or
// maximised (where the window manager drops its borders, so its frame is no guide to a dialog's).
TEST(DialogPlacement, AReopenedDialogStaysWhereItWasLeft) {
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
        ASSERT_TRUE(RunUntil([&] { return Framed(main) && main.isMaximized() == maximised; },
                             "the main window framed"));
        host.mainWindow = &main;
        const QPoint corner(300, 269);
        host.places.SaveRect(kDialog, {corner.x(), corner.y(), corner.x() + 270, corner.y() + 150});
        QPoint frame;
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(opening);
            PlacedDlg dialog(&main);
            dialog.show();
            ASSERT_TRUE(
                RunUntil([&] { return FrameSettled(dialog) && dialog.geometry().topLeft() == corner; },
                         "the dialog framed on its stored corner"))
                << "client at " << dialog.geometry().x() << "," << dialog.geometry().y();
            if (opening == 1)
                frame = Frame(dialog).topLeft();
            else
                ASSERT_TRUE(
                    RunUntil([&] { return Frame(dialog).topLeft() == frame; }, "the frame where it was"))
                    << "frame at " << Frame(dialog).x() << "," << Frame(dialog).y() << ", first at "
                    << frame.x() << "," << frame.y();
            // Closed as a user would, once the window manager has had its last word on its place.
            ASSERT_TRUE(
                RunUntil([&] { return FrameSettled(dialog) && dialog.geometry().topLeft() == corner; },
                         "the dialog's frame settled"));
            dialog.control<QPushButton>(res::kIdOk)->click();
        }
    }
}

}  // namespace
