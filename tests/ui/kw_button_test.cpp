/*
 * Paints the button into images and reads single pixels to check the icon, its pressed offset and
 * the frame. Mouse events are sent straight to the widget, so a press, a move out and a release
 * can be played without a real pointer, and a counter on the clicked signal shows which releases
 * count.
 */
#include "ui/kw_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

namespace {

QIcon solidIcon(int size, const QColor& colour) {
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

void sendMouse(QWidget& widget, QEvent::Type type, QPoint at) {
    // Qt lists the buttons still held after the event, so a release carries none while a press and
    // a drag carry the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// While pressed over the button the icon moves one pixel right and down and the frame sinks;
// released outside, no click.
TEST(KwButton, PressedIconMovesAndReleasingOutsideSendsNoClick) {
    CKwButton button;
    button.resize(12, 12);
    button.SetIcon(solidIcon(13, Qt::red));  // shrunk onto the 12 x 12 face
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });

    // Red in both opposite corners shows that the icon covers the whole face and no frame is drawn
    // over it.
    const QImage up = button.grab().toImage();
    EXPECT_EQ(up.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(up.pixelColor(11, 11), QColor(Qt::red));

    sendMouse(button, QEvent::MouseButtonPress, {5, 5});
    const QImage pressed = button.grab().toImage();
    EXPECT_NE(pressed.pixelColor(0, 0), QColor(Qt::red));  // the sunken frame shows
    EXPECT_EQ(pressed.pixelColor(1, 1), QColor(Qt::red));

    // Leaves the 12 x 12 button with the mouse still held, as a user does to call off a click.
    sendMouse(button, QEvent::MouseMove, {40, 40});
    sendMouse(button, QEvent::MouseButtonRelease, {40, 40});
    EXPECT_EQ(clicks, 0);

    sendMouse(button, QEvent::MouseButtonPress, {5, 5});
    sendMouse(button, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(clicks, 1);
}

TEST(KwButton, WithoutAnIconOnlyFaceAndFrameAreDrawn) {
    CKwButton button;
    button.resize(12, 12);
    button.show();
    const QImage face = button.grab().toImage();
    EXPECT_EQ(face.pixel(5, 5), button.palette().button().color().rgb());
    // The bottom right corner belongs to the raised frame and takes the palette's shadow colour.
    EXPECT_EQ(face.pixel(11, 11), button.palette().shadow().color().rgb());
}

}  // namespace
