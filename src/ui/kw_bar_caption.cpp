/*
 * Lays out and paints a bar's caption in one of three modes and passes clicks on its two buttons
 * on as signals, leaving the hiding and floating to the receiver. SetMode is the centre: it shows
 * or hides the buttons, picks the float image, places the buttons and repaints. SetImages ends in
 * it too, and a resize only places the buttons again. The grip coordinates are fixed to the button
 * positions, so PlaceButtons and PaintGrips must change together.
 */
#include "ui/kw_bar_caption.h"

#include <QPainter>

#include "res/bar_ids.h"
#include "ui/kw_button.h"
#include "ui/kw_dlg.h"

namespace {

constexpr int kButtonSize = 12;

// A raised 3-D frame: highlight on the top and left, shadow on the bottom and right.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
    // QRect's right and bottom are the last pixels inside the rectangle. The light lines stop one
    // pixel short, leaving the shared corners to the shadow.
    const int right = rect.right();
    const int bottom = rect.bottom();
    painter.setPen(topLeft);
    painter.drawLine(rect.left(), rect.top(), right - 1, rect.top());
    painter.drawLine(rect.left(), rect.top(), rect.left(), bottom - 1);
    painter.setPen(bottomRight);
    painter.drawLine(right, rect.top(), right, bottom);
    painter.drawLine(rect.left(), bottom, right, bottom);
}

CKwButton* MakeButton(QWidget* parent, int id, const char* tip) {
    auto* button = new CKwButton(parent);
    CKwDlg::SetControlId(button, id);
    button->setToolTip(QString::fromUtf8(tip));
    // Replaces the button's own no-focus policy: Tab can reach it, but a click does not take the
    // focus.
    button->setFocusPolicy(Qt::TabFocus);
    button->resize(kButtonSize, kButtonSize);
    return button;
}

}  // namespace

CKwBarCaption::CKwBarCaption(QWidget* parent)
    : QWidget(parent),
      hideButton_(MakeButton(this, res::kCmdHideBar, "Hide Docked Window")),
      floatButton_(MakeButton(this, res::kCmdFloatBar, "Minimize Docked Window")) {
    connect(hideButton_, &QAbstractButton::clicked, this, &CKwBarCaption::hideRequested);
    connect(floatButton_, &QAbstractButton::clicked, this, &CKwBarCaption::floatRequested);
}

QSize CKwBarCaption::sizeHint() const {
    // Square, because the thickness is the width in one mode and the height in the others; 18
    // holds a 12 pixel button with 3 pixels above and below.
    return {kThickness, kThickness};
}

void CKwBarCaption::SetMode(Mode mode) {
    mode_ = mode;
    const bool docked = mode != Mode::Floating;
    hideButton_->setVisible(docked);
    floatButton_->setVisible(docked);
    // Index 2 is the highest used, so a shorter list leaves the float button's icon as it was.
    if (images_.size() > 2) floatButton_->SetIcon(images_[mode == Mode::Horizontal ? 2 : 1]);
    PlaceButtons();
    update();
}

void CKwBarCaption::SetImages(const QList<QIcon>& images) {
    images_ = images;
    if (!images_.isEmpty()) hideButton_->SetIcon(images_[0]);
    // Running the current mode again gives the float button its image from the new list.
    SetMode(mode_);
}

void CKwBarCaption::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceButtons();
}

void CKwBarCaption::PlaceButtons() {
    if (mode_ == Mode::Horizontal) {
        // A column at the left: the float button 14 pixels below the hide button.
        hideButton_->move(2, 3);
        floatButton_->move(2, 17);
    } else {
        // A row at the top: the float button 14 pixels left of the hide button.
        hideButton_->move(width() - 17, 3);
        floatButton_->move(width() - 31, 3);
    }
}

void CKwBarCaption::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (mode_ != Mode::Floating) {
        PaintGrips(painter);
        return;
    }
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     parentWidget() ? parentWidget()->windowTitle() : QString());
}

void CKwBarCaption::PaintGrips(QPainter& painter) {
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const int w = width();
    const int h = height();
    if (mode_ == Mode::Horizontal) {
        // Two vertical lines below the buttons.
        Draw3dRect(painter, QRect(QPoint(4, 33), QPoint(6, h - 5)), light, dark);
        Draw3dRect(painter, QRect(QPoint(8, 33), QPoint(10, h - 5)), light, dark);
    } else {
        // Two horizontal lines left of the buttons.
        Draw3dRect(painter, QRect(QPoint(4, 6), QPoint(w - 35, 8)), light, dark);
        Draw3dRect(painter, QRect(QPoint(4, 10), QPoint(w - 35, 12)), light, dark);
    }
}
