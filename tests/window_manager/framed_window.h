#pragma once
// Waiting on a window manager: windows are framed and moved in its own time, so the tests turn the
// event loop until what they look for holds, or give up after twenty seconds (a loaded machine
// answers late).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMargins>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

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
