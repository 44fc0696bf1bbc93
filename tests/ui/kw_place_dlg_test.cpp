/*
 * Checks where a placed dialog opens and what it stores on closing. A small dialog with OK, Cancel
 * and a settable validation result runs on a test host, which keeps the rectangles by dialog id
 * and, where a test needs it, the main window. A test either stores a rectangle before show or
 * presses a button and looks at the store afterwards. Client corners and frame corners are both
 * used, and they differ wherever a window has a title bar.
 */
#include "ui/kw_place_dlg.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_fixture.h"
#include "ui/window_placement.h"

namespace {

constexpr int kDialog = 910;

class PlacedDlg : public CKwPlaceDlg {
  public:
    explicit PlacedDlg(bool valid = true) : CKwPlaceDlg(kDialog), valid(valid) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
        layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
        // The size that must survive every opening, whatever rectangle is stored.
        resize(200, 100);
    }
    bool valid;

  protected:
    bool Validate() override { return valid; }
};

TEST(KwPlaceDlg, OpensAtTheStoredCornerKeepingItsOwnSize) {
    test::TestDialogHost host;
    // The numbers are left, top, right and bottom. This rectangle is 600 by 600, so a dialog that
    // took over the stored size would not stay at 200 by 100.
    host.places.SaveRect(kDialog, {50, 60, 650, 660});
    PlacedDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(50, 60));
    EXPECT_EQ(dialog.size(), QSize(200, 100));
}

TEST(KwPlaceDlg, ClosingStoresThePlacementAsTheCaseAllows) {
    struct Case {
        const char* name;
        int button;
        bool valid;
        bool saveOnCancel;
        bool stored;
    };
    // Plain Cancel stores although validation would fail, so cancelling does not depend on
    // Validate.
    const Case cases[] = {
        {"OK after Validate agreed", res::kIdOk, true, true, true},
        {"OK refused by Validate", res::kIdOk, false, true, false},
        {"Cancel", res::kIdCancel, false, true, true},
        {"Cancel without save-on-cancel", res::kIdCancel, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDialogHost host;
        PlacedDlg dialog(c.valid);
        dialog.SetSaveOnCancel(c.saveOnCancel);
        dialog.show();
        // Moving after show makes the place at closing differ from the one at opening.
        dialog.move(120, 130);
        dialog.control<QPushButton>(c.button)->click();
        const auto stored = host.places.Find(kDialog);
        ASSERT_EQ(stored.has_value(), c.stored);
        if (!stored) continue;
        const QRect client = dialog.geometry();
        // Right and bottom lie one past the last pixel: a client area at 120 and 200 wide ends at
        // 320, while QRect::right() would give 319.
        EXPECT_EQ(*stored, (PlaceRect{client.left(), client.top(), client.left() + client.width(),
                                      client.top() + client.height()}));
    }
}

TEST(KwPlaceDlg, CornerOutsideTheMainWindowMovesToHalfItsSize) {
    test::TestDialogHost host;
    QMainWindow main;
    main.setGeometry(100, 100, 400, 300);
    main.show();
    host.mainWindow = &main;
    host.places.SaveRect(kDialog, {2000, 2000, 2200, 2100});
    PlacedDlg dialog;
    dialog.show();
    const QRect mainFrame = main.frameGeometry();
    // Half the size is used as the position itself, not as an offset from the main window's
    // corner: a frame of 400 by 300 would give (200, 150).
    EXPECT_EQ(dialog.pos(), QPoint(mainFrame.width() / 2, mainFrame.height() / 2));
}

// Moved by the user and reopened three times, over a framed main window and with the dialog kept off
// the screen or not, the dialog comes back where it was left each time: it neither climbs by its
// title bar nor takes the frame of the window below for its own.
TEST(KwPlaceDlg, AReopenedDialogStaysWhereTheUserLeftIt) {
    for (const bool offTheScreen : {false, true}) {
        SCOPED_TRACE(offTheScreen ? "kept off the screen" : "shown");
        test::TestDialogHost host;
        QMainWindow main;
        main.setGeometry(20, 30, 600, 400);
        main.show();
        host.mainWindow = &main;
        ASSERT_NE(main.geometry().topLeft(), main.frameGeometry().topLeft()) << "the main window has a frame";
        const QPoint left(140, 150);
        {
            PlacedDlg first;
            first.show();
            first.move(left);
            // move() places the frame while geometry() is the client area, so the client corner is
            // read after the move. Mixing the two up would shift the dialog by its title bar at
            // each opening.
            const QPoint client = first.geometry().topLeft();
            first.control<QPushButton>(res::kIdOk)->click();
            for (int opening = 1; opening <= 3; ++opening) {
                SCOPED_TRACE(opening);
                PlacedDlg dialog;
                // Has to be set before show to have an effect.
                dialog.setAttribute(Qt::WA_DontShowOnScreen, offTheScreen);
                dialog.show();
                EXPECT_EQ(dialog.geometry().topLeft(), client);
                EXPECT_EQ(dialog.size(), QSize(200, 100));
                // The second round ends with Cancel, so the place must also survive a cancelled
                // opening.
                dialog.control<QPushButton>(opening == 2 ? res::kIdCancel : res::kIdOk)->click();
            }
        }
    }
}

TEST(KwPlaceDlg, ModeTenWithNothingStoredGoesToTheMainWindowsBottomRightCorner) {
    test::TestDialogHost host;
    QMainWindow main;
    main.setGeometry(100, 100, 600, 400);
    main.show();
    host.mainWindow = &main;
    PlacedDlg dialog;
    dialog.SetPlacementMode(ui::kPlaceBottomRight);
    dialog.show();
    const QRect frame = dialog.frameGeometry();
    // The extra width of the frame is shared by its two sides. The dialog then stops one such
    // border short of the main window's corner, across and down.
    const int border = (frame.width() - dialog.width()) / 2;
    EXPECT_EQ(frame.bottomRight() + QPoint(border, border), main.frameGeometry().bottomRight());
}

}  // namespace
