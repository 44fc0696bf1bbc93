#pragma once
// Waiting on a window manager: windows are framed and moved in its own time, so the tests turn the
// event loop until what they look for holds, or give up after twenty seconds (a loaded machine
// answers late).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace wmtest {

inline bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20000) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The window's frame as the window manager reports it.
inline QRect Frame(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

inline bool Framed(const QWidget& window) {
    return window.isVisible() && window.windowHandle() && !window.windowHandle()->frameMargins().isNull();
}

}  // namespace wmtest
