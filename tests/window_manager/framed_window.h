#pragma once
// Waiting on a window manager: windows are framed and moved in its own time, so the tests turn the
// event loop until what they look for holds, or give up after twenty seconds (a loaded machine
// answers late) and say what they waited for and whether a window manager still manages the screen.
// A test gives up at its first wait that fails: the rest would wait on the same frames, and every wait
// of a test together stays well inside its ctest timeout.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMargins>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>

namespace wmtest {

inline constexpr int kWaitMs = 20000;

// Whether a window manager manages the screen now: the root names its check window (the one
// scripts/with_window_manager.sh waits for before a test starts).
inline bool WindowManagerRunning() {
    QProcess xprop;
    xprop.start("xprop", {"-root", "-notype", "_NET_SUPPORTING_WM_CHECK"});
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
}

// Turns the event loop until `done` holds, for at most kWaitMs in all (the time `done` itself takes
// counted); the failure names `what`.
inline testing::AssertionResult RunUntil(const std::function<bool()>& done, const std::string& what) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kWaitMs)
            return testing::AssertionFailure()
                   << "gave up after " << clock.elapsed() / 1000 << " s waiting for " << what << " ("
                   << (WindowManagerRunning() ? "a window manager manages the screen"
                                              : "no window manager manages the screen")
                   << ")";
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return testing::AssertionSuccess();
}

// Turns the event loop for `ms` milliseconds.
inline void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window's frame as the window manager reports it.
inline QRect Frame(const QWidget& window) {
    return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

inline bool Framed(const QWidget& window) {
    return window.isVisible() && window.windowHandle() && !window.windowHandle()->frameMargins().isNull();
}

// The frame the window manager has declared on the window (_NET_FRAME_EXTENTS: left, right, top,
// bottom), or nothing while it has not.
inline std::optional<QMargins> DeclaredFrame(const QWidget& window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), "-notype", "_NET_FRAME_EXTENTS"});
    if (!xprop.waitForFinished(5000)) return std::nullopt;
    const QString line = QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
    const QStringList values = line.mid(line.indexOf('=') + 1).split(',', Qt::SkipEmptyParts);
    if (!line.contains('=') || values.size() != 4) return std::nullopt;
    int extent[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool number = false;
        extent[i] = values[i].trimmed().toInt(&number);
        if (!number) return std::nullopt;
    }
    return QMargins(extent[0], extent[2], extent[1], extent[3]);
}

// The window manager's last word on the frame: the toolkit's frame is the one it declared.
inline bool FrameSettled(const QWidget& window) {
    if (!Framed(window)) return false;
    const std::optional<QMargins> declared = DeclaredFrame(window);
    return declared && window.windowHandle()->frameMargins() == *declared;
}

}  // namespace wmtest
