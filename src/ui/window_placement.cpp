#include "ui/window_placement.h"

#include <QWidget>

#include "core/window_places.h"
#include "ui/dialog_host.h"

namespace ui {

void SaveRect(CWindowPlaces& places, int dialogId, const QWidget& window) {
    const QRect client = window.geometry();
    places.SaveRect(dialogId, {client.left(), client.top(), client.left() + client.width(),
                               client.top() + client.height()});
}

int RestorePos(const CWindowPlaces& places, int dialogId, QWidget& window) {
    const auto saved = places.Find(dialogId);
    if (!saved) return 0;
    // setGeometry places the client area whether or not the window exists yet, where move() would
    // place the frame once the window has one and the client area before; a window not yet sized
    // still takes the size of its contents when it shows.
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(QPoint(saved->left, saved->top), window.size()));
    if (!sized) window.setAttribute(Qt::WA_Resized, false);
    window.update();
    return 1;
}

int Restore(const CWindowPlaces& places, int dialogId, QWidget& window, int mode, bool useParent,
            QWidget* reference) {
    if (RestorePos(places, dialogId, window) || mode == kPlaceKeep) return 1;
    if (!reference && !useParent) reference = dialogHost().MainWindow();
    if (!reference) reference = window.parentWidget();
    if (!reference) return 0;
    if (mode == kPlaceBottomRight) {
        const QRect target = reference->frameGeometry();
        const QRect frame = window.frameGeometry();
        // Inside the reference's frame by the width of a dialog's border.
        const int border = (frame.width() - window.width()) / 2;
        const int right = target.left() + target.width() - border;
        const int bottom = target.top() + target.height() - border;
        window.move(right - frame.width(), bottom - frame.height());
        window.update();
    }
    return 1;
}

}  // namespace ui
