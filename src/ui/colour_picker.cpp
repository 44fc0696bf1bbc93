/*
 * Shows a frameless popup of sixteen colour cells in two columns and closes it with the user's
 * choice. The constructor builds the controls and picks the cell framed at first; OnInitDialog
 * then places the window on the screen and lays the cells out again. Painting and the mouse
 * handlers share the rectangles in cells_ and the framed index in hot_. A left press on a cell and
 * the keep button both end with Accepted, and chosen_ tells the two apart.
 */
#include "ui/colour_picker.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "res/print_ids.h"
#include "ui/dialog_units.h"

namespace {

struct Cell {
    ColorRef colour;
    const char* label;
};

// Left column top to bottom, then the right column.
constexpr Cell kCellTable[CColorPickDlg::kCells] = {
    {Rgb(0, 0, 0), "黑色"},       {Rgb(255, 255, 255), "白色"}, {Rgb(128, 128, 128), "深灰"},
    {Rgb(192, 192, 192), "灰色"}, {Rgb(128, 0, 0), "紫色"},     {Rgb(255, 0, 0), "红色"},
    {Rgb(128, 128, 0), "深黄"},   {Rgb(255, 255, 0), "黄色"},   {Rgb(0, 128, 0), "绿色"},
    {Rgb(0, 255, 0), "鲜绿"},     {Rgb(0, 128, 128), "青色"},   {Rgb(0, 255, 255), "蓝绿"},
    {Rgb(0, 0, 128), "深蓝"},     {Rgb(0, 0, 255), "蓝色"},     {Rgb(128, 0, 128), "深红"},
    {Rgb(255, 0, 255), "粉红"},
};

// Position and size are both in dialog units, so the controls keep their proportions when the
// dialog's font changes.
void place(QWidget* widget, const QWidget& dialog, int x, int y, int width, int height) {
    const QSize origin = ui::DialogUnitsToPixels(dialog, x, y);
    widget->setGeometry(
        QRect(QPoint(origin.width(), origin.height()), ui::DialogUnitsToPixels(dialog, width, height)));
}

}  // namespace

CColorPickDlg::CColorPickDlg(ColorRef initial, int x, int y, int fieldHeight, QWidget* parent)
    : CKwDlg(res::kDlgColorPick, parent),
      frame_(new QFrame(this)),
      x_(x),
      y_(y),
      fieldHeight_(fieldHeight),
      colour_(initial) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(ui::DialogUnitsToPixels(*this, 94, 105));
    // Without tracking, Qt reports moves only while a button is held, and the frame would not
    // follow a hovering pointer.
    setMouseTracking(true);
    place(AddButton(res::kColorPickKeep, QStringLiteral("保持原状")), *this, 3, 3, 43, 14);
    place(AddButton(res::kIdCancel, QStringLiteral("取消选择")), *this, 48, 3, 43, 14);
    SetControlId(frame_, res::kColorPickFrame);
    frame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The frame covers the cells and would take their mouse events; the dialog itself must receive
    // them. The labels below are set the same way.
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(frame_, *this, 3, 20, 88, 82);
    for (int i = 0; i < kCells; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kCellTable[i].label), this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        labels_[i] = label;
        // The first match wins. An initial colour that is not in the table leaves hot_ at -1, so
        // no cell starts out framed.
        if (kCellTable[i].colour == initial && hot_ < 0) hot_ = i;
    }
    LayOutCells();
}

ColorRef CColorPickDlg::CellColour(int cell) {
    return kCellTable[cell].colour;
}

void CColorPickDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    int top = y_;
    const QScreen* screen = QGuiApplication::screenAt(QPoint(x_, y_));
    if (!screen) screen = QGuiApplication::primaryScreen();
    // y_ is the field's bottom edge. With y_ 1000, a picker 200 high, a field 24 high and a screen
    // of 1080, 1200 does not fit, so top becomes 1000 - 200 - 30 = 770 and the picker ends 6
    // pixels above the field.
    if (screen && screen->geometry().height() < y_ + height()) top = y_ - height() - fieldHeight_ * 5 / 4;
    move(x_, top);
    LayOutCells();
}

void CColorPickDlg::LayOutCells() {
    const QRect frame = frame_->geometry().adjusted(2, 4, -2, -4);
    const int c = frame.height() / 8;
    const int q = frame.width() / 4;
    // Row i fills cell i on the left and i + 8 on the right, which is the column order of
    // kCellTable; the two must change together.
    for (int i = 0; i < 8; ++i) {
        const int top = frame.top() + 2 + i * c;
        // Rectangles by their edges, right and bottom outside, each shrunk by a pixel all round.
        auto cell = [&](int left, int right) {
            return QRect(left, top, right - left, c).adjusted(1, 1, -1, -1);
        };
        cells_[i] = cell(frame.left() + 4, frame.left() + q + 3);
        cells_[i + 8] = cell(frame.left() + 2 * q + 3, frame.left() + 3 * q + 1);
        labels_[i]->setGeometry(frame.left() + q + 6, top, q - 4, c);
        labels_[i + 8]->setGeometry(frame.left() + 3 * q + 4, top, frame.right() - 3 * q - 4, c);
    }
}

int CColorPickDlg::CellAt(const QPoint& point) const {
    // The cells are shrunk, so a point in the gap between two rows belongs to neither.
    for (int i = 0; i < kCells; ++i)
        if (cells_[i].contains(point)) return i;
    return -1;
}

bool CColorPickDlg::OnCommand(int id) {
    if (id == res::kColorPickKeep) {
        // Accepted is also the result here, so a caller has to ask IsColourChosen before it uses
        // Colour.
        chosen_ = false;
        EndDialog(Accepted);
        return true;
    }
    return CKwDlg::OnCommand(id);
}

void CColorPickDlg::paintEvent(QPaintEvent* event) {
    CKwDlg::paintEvent(event);
    QPainter painter(this);
    const QColor inactiveBorder = palette().color(QPalette::Inactive, QPalette::Window).darker(120);
    for (int i = 0; i < kCells; ++i) {
        // The larger rectangle goes first and the colour covers its middle, leaving a border two
        // pixels wide.
        painter.fillRect(cells_[i].adjusted(-2, -2, 2, 2), i == hot_ ? QColor(Qt::black) : inactiveBorder);
        painter.fillRect(cells_[i], ToQColor(kCellTable[i].colour));
    }
}

void CColorPickDlg::mouseMoveEvent(QMouseEvent* event) {
    const int cell = CellAt(event->position().toPoint());
    // Moving off the cells keeps the last one framed, and moving within the framed cell causes no
    // repaint.
    if (cell >= 0 && cell != hot_) {
        hot_ = cell;
        update();
    }
    CKwDlg::mouseMoveEvent(event);
}

void CColorPickDlg::mousePressEvent(QMouseEvent* event) {
    CKwDlg::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const int cell = CellAt(event->position().toPoint());
    if (cell < 0) return;
    colour_ = kCellTable[cell].colour;
    chosen_ = true;
    EndDialog(Accepted);
}
