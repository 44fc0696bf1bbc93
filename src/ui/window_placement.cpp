#include "ui/window_placement.h"

#include <QWidget>

#include "core/window_places.h"
#include "ui/dialog_host.h"

namespace ui {

void SaveRect(CWindowPlaces& places, int dialogId, const QWidget& window) {
    const QRect frame = window.frameGeometry();
    places.SaveRect(dialogId,
                    {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
}

int RestorePos(const CWindowPlaces& places, int dialogId, QWidget& window) {
    const auto saved = places.Find(dialogId);
    if (!saved) return 0;
    window.move(saved->left, saved->top);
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
