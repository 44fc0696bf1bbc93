/*
 * Checks the colour conversions and the pop-up colour picker. Mouse events are sent straight to
 * the dialog at positions taken from its own cell rectangles, so the tests hold for other cell
 * sizes. Moving over a cell changes the framed one, and pressing chooses it and closes the dialog.
 * IsColourChosen then tells a chosen colour from the keep button, which accepts the dialog too.
 */
#include "ui/colour_picker.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "core/color_ref.h"
#include "dialog_fixture.h"
#include "res/print_ids.h"
#include "ui/print_colour.h"

namespace {

// Delivers the event at once, without the event queue, so the caller can check the dialog on the
// next line. A move carries no button, as in plain hovering.
void mouse(QWidget& widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

// The stored colour and the toolkit's meet in one definition, both headers in one file.
TEST(ColorRef, StoredColoursRoundTripThroughTheToolkit) {
    // Red sits in the lowest byte and blue in the third, so the hex digits read in reverse order.
    static_assert(Rgb(0x12, 0x34, 0x56) == 0x563412u);
    EXPECT_EQ(ToQColor(Rgb(10, 20, 30)), QColor(10, 20, 30));
    EXPECT_EQ(FromQColor(QColor(200, 100, 50)), Rgb(200, 100, 50));
}

TEST(ColorPickDlg, TheInitialColourIsFramedFromTheStart) {
    test::TestDialogHost host;
    // Pure red is cell 5 of the palette. A colour that is not in it, like kNoColour, frames
    // nothing and gives -1.
    EXPECT_EQ(CColorPickDlg(Rgb(255, 0, 0), 10, 10, 20).HotCell(), 5);
    EXPECT_EQ(CColorPickDlg(kNoColour, 10, 10, 20).HotCell(), -1);
    EXPECT_EQ(CColorPickDlg(Rgb(1, 2, 3), 10, 10, 20).HotCell(), -1);
    EXPECT_EQ(CColorPickDlg::CellColour(13), Rgb(0, 0, 255));
}

TEST(ColorPickDlg, AClickOnACellChoosesItsColour) {
    test::TestDialogHost host;
    CColorPickDlg picker(kNoColour, 10, 10, 20);
    picker.show();
    const auto& cells = picker.Cells();
    EXPECT_TRUE(cells[0].isValid());
    EXPECT_LT(cells[0].right(), cells[8].left());  // two columns, the labels between them

    mouse(picker, QEvent::MouseMove, cells[9].center());
    EXPECT_EQ(picker.HotCell(), 9);
    // A point halfway between the two columns, level with the first row, which lies in no cell.
    const QPoint gap((cells[0].right() + cells[8].left()) / 2, cells[0].center().y());
    mouse(picker, QEvent::MouseMove, gap);  // outside every cell: the frame stays
    EXPECT_EQ(picker.HotCell(), 9);
    mouse(picker, QEvent::MouseButtonPress, gap);  // neither chooses nor closes
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(picker.IsColourChosen());

    mouse(picker, QEvent::MouseButtonPress, cells[12].center());
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(picker.IsColourChosen());
    EXPECT_EQ(picker.Colour(), Rgb(0, 0, 128));
}

TEST(ColorPickDlg, KeepReportsNoColourAndCancelNoResult) {
    test::TestDialogHost host;
    CColorPickDlg keep(Rgb(255, 0, 0), 10, 10, 20);
    keep.show();
    // Frames another cell first, to show that Keep does not take the framed colour for a choice.
    mouse(keep, QEvent::MouseMove, keep.Cells()[2].center());
    keep.control<QPushButton>(res::kColorPickKeep)->click();
    EXPECT_EQ(keep.result(), QDialog::Accepted);
    EXPECT_FALSE(keep.IsColourChosen());

    CColorPickDlg cancel(Rgb(255, 0, 0), 10, 10, 20);
    cancel.show();
    cancel.control<QPushButton>(res::kIdCancel)->click();
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
}

TEST(ColorPickDlg, OpensAboveAFieldNearTheBottomOfTheScreen) {
    test::TestDialogHost host;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CColorPickDlg below(kNoColour, 40, 50, 20);
    below.show();
    EXPECT_EQ(below.pos(), QPoint(40, 50));

    // Ten pixels from the bottom edge leave no room for the dialog below, so it has to open
    // upwards.
    const int y = screen.bottom() - 10;
    CColorPickDlg above(kNoColour, 40, y, 20);
    above.show();
    // Its lower edge ends 25 pixels above y, which leaves the 20 given to the constructor
    // uncovered.
    EXPECT_EQ(above.pos(), QPoint(40, y - above.height() - 25));
}
