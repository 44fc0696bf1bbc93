#pragma once
// The please-wait and progress windows are shown while an operation runs on the GUI thread and does
// not return to the event loop, so they paint themselves at once instead of waiting for it.
class QWidget;

namespace ui {

// Shows the window and paints it at once. A window the platform has not exposed yet cannot be
// painted, so until it is (at most half a second) window-system and posted events are processed;
// user input is not, so no command can start in the middle of the operation.
void ShowAndPaintNow(QWidget& window);

}  // namespace ui
