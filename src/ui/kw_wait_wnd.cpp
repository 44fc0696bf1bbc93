#include "ui/kw_wait_wnd.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

#include "res/ui_ids.h"
#include "ui/dialog_host.h"
#include "ui/kw_dlg.h"
#include "ui/paint_now.h"
#include "ui/please_wait_picture.h"

namespace {

void centre(QWidget& window) {
    const QWidget* main = ui::dialogHost().MainWindow();
    QRect area;
    if (main && main->isVisible()) {
        area = main->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) window.move(area.center() - window.rect().center());
}

}  // namespace

CKwWaitWnd::WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CKwWaitWnd::WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

CKwWaitWnd::CKwWaitWnd() : window_(std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::FramelessWindowHint)) {
    window_->setObjectName(QStringLiteral("kwWaitWindow"));
    auto* layout = new QHBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(window_.get());
    CKwDlg::SetControlId(picture, res::kPleaseWaitPicture);
    picture->setPixmap(ui::PleaseWaitPicture());
    layout->addWidget(picture);
    window_->adjustSize();
    centre(*window_);
    ui::ShowAndPaintNow(*window_);
}

CKwWaitWnd::~CKwWaitWnd() = default;

void CKwWaitWnd::Hide() {
    window_->hide();
}
