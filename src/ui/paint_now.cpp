/*
 * Shows a window and repaints it before returning, polling for exposure in turns of up to 20 ms;
 * after 500 ms it repaints regardless.
 */
#include "ui/paint_now.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

void ShowAndPaintNow(QWidget& window) {
    window.show();
    if (QWindow* handle = window.windowHandle(); handle && !handle->isExposed()) {
        QElapsedTimer waited;
        waited.start();
        while (!handle->isExposed() && waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    window.repaint();
}

}  // namespace ui
