/*
 * Holds the user's choices in types_ and colours_, indexed by the dialog's side number, and in
 * back_, with kKeep standing for a value that is left alone. The constructor fills them from the
 * selection's state, and the buttons then change the entry of current_, the side last clicked, or
 * the background. ShowSide brings the buttons, swatches and preview in line with these members.
 * The paint functions read the members when they run, so a change needs no more than an update().
 * GetBorderState turns the members back into values with apply flags.
 */
#include "reports/bb_line_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "ui/colour_picker.h"
#include "ui/print_colour.h"

namespace {

// Translates between two orders of the sides: the dialog counts top, bottom, left, right, the
// document left, top, right, bottom. The bottom side, for example, is entry 1 of types_ but entry
// 3 of sideTypes.
struct SideChoice {
    int side;
    int id;
    const char* text;
    int docSide;  // index in CKwbbDoc::BorderChange (left, top, right, bottom); -1 the inner lines
};
// The rows also set the order of the side buttons from top to bottom.
constexpr SideChoice kSides[] = {
    {CBbLineDlg::kTop, res::kLinesSideTop, "外框上边", 1},
    {CBbLineDlg::kBottom, res::kLinesSideBottom, "外框下边", 3},
    {CBbLineDlg::kLeft, res::kLinesSideLeft, "外框左边", 0},
    {CBbLineDlg::kRight, res::kLinesSideRight, "外框右边", 2},
    {CBbLineDlg::kGrid, res::kLinesSideGrid, "网格线", -1},
};
// The index is the line type and the button id. Index 4 is a button id alone: it is stored in
// types_ as kKeep.
constexpr const char* kTypeTexts[] = {"无  线", "细实线", "粗实线", "虚  线", "保持原状"};

// A swatch or the preview, painted by the dialog's function.
class PaintBox : public QWidget {
  public:
    // The function is kept and run at each paint, so it must read its values from the dialog then
    // instead of capturing copies of them.
    PaintBox(std::function<void(QPainter&, const QRect&)> paint, QSize size, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)) {
        setMinimumSize(size);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint_(painter, rect().adjusted(2, 2, -2, -2));
    }

  private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

// kKeep is tested before the cast, because -1 is a marker and would otherwise be painted as some
// colour.
void PaintSwatch(QPainter& painter, const QRect& rect, int colour) {
    if (colour == CBbLineDlg::kKeep) {
        painter.fillRect(rect, Qt::white);
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("保持原状"));
        return;
    }
    painter.fillRect(rect, ToQColor(static_cast<ColorRef>(colour)));
}

QPen LinePen(int type, int colour) {
    QPen pen(ToQColor(static_cast<ColorRef>(colour)));
    pen.setWidth(type == 2 ? 3 : 1);
    if (type == 3) pen.setStyle(Qt::DotLine);
    return pen;
}

// The face of the two colour buttons: a small palette of colour patches, drawn rather than shipped.
QIcon ColourButtonIcon() {
    QPixmap face(24, 16);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    const QColor patches[] = {Qt::red,  Qt::yellow,  Qt::green, Qt::cyan,
                              Qt::blue, Qt::magenta, Qt::black, Qt::white};
    for (int i = 0; i < 8; ++i) {
        // Four patches to a row, 5 by 6 pixels each: patch 6 is in column 2 of the second row, at
        // x = 1 + 2 * 5 = 11 and y = 2 + 6 = 8. The patches end at x = 21, where the arrow begins.
        const QRect patch(1 + (i % 4) * 5, 2 + (i / 4) * 6, 5, 6);
        painter.fillRect(patch, patches[i]);
        painter.setPen(Qt::gray);
        painter.drawRect(patch);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(21, 7), QPoint(24, 7), QPoint(22, 10)}));  // opens a picker below
    return QIcon(face);
}

}  // namespace

CBbLineDlg::CBbLineDlg(const CKwbbDoc::BorderChange& state, QWidget* parent)
    : CKwDlg(res::kDlgLines, parent), sides_(new QButtonGroup(this)), typeButtons_(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("表线设置"));
    for (const SideChoice& choice : kSides) {
        const bool inner = choice.docSide < 0;
        // The inner lines have no entry in the side arrays. They get index 0 just to keep -1 out
        // of the unsigned type; the conditionals below then take the inner fields and do not use
        // the index.
        const auto index = static_cast<std::size_t>(inner ? 0 : choice.docSide);
        const bool sameType = inner ? state.applyInnerType : state.applySideTypes[index];
        const bool sameColour = inner ? state.applyInnerColor : state.applySideColors[index];
        // A cleared apply flag means the selection is mixed here, and the value beside it says
        // nothing about the whole. If the cells differ in their top line type, applySideTypes[1]
        // is false and types_[kTop] becomes kKeep.
        types_[choice.side] = sameType ? (inner ? state.innerType : state.sideTypes[index]) : kKeep;
        colours_[choice.side] = sameColour ? (inner ? state.innerColor : state.sideColors[index]) : kKeep;
    }
    back_ = state.applyBackColor ? state.backColor : kKeep;

    auto* layout = new QHBoxLayout(this);
    auto* sideBox = new QGroupBox(this);
    auto* sideLayout = new QVBoxLayout(sideBox);
    for (const SideChoice& choice : kSides) {
        auto* button = new QPushButton(QString::fromUtf8(choice.text), sideBox);
        button->setCheckable(true);
        SetControlId(button, choice.id);
        // A QButtonGroup is exclusive by default, so these checkable push buttons act like radio
        // buttons. The id is the side, which idClicked hands back below.
        sides_->addButton(button, choice.side);
        sideLayout->addWidget(button);
    }
    auto* typeBox = new QGroupBox(QStringLiteral("线型"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    for (int type = 0; type < 5; ++type) {
        auto* button = new QRadioButton(QString::fromUtf8(kTypeTexts[type]), typeBox);
        // Relies on the five type ids being consecutive, in the order of kTypeTexts.
        SetControlId(button, res::kLinesTypeNone + type);
        typeButtons_->addButton(button, type);  // 4 "保持原状"
        typeLayout->addWidget(button);
    }
    auto* colours = new QGridLayout;
    QPushButton* lineColour = AddButton(res::kLinesColour, QStringLiteral("线色(&C)"));
    QPushButton* background = AddButton(res::kLinesBackground, QStringLiteral("背景色(&B)"));
    lineColour->setIcon(ColourButtonIcon());
    background->setIcon(ColourButtonIcon());
    colourSwatch_ = new PaintBox(
        [this](QPainter& painter, const QRect& rect) { PaintSwatch(painter, rect, colours_[current_]); },
        QSize(80, 20), this);
    backSwatch_ =
        new PaintBox([this](QPainter& painter, const QRect& rect) { PaintSwatch(painter, rect, back_); },
                     QSize(80, 20), this);
    SetControlId(colourSwatch_, res::kLinesColourSwatch);
    SetControlId(backSwatch_, res::kLinesBackSwatch);
    colours->addWidget(lineColour, 0, 0);
    colours->addWidget(colourSwatch_, 0, 1);
    colours->addWidget(background, 1, 0);
    colours->addWidget(backSwatch_, 1, 1);
    preview_ = new PaintBox(
        [this](QPainter& painter, const QRect& frame) {
            painter.fillRect(frame, palette().base());
            const QRect inner = frame.adjusted(20, 10, -20, -10);
            if (back_ != kKeep) painter.fillRect(inner, ToQColor(static_cast<ColorRef>(back_)));
            const QRect lines = inner.adjusted(4, 4, -4, -4);
            const auto draw = [&](int side, QPoint from, QPoint to) {
                // Both "no line" (0) and kKeep (-1) leave the side out of the preview.
                if (types_[side] <= 0) return;
                // A line whose colour is kept still has to be drawn in something, so it gets
                // colour value 0.
                painter.setPen(LinePen(types_[side], colours_[side] == kKeep ? 0 : colours_[side]));
                painter.drawLine(from, to);
            };
            const QPoint centre = lines.center();
            // The grid lines come first, so the outer lines are painted over their ends.
            draw(kGrid, {centre.x(), lines.top()}, {centre.x(), lines.bottom()});
            draw(kGrid, {lines.left(), centre.y()}, {lines.right(), centre.y()});
            draw(kLeft, lines.topLeft(), lines.bottomLeft());
            draw(kTop, lines.topLeft(), lines.topRight());
            draw(kRight, lines.topRight(), lines.bottomRight());
            draw(kBottom, lines.bottomLeft(), lines.bottomRight());
        },
        QSize(160, 100), this);
    SetControlId(preview_, res::kLinesPreview);
    auto* middle = new QVBoxLayout;
    middle->addWidget(typeBox);
    middle->addLayout(colours);
    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 1);
    right->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    right->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    layout->addWidget(sideBox);
    layout->addLayout(middle);
    layout->addLayout(right);
    // idClicked comes from clicks and not from setChecked, so ShowSide can check buttons without
    // running these handlers again.
    connect(sides_, &QButtonGroup::idClicked, this, [this](int side) {
        current_ = side;
        ShowSide();
    });
    connect(typeButtons_, &QButtonGroup::idClicked, this, [this](int type) {
        types_[current_] = type == 4 ? kKeep : type;
        // The swatches show colours alone, so a new line type needs just the preview repainted.
        preview_->update();
    });
}

void CBbLineDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    current_ = kTop;
    // The constructor checks no button. This first call marks the top side and its line type.
    ShowSide();
}

void CBbLineDlg::ShowSide() {
    sides_->button(current_)->setChecked(true);
    // kKeep is shown by button 4. The stored type must have a button of its own, because button()
    // returns null for an unknown id.
    typeButtons_->button(types_[current_] == kKeep ? 4 : types_[current_])->setChecked(true);
    colourSwatch_->update();
    backSwatch_->update();
    preview_->update();
}

// Does not make `side` the current one: the preview shows the new colour in any case, the swatch
// just when `side` is already current.
void CBbLineDlg::SetColour(int side, int colour) {
    colours_[side] = colour;
    ShowSide();
}

void CBbLineDlg::SetBackground(int colour) {
    back_ = colour;
    ShowSide();
}

// `colour` refers to the dialog's own member, an entry of colours_ or back_, so assigning it
// stores the choice. A cancelled picker leaves it untouched, and an accepted one without a chosen
// colour sets it to kKeep. The position handed over is the field's lower left corner in screen
// coordinates.
void CBbLineDlg::PickColour(QWidget* field, int& colour) {
    const QPoint below = field->mapToGlobal(QPoint(0, field->height()));
    CColorPickDlg picker(colour == kKeep ? kNoColour : static_cast<ColorRef>(colour), below.x(), below.y(),
                         field->height(), this);
    if (picker.exec() != Accepted) return;
    colour = picker.IsColourChosen() ? static_cast<int>(picker.Colour()) : kKeep;
    ShowSide();
}

bool CBbLineDlg::OnCommand(int id) {
    if (id == res::kLinesColour) {
        PickColour(colourSwatch_, colours_[current_]);
        return true;
    }
    if (id == res::kLinesBackground) {
        PickColour(backSwatch_, back_);
        return true;
    }
    return CKwDlg::OnCommand(id);
}

// Writes a value and a flag for all sides, the inner lines and the background, so nothing earlier
// in these fields of `change` survives. A kept value goes out as 0 with its flag off, and the
// receiver must go by the flag, since 0 is also a real type and colour. With a dotted top line of
// kept colour, sideTypes[1] is 3 and flagged, while sideColors[1] is 0 and not flagged.
void CBbLineDlg::GetBorderState(CKwbbDoc::BorderChange& change) const {
    for (const SideChoice& choice : kSides) {
        const int type = types_[choice.side];
        const int colour = colours_[choice.side];
        if (choice.docSide < 0) {
            change.innerType = std::max(type, 0);
            change.applyInnerType = type != kKeep;
            change.innerColor = std::max(colour, 0);
            change.applyInnerColor = colour != kKeep;
            continue;
        }
        const auto index = static_cast<std::size_t>(choice.docSide);
        change.sideTypes[index] = std::max(type, 0);
        change.applySideTypes[index] = type != kKeep;
        change.sideColors[index] = std::max(colour, 0);
        change.applySideColors[index] = colour != kKeep;
    }
    change.backColor = std::max(back_, 0);
    change.applyBackColor = back_ != kKeep;
}
