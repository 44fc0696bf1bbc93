/*
 * Paints icon and name into a pixmap and makes that the splash window's picture. The constructor
 * paints with an empty name_ and shows the window; SetProgramName stores the name and paints
 * again, so ShowPicture measures the text afresh each time.
 */
#include "shell/splash_dlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "res/splash_ids.h"
#include "shell/program_icon.h"

namespace {

constexpr int kIconSize = 64;
constexpr int kMargin = 24;

}  // namespace

CSplashDlg::CSplashDlg() {
    setObjectName(QStringLiteral("dialog%1").arg(res::kDlgSplash));
    ShowPicture();
    show();
    // The start goes on without an event loop for a while: the window is drawn now.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CSplashDlg::SetProgramName(const std::string& name) {
    name_ = name;
    ShowPicture();
    // Draws at once, without waiting for an event loop.
    repaint();
}

void CSplashDlg::ShowPicture() {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    const QString text = QString::fromStdString(name_);
    const QFontMetrics metrics(font);
    const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + kMargin;
    // The text part is at least three icons wide: no name gives 24 * 2 + 64 + 192 = 304 pixels, a
    // name 300 wide gives 436, of which the text rectangle below gets exactly 300.
    const QSize size(kMargin * 2 + kIconSize + std::max(textWidth, kIconSize * 3),
                     kMargin * 2 + std::max(kIconSize, metrics.height()));
    QPixmap picture(size);
    picture.fill(palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));  // the window is bordered
    ProgramIcon().paint(&painter, QRect(kMargin, (size.height() - kIconSize) / 2, kIconSize, kIconSize));
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(kMargin * 2 + kIconSize, 0, size.width() - kMargin * 3 - kIconSize, size.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.end();
    setPixmap(picture);  // sizes the window to the picture, centred on its screen
}
