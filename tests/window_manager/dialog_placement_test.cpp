// Dialogs under a real window manager, whose frames only exist there: a dialog reopened after the user
// moved it must land where it was left every time, not a title bar higher and a pixel further left.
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

// Moved once and reopened three times, the dialog's frame lands where it was left each time, whether
// the main window it opens over is a framed window or maximised (where the window manager drops its
// borders, so its frame is no guide to a dialog's).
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
        ASSERT_TRUE(RunUntil([&] { return Framed(main) && main.isMaximized() == maximised; }))
            << "no window manager frames the windows";
        host.mainWindow = &main;
        const QPoint corner(300, 269);
        {
            PlacedDlg first(&main);
            first.show();
            ASSERT_TRUE(RunUntil([&] { return Framed(first); }));
            first.move(corner);
            ASSERT_TRUE(RunUntil([&] { return Frame(first).topLeft() == corner; }));
            first.control<QPushButton>(res::kIdOk)->click();
        }
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(opening);
            PlacedDlg dialog(&main);
            dialog.show();
            ASSERT_TRUE(RunUntil([&] { return Framed(dialog) && Frame(dialog).topLeft() == corner; }))
                << "frame at " << Frame(dialog).x() << "," << Frame(dialog).y() << ", client at "
                << dialog.geometry().x() << "," << dialog.geometry().y();
            dialog.control<QPushButton>(res::kIdOk)->click();
        }
    }
}

}  // namespace
