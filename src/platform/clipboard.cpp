/*
 * Puts bytes on the Qt clipboard and reads them back under a format number. Writing, reading and
 * testing rely on the same mapping from number to MIME type, so a change to it must hold for all
 * of them. Whatever touches the clipboard first checks that a GUI application exists.
 */
#include "platform/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

namespace platform {
namespace {

QClipboard* systemClipboard() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    return QGuiApplication::clipboard();
}

QString mimeType(unsigned format) {
    return QString::fromStdString(clipboardMimeType(format));
}

}  // namespace

std::string clipboardMimeType(unsigned format) {
    if (format == kClipboardPlainText) return "text/plain";
    // The number is written in decimal: format 0x200 becomes application/x-drov-clipboard-512.
    return "application/x-drov-clipboard-" + std::to_string(format);
}

bool setClipboardData(unsigned format, std::string_view bytes) {
    QClipboard* clipboard = systemClipboard();
    if (clipboard == nullptr) return false;
    auto data = std::make_unique<QMimeData>();
    const QByteArray content(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (format == kClipboardPlainText) {
        // Plain text must be UTF-8, since it is decoded into a QString; other formats are stored
        // byte for byte.
        data->setText(QString::fromUtf8(content));
    } else {
        data->setData(mimeType(format), content);
    }
    clipboard->setMimeData(data.release());  // the clipboard owns it from here
    return true;
}

std::optional<std::string> clipboardData(unsigned format) {
    QClipboard* clipboard = systemClipboard();
    if (clipboard == nullptr) return std::nullopt;
    const QMimeData* data = clipboard->mimeData();
    // A missing format gives nullopt rather than an empty string, so a caller can tell the two
    // apart.
    if (data == nullptr || !data->hasFormat(mimeType(format))) return std::nullopt;
    if (format == kClipboardPlainText) return data->text().toStdString();
    return data->data(mimeType(format)).toStdString();
}

bool clipboardHasFormat(unsigned format) {
    QClipboard* clipboard = systemClipboard();
    if (clipboard == nullptr) return false;
    const QMimeData* data = clipboard->mimeData();
    return data != nullptr && data->hasFormat(mimeType(format));
}

void clearClipboard() {
    if (QClipboard* clipboard = systemClipboard()) clipboard->clear();
}

}  // namespace platform
