#include "ui/window_placement.h"

#include <QWidget>
#include <QWindow>

#include "core/window_places.h"
#include "ui/dialog_host.h"

namespace ui {

namespace {

QPoint FrameOffset(const QWidget& window) {
    return window.geometry().topLeft() - window.frameGeometry().topLeft();
}

// The widget keeps its own copy of its frame, refreshed only when it moves or resizes; a window
// manager reports the frame after that, so the copy of a window that has not moved since can stay
// empty. The native window's answer is the current one.
QRect NativeFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && handle->handle() ? handle->frameGeometry() : window.frameGeometry();
}

QPoint NativeFrameOffset(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->handle()) return FrameOffset(window);
    const QMargins margins = handle->frameMargins();
    return {margins.left(), margins.top()};
}

// The stored corner is the frame's, and a dialog is placed while it opens, before the window
// manager has framed it: its own frame is not known yet, and a plain move would put the client area
// at the corner with the title bar above it, so the dialog would climb by a title bar each time it
// reopened. Until its frame is known, the frame of the window it opens over stands for its own.
QPoint UnknownFrameOffset(const QWidget& window) {
    const QWidget* below =
        window.parentWidget() ? window.parentWidget()->window() : dialogHost().MainWindow();
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    if (!below || below == &window || !below->isVisible()) return {};
    return NativeFrameOffset(*below);
}

}  // namespace

void SaveRect(CWindowPlaces& places, int dialogId, const QWidget& window) {
    const QRect frame = NativeFrame(window);
    places.SaveRect(dialogId,
                    {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
}

int RestorePos(const CWindowPlaces& places, int dialogId, QWidget& window) {
    const auto saved = places.Find(dialogId);
    if (!saved) return 0;
    const QPoint corner(saved->left, saved->top);
    window.move(FrameOffset(window).isNull() ? corner + UnknownFrameOffset(window) : corner);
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
