/*
 * Draws a percentage bar on behalf of a running loop. Two positions are kept: position_ is the one
 * the next Step will draw, drawnPosition_ the one last drawn, so a repaint from the window system
 * shows the same state again. Step passes drawnPosition_ through paintEvent to Draw, which takes
 * its geometry from ComputeProgressFrame. Create comes first, since it sets the total, then Show,
 * then Step.
 */
#include "ui/kw_progress_dlg.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

#include "platform/prompt.h"
#include "res/ui_ids.h"
#include "ui/dialog_host.h"
#include "ui/dialog_units.h"
#include "ui/kw_dlg.h"
#include "ui/paint_now.h"

// The division truncates, so 2 of 3 gives 66; total must not be 0.
std::string ProgressText(int position, int total) {
    return std::to_string(position * 100 / total) + "％";
}

// A control of 204 by 24 pixels at (0, 0) gives a bar of 200 by 20 at (2, 2); position 1 of 4 then
// puts the split at 2 + 50 = 52, and a text 14 high starts at (86, 5).
ProgressFrame ComputeProgressFrame(const QRect& barControl, int position, int total, int textHeight) {
    ProgressFrame frame;
    frame.bar = barControl.adjusted(2, 2, -2, -2);
    const QRect& r = frame.bar;
    const int w = r.width();
    frame.split = r.left() + static_cast<int>(static_cast<double>(w) * position / total);
    frame.text = ProgressText(position, total);
    const int y = std::max(r.top(), r.top() + (r.height() - textHeight) / 2);
    frame.textAt = QPoint(r.left() + w / 2 - 16, y);
    return frame;
}

CKwProgressDlg::CKwProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), bar_(new QWidget(this)) {
    CKwDlg::SetControlId(bar_, res::kProgressBar);
    // Frameless, but task bars and window lists still name it: by the program, not by its file name.
    setWindowTitle(QString::fromStdString(platform::applicationTitle()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    setFixedSize(ui::DialogUnitsToPixels(*this, 187, 20));
}

bool CKwProgressDlg::Create(int total, QWidget* parent) {
    // A total below 1 would divide by zero while drawing.
    total_ = std::max(total, 1);
    // The flags are passed on because setParent(parent) alone would reset them and make the bar a
    // child widget inside the parent.
    if (parent != parentWidget()) setParent(parent, windowFlags());
    if (const QWidget* main = ui::dialogHost().MainWindow()) {
        const QRect area = main->frameGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + area.height() - 2 * height());
    }
    return true;
}

void CKwProgressDlg::Show() {
    position_ = 1;
    ui::ShowAndPaintNow(*this);
}

// With a total of 3 the steps draw 33, 66 and 100; a further one draws 100 again.
void CKwProgressDlg::Step() {
    drawnPosition_ = position_;
    repaint();
    position_ = std::min(position_ + 1, total_);
}

std::string CKwProgressDlg::DrawnText() const {
    return drawnPosition_ > 0 ? ProgressText(drawnPosition_, total_) : std::string();
}

void CKwProgressDlg::Hide() {
    hide();
}

void CKwProgressDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = bar_->geometry();
    painter.fillRect(r, Qt::white);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (drawnPosition_ > 0) Draw(painter);
}

void CKwProgressDlg::Draw(QPainter& painter) {
    const ProgressFrame frame =
        ComputeProgressFrame(bar_->geometry(), drawnPosition_, total_, painter.fontMetrics().height());
    const QRect& r = frame.bar;
    const QRect done(QPoint(r.left(), r.top()), QPoint(frame.split - 1, r.bottom()));
    const QRect rest(QPoint(frame.split, r.top()), r.bottomRight());
    const QColor window = palette().color(QPalette::Base);
    const QColor windowText = palette().color(QPalette::Text);
    const QString text = QString::fromStdString(frame.text);
    const QRect textBox(frame.textAt,
                        QSize(r.right() - frame.textAt.x() + 1, r.bottom() - frame.textAt.y() + 1));

    // The percentage reads in inverse colours where the bar has passed.
    const struct {
        QRect part;
        QColor fill;
        QColor ink;
    } parts[] = {{done, barColour_, window}, {rest, window, windowText}};
    // The text is drawn once per part at the same place, and the clip lets through only the piece
    // over that part.
    for (const auto& part : parts) {
        // When the position equals the total, the split lies one past the right edge and the rest
        // has width 0.
        if (part.part.width() <= 0) continue;
        painter.save();
        painter.setClipRect(part.part);
        painter.fillRect(part.part, part.fill);
        painter.setPen(part.ink);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    }
}
