/*
 * Edits a report's paper size, margins, fixed rows and columns, page breaks, order, direction and
 * scale, with a small picture and totals that follow the input. The members hold lengths in tenths
 * of a millimetre, while the edits show millimetres or centimetres as m_bCentimetres says.
 * DoDataExchange fills the controls, and ReadLengths and ReadAll copy them back. The arrows and
 * the length edits go through UpdateFits, which rereads the lengths before the totals and the
 * picture are renewed. Validate looks at the members, so they must be read from the controls
 * first.
 */
#include "reports/bb_page_setup_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/fixed_text.h"
#include "core/text_basics.h"
#include "platform/prompt.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"

namespace {

constexpr const char* kCaption = "Quibra软件";
// Tested by the up arrows of the length fields against the number as shown, so it means 9999
// millimetres or 9999 centimetres depending on the unit.
constexpr double kLimit = 9999;

// The six length fields: edit, spin button and label.
struct LengthField {
    int edit;
    int spin;
    const char* label;
};
// Indexes kLengths and is what LengthOf switches on. The two paper sizes must stay first, because
// the constructor puts indexes below 2 in the paper group and the rest in the margin group.
enum { kWidth, kLength, kTop, kBottom, kLeft, kRight, kLengthCount };
constexpr std::array<LengthField, kLengthCount> kLengths = {{
    {res::kPageSetupPaperWidth, res::kPageSetupPaperWidthSpin, "宽(&W)"},
    {res::kPageSetupPaperLength, res::kPageSetupPaperLengthSpin, "长(&E)"},
    {res::kPageSetupTop, res::kPageSetupTopSpin, "上(&T)"},
    {res::kPageSetupBottom, res::kPageSetupBottomSpin, "下(&B)"},
    {res::kPageSetupLeft, res::kPageSetupLeftSpin, "左(&L)"},
    {res::kPageSetupRight, res::kPageSetupRightSpin, "右(&R)"},
}};

// The four fixed counts: edit, spin button, the texts around the edit.
struct FixedField {
    int edit;
    int spin;
    const char* before;
    const char* after;
};
// Opposite sides stand in pairs, 0 with 1 and 2 with 3. OnSpin depends on this when it finds the
// other side by flipping the lowest bit.
enum { kFixedTop, kFixedBottom, kFixedLeft, kFixedRight };
constexpr std::array<FixedField, 4> kFixed = {{
    {res::kPageSetupFixedTop, res::kPageSetupFixedTopSpin, "上边固定", "行"},
    {res::kPageSetupFixedBottom, res::kPageSetupFixedBottomSpin, "下边固定", "行"},
    {res::kPageSetupFixedLeft, res::kPageSetupFixedLeftSpin, "左边固定", "栏"},
    {res::kPageSetupFixedRight, res::kPageSetupFixedRightSpin, "右边固定", "栏"},
}};

// Gives the address of the member behind a length field, so that the same loop over kLengths can
// show the values and read them back. Any index not listed falls to the right margin.
int* LengthOf(CBbPageSetupDlg& d, int index) {
    switch (index) {
        case kWidth:
            return &d.m_nPaperWidth;
        case kLength:
            return &d.m_nPaperLength;
        case kTop:
            return &d.m_rectBound.top;
        case kBottom:
            return &d.m_rectBound.bottom;
        case kLeft:
            return &d.m_rectBound.left;
        default:
            return &d.m_rectBound.right;
    }
}

// The counterpart of LengthOf for the fixed counts, with indexes in the order of kFixed.
int* FixedOf(CBbPageSetupDlg& d, int index) {
    switch (index) {
        case kFixedTop:
            return &d.m_rectStatic.top;
        case kFixedBottom:
            return &d.m_rectStatic.bottom;
        case kFixedLeft:
            return &d.m_rectStatic.left;
        default:
            return &d.m_rectStatic.right;
    }
}

// Takes the number at the start of the text and ignores what follows; text that does not begin
// with a number counts as 0.
double ShownNumber(const QLineEdit* edit) {
    return ReadLeadingDouble(edit->text().trimmed().toStdString()).value_or(0.0);
}

// Text that is not a whole number gives -1, which the range checks in Validate then refuse as a
// fixed count.
int WholeNumber(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

// Two arrows sending their clicks to the dialog.
QWidget* SpinButtons(CBbPageSetupDlg* dialog, int id) {
    auto* box = new QWidget(dialog);
    // The id belongs to the box and not to the arrows. Both arrows pass it to OnSpin, which finds
    // the edit by it.
    CKwDlg::SetControlId(box, id);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* button = new QToolButton(box);
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // Holding an arrow down repeats clicked, so OnSpin runs once per step and must stop at the
        // limits by itself.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        // The arrows take no focus, so a click on them does not end editing in the length field
        // and set off OnLengthLeft.
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, dialog, [dialog, id, up] { dialog->OnSpin(id, up); });
        layout->addWidget(button);
    }
    return box;
}

// The page picture: the dialog draws it.
class PagePicture : public QWidget {
  public:
    explicit PagePicture(CBbPageSetupDlg* dialog) : QWidget(dialog), dialog_(dialog) {
        CKwDlg::SetControlId(this, res::kPageSetupPreview);
        setMinimumSize(150, 150);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        dialog_->DrawPreview(painter, rect());
    }

  private:
    CBbPageSetupDlg* dialog_;
};

// The page order beside its buttons: four pages numbered in print order and the path through them,
// across first for "先行后栏", down first for "先栏后行".
class OrderPicture : public QWidget {
  public:
    OrderPicture(QRadioButton* columnsFirst, QWidget* parent) : QWidget(parent), columnsFirst_(columnsFirst) {
        setObjectName(QStringLiteral("pageOrderPicture"));
        setFixedSize(71, 47);
        // Watching one button is enough, since its partner in the same group cannot change without
        // toggling it.
        QObject::connect(columnsFirst, &QRadioButton::toggled, this, [this] { update(); });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const bool down = columnsFirst_->isChecked();
        const QSize page(22, 17);
        // Turns a print position into a place in the two by two picture. Page 2 (index 1) is at
        // column 1, row 0 when going across, so at x = 8 + 34 = 42, y = 4. Going down first it is
        // at column 0, row 1, so at x = 8, y = 4 + 22 = 26.
        const auto origin = [&](int index) {
            const int column = down ? index / 2 : index % 2;
            const int row = down ? index % 2 : index / 2;
            return QPoint(8 + column * (page.width() + 12), 4 + row * (page.height() + 5));
        };
        QPolygon path;
        for (int index = 0; index < 4; ++index) {
            const QRect sheet(origin(index), page);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.setBrush(Qt::white);
            painter.drawRect(sheet);
            painter.drawText(sheet, Qt::AlignCenter, QString::number(index + 1));
            path << sheet.center();
        }
        // Drawn after the loop, because the white fill of a later sheet would cover a path drawn
        // along with them.
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(path);
    }

  private:
    QRadioButton* columnsFirst_;
};

// Two breaks next to each other leave a page of one row or column between them.
bool HasNeighbours(const std::vector<std::int32_t>& breaks) {
    // Compares each value with all the others in both directions, so the list need not be sorted:
    // {7, 3, 4} is found through 4 - 3. Equal values differ by 0 and do not count as neighbours.
    for (const std::int32_t a : breaks)
        for (const std::int32_t b : breaks)
            if (b - a == 1) return true;
    return false;
}

// `end` is not part of the range, so a fixed count of 0 gives an empty range and finds nothing.
bool AnyIn(const std::vector<std::int32_t>& breaks, int first, int end) {
    for (const std::int32_t value : breaks)
        if (value >= first && value < end) return true;
    return false;
}

}  // namespace

// Builds and connects the controls but puts no values in them, which is left to
// DoDataExchange(false). Most controls are reached later by their ids, so a control without its
// SetControlId would not be found.
CBbPageSetupDlg::CBbPageSetupDlg(QWidget* parent) : CKwDlg(res::kDlgPageSetup, parent) {
    setWindowTitle(QStringLiteral("Quibra软件--页面设置"));
    auto* layout = new QGridLayout(this);

    auto* paper = new QGroupBox(QStringLiteral("纸张大小"), this);
    auto* paperGrid = new QGridLayout(paper);
    auto* margins = new QGroupBox(QStringLiteral("页面边距"), this);
    auto* marginGrid = new QGridLayout(margins);
    for (int i = 0; i < kLengthCount; ++i) {
        const LengthField& field = kLengths[static_cast<std::size_t>(i)];
        auto* edit = new QLineEdit(this);
        SetControlId(edit, field.edit);
        edit->setMinimumWidth(64);
        auto* label = new QLabel(QString::fromUtf8(field.label), this);
        label->setBuddy(edit);
        QGridLayout* grid = i < 2 ? paperGrid : marginGrid;
        const int row = i < 2 ? i : (i - 2) / 2;
        // Each field takes three grid columns: label, edit and arrows. Top (2) and bottom (3)
        // share row 0 at columns 0 and 3, and left (4) and right (5) do the same in row 1.
        const int column = i < 2 ? 0 : (i - 2) % 2 * 3;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(SpinButtons(this, field.spin), row, column + 2);
        // editingFinished comes when the user presses Enter or leaves the field, not at each key,
        // so half-typed numbers are not checked.
        connect(edit, &QLineEdit::editingFinished, this, [this, id = field.edit] { OnLengthLeft(id); });
    }
    auto* units = new QGroupBox(QStringLiteral("纸张、页面单位"), this);
    auto* unitRow = new QHBoxLayout(units);
    for (const auto& [id, text] :
         {std::pair{res::kPageSetupMillimetres, "毫米"}, std::pair{res::kPageSetupCentimetres, "厘米"}}) {
        auto* button = new QRadioButton(QString::fromUtf8(text), units);
        SetControlId(button, id);
        unitRow->addWidget(button);
        // Uses clicked and not toggled: when DoDataExchange checks a unit button, the lengths must
        // not be converted.
        connect(button, &QRadioButton::clicked, this,
                [this, centimetres = id == res::kPageSetupCentimetres] { SwitchUnit(centimetres); });
    }
    paperGrid->addWidget(units, 2, 0, 1, 3);

    auto* fixed = new QGroupBox(QStringLiteral("固定参照行、栏"), this);
    auto* fixedGrid = new QGridLayout(fixed);
    for (std::size_t i = 0; i < kFixed.size(); ++i) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, kFixed[i].edit);
        const int row = static_cast<int>(i);
        fixedGrid->addWidget(new QLabel(QString::fromUtf8(kFixed[i].before), this), row, 0);
        fixedGrid->addWidget(edit, row, 1);
        fixedGrid->addWidget(SpinButtons(this, kFixed[i].spin), row, 2);
        fixedGrid->addWidget(new QLabel(QString::fromUtf8(kFixed[i].after), this), row, 3);
    }

    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), this);
    SetControlId(orientation, 1059);
    auto* orientationRow = new QVBoxLayout(orientation);
    auto* order = new QGroupBox(QStringLiteral("打印顺序"), this);
    SetControlId(order, 1060);
    auto* orderLine = new QHBoxLayout(order);
    auto* orderRow = new QVBoxLayout;
    orderLine->addLayout(orderRow);
    const std::pair<int, const char*> radios[] = {{res::kPageSetupPortrait, "纵向(正常)"},
                                                  {res::kPageSetupLandscape, "横向"},
                                                  {res::kPageSetupRowsFirst, "先行后栏"},
                                                  {res::kPageSetupColumnsFirst, "先栏后行"}};
    for (const auto& [id, text] : radios) {
        const bool turns = id == res::kPageSetupPortrait || id == res::kPageSetupLandscape;
        // Radio buttons exclude each other within one parent, so the two pairs need separate group
        // boxes as parents. With a common parent, choosing a direction would clear the print
        // order.
        auto* button = new QRadioButton(QString::fromUtf8(text), turns ? orientation : order);
        SetControlId(button, id);
        (turns ? orientationRow : orderRow)->addWidget(button);
    }
    // Finds the radio button by its id, so this has to come after the loop that creates it.
    orderLine->addWidget(new OrderPicture(control<QRadioButton>(res::kPageSetupColumnsFirst), order));
    // The picture is created further down, hence the test of preview_ in the handler. Toggling
    // landscape is enough to notice a change of either direction button.
    connect(control<QRadioButton>(res::kPageSetupLandscape), &QRadioButton::toggled, this, [this] {
        if (preview_) preview_->update();
    });

    auto* lists = new QHBoxLayout;
    // Holds the addresses of the two list members, so that the loop can store the new widgets in
    // them.
    const std::pair<QListWidget**, const char*> listTexts[] = {{&rowList_, "行分页(&V)"},
                                                               {&columnList_, "栏分页(&H)"}};
    for (const auto& [list, text] : listTexts) {
        auto* column = new QVBoxLayout;
        *list = new QListWidget(this);
        (*list)->setSelectionMode(QAbstractItemView::MultiSelection);
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(*list);
        column->addWidget(label);
        column->addWidget(*list);
        lists->addLayout(column);
    }
    SetControlId(rowList_, res::kPageSetupRowBreaks);
    SetControlId(columnList_, res::kPageSetupColumnBreaks);
    // The filter gives the lists their Ctrl+Up and Ctrl+Down handling, see eventFilter.
    rowList_->installEventFilter(this);
    columnList_->installEventFilter(this);

    auto* scaleRow = new QHBoxLayout;
    scaleBox_ = new QComboBox(this);
    SetControlId(scaleBox_, res::kPageSetupScale);
    auto* scaleLabel = new QLabel(QStringLiteral("打印缩放比例(&Z)"), this);
    scaleLabel->setBuddy(scaleBox_);
    scaleRow->addWidget(scaleLabel);
    scaleRow->addWidget(scaleBox_);
    // activated comes from the user's choice alone, so filling the box in DoDataExchange does not
    // read back half-filled controls. ReadAll has to come first, because UpdateTotals takes the
    // scale from m_nScale.
    connect(scaleBox_, &QComboBox::activated, this, [this] {
        ReadAll();
        UpdateTotals();
        if (preview_) preview_->update();
    });

    auto* picture = new QGroupBox(QStringLiteral("预览"), this);
    SetControlId(picture, 1044);
    auto* pictureColumn = new QVBoxLayout(picture);
    preview_ = new PagePicture(this);
    pictureColumn->addWidget(preview_);
    for (const int id : {res::kPageSetupWidthTotal, res::kPageSetupLengthTotal}) {
        auto* total = new QLabel(this);
        SetControlId(total, id);
        pictureColumn->addWidget(total);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));

    layout->addWidget(paper, 0, 0);
    layout->addWidget(margins, 1, 0);
    layout->addWidget(fixed, 2, 0);
    layout->addWidget(orientation, 0, 1);
    layout->addWidget(order, 1, 1);
    layout->addLayout(scaleRow, 2, 1);
    layout->addLayout(lists, 0, 2, 3, 1);
    layout->addWidget(picture, 0, 3, 3, 1);
    layout->addLayout(buttons, 3, 0, 1, 4);
}

QLineEdit* CBbPageSetupDlg::Edit(int id) const {
    return control<QLineEdit>(id);
}

void CBbPageSetupDlg::OnInitDialog() {
    // The sums start from 0 each time, so a dialog that is initialised again does not add the
    // table twice. They are made before the base class takes over because UpdateTotals, which
    // DoDataExchange(false) calls, needs them.
    tableHeight_ = 0;
    tableWidth_ = 0;
    for (const std::int32_t height : m_arrRowHeight)
        tableHeight_ += height;
    for (const std::int32_t width : m_arrColWidth)
        tableWidth_ += width;
    CKwDlg::OnInitDialog();
}

// A length of 2970 tenths of a millimetre is shown as 297.00 in millimetres and as 29.70 in
// centimetres.
void CBbPageSetupDlg::ShowLength(int id, double tenths) {
    Edit(id)->setText(QString::fromStdString(FixedText(tenths * (m_bCentimetres ? 0.01 : 0.1), 2)));
}

void CBbPageSetupDlg::DoDataExchange(bool save) {
    if (save) {
        ReadAll();
        return;
    }
    // The unit button is set from the same flag that ShowLength uses below, so the button and the
    // numbers agree.
    control<QRadioButton>(m_bCentimetres ? res::kPageSetupCentimetres : res::kPageSetupMillimetres)
        ->setChecked(true);
    for (int i = 0; i < kLengthCount; ++i)
        ShowLength(kLengths[static_cast<std::size_t>(i)].edit, *LengthOf(*this, i));
    for (std::size_t i = 0; i < kFixed.size(); ++i)
        Edit(kFixed[i].edit)->setText(QString::number(*FixedOf(*this, static_cast<int>(i))));
    control<QRadioButton>(m_bLandscape ? res::kPageSetupLandscape : res::kPageSetupPortrait)
        ->setChecked(true);
    control<QRadioButton>(m_bColumnsFirst ? res::kPageSetupColumnsFirst : res::kPageSetupRowsFirst)
        ->setChecked(true);
    scaleBox_->clear();
    // The entries run from 10 to 400 in steps of 5, so the index of a scale is (scale - 10) / 5:
    // 100 is entry 18.
    for (int scale = 10; scale <= 400; scale += 5)
        scaleBox_->addItem(QStringLiteral("%1％").arg(scale, 3));
    // A scale between two steps falls to the lower one, such as 102 to the entry for 100, and
    // ReadAll then reads 100. Scales outside the list go to its first or last entry.
    scaleBox_->setCurrentIndex(std::clamp((m_nScale - 10) / 5, 0, scaleBox_->count() - 1));
    rowList_->clear();
    for (int row = 0; row < m_nRows; ++row) {
        // Rows are stored from 0 and shown from 1. The list position equals the stored number,
        // which ReadAll relies on.
        rowList_->addItem(QString::number(row + 1));
        rowList_->item(row)->setSelected(std::find(m_arrRowBreaks.begin(), m_arrRowBreaks.end(), row) !=
                                         m_arrRowBreaks.end());
    }
    columnList_->clear();
    for (int column = 0; column < m_nCols; ++column) {
        columnList_->addItem(QString::fromStdString(ColumnIndexToLetters(column)));
        columnList_->item(column)->setSelected(
            std::find(m_arrColBreaks.begin(), m_arrColBreaks.end(), column) != m_arrColBreaks.end());
    }
    UpdateTotals();
}

// Overwrites all six length members from the edits. m_bCentimetres must describe the unit the
// edits show at this moment, or the values come out wrong by a factor of 10. Digits beyond a tenth
// of a millimetre are cut off, and a negative entry stays negative so that Validate can refuse it.
void CBbPageSetupDlg::ReadLengths() {
    // A shown 29.70 is 297.0 mm, not 296.9: the tiny addition keeps the decimal's own digits.
    const double factor = m_bCentimetres ? 100.0 : 10.0;
    for (int i = 0; i < kLengthCount; ++i) {
        const double value = ShownNumber(Edit(kLengths[static_cast<std::size_t>(i)].edit)) * factor;
        *LengthOf(*this, i) = static_cast<int>(value + (value >= 0 ? 1e-6 : -1e-6));
    }
}

void CBbPageSetupDlg::ReadAll() {
    ReadLengths();
    m_bLandscape = control<QRadioButton>(res::kPageSetupLandscape)->isChecked();
    m_bColumnsFirst = control<QRadioButton>(res::kPageSetupColumnsFirst)->isChecked();
    for (std::size_t i = 0; i < kFixed.size(); ++i)
        *FixedOf(*this, static_cast<int>(i)) = WholeNumber(Edit(kFixed[i].edit));
    // The breaks are rebuilt from the lists' selection, which leaves them in ascending order and
    // without duplicates.
    m_arrRowBreaks.clear();
    for (int row = 0; row < rowList_->count(); ++row)
        if (rowList_->item(row)->isSelected()) m_arrRowBreaks.push_back(row);
    m_arrColBreaks.clear();
    for (int column = 0; column < columnList_->count(); ++column)
        if (columnList_->item(column)->isSelected()) m_arrColBreaks.push_back(column);
    // Cuts the entry at the full-width percent sign that DoDataExchange wrote, and trims the
    // padding in front of numbers below 100. Both places must use the same sign.
    m_nScale = scaleBox_->currentText().section(QStringLiteral("％"), 0, 0).trimmed().toInt();
}

// Says whether the margins leave room on the paper. The strict form is for the arrows, which need
// space for one more step; the other also accepts margins that fill the paper. With width 2100 and
// margins of 1050 on both sides, widthFits_ is false when strict and true otherwise.
void CBbPageSetupDlg::UpdateFits(bool strict) {
    ReadLengths();
    const int across = m_rectBound.left + m_rectBound.right;
    const int down = m_rectBound.top + m_rectBound.bottom;
    widthFits_ = strict ? across < m_nPaperWidth : across <= m_nPaperWidth;
    lengthFits_ = strict ? down < m_nPaperLength : down <= m_nPaperLength;
}

// Adds the scaled table to the margins, in centimetres. A hundredth turns tenths of a millimetre
// into centimetres, and another hundredth allows for the scale being a percentage. A table of 1800
// at 50 % with margins of 200 and 200 gives 9 + 4 = 13.0. The members are used as they stand, so
// callers read the controls first.
void CBbPageSetupDlg::UpdateTotals() {
    const double width = tableWidth_ * m_nScale * 0.0001 + (m_rectBound.left + m_rectBound.right) * 0.01;
    const double length = tableHeight_ * m_nScale * 0.0001 + (m_rectBound.top + m_rectBound.bottom) * 0.01;
    control<QLabel>(res::kPageSetupWidthTotal)
        ->setText(QString::fromStdString("表宽+左右边距=" + FixedText(width, 1) + "(厘米)"));
    control<QLabel>(res::kPageSetupLengthTotal)
        ->setText(QString::fromStdString("表长+上下边距=" + FixedText(length, 1) + "(厘米)"));
}

void CBbPageSetupDlg::SwitchUnit(bool centimetres) {
    // A click on the unit already in force also arrives here and must not convert the numbers a
    // second time.
    if (centimetres == m_bCentimetres) return;
    const double factor = centimetres ? 0.1 : 10.0;
    // Converts the numbers in the edits and not the members, so input that has not been read yet
    // is kept: 297.00 becomes 29.70.
    for (const LengthField& field : kLengths) {
        QLineEdit* edit = Edit(field.edit);
        edit->setText(QString::fromStdString(FixedText(ShownNumber(edit) * factor, 2)));
    }
    // Set after the loop, so that the flag and the unit shown in the edits change together for
    // ReadLengths.
    m_bCentimetres = centimetres;
}

// Makes one step for the arrow box `spinId`, and returns false if the step is refused or the id is
// unknown. Fixed counts are tried first and return from inside the loop, because neither the
// totals nor the picture depends on them.
bool CBbPageSetupDlg::OnSpin(int spinId, bool up) {
    for (std::size_t i = 0; i < kFixed.size(); ++i) {
        if (kFixed[i].spin != spinId) continue;
        QLineEdit* edit = Edit(kFixed[i].edit);
        const int value = WholeNumber(edit);
        const bool rows = static_cast<int>(i) == kFixedTop || static_cast<int>(i) == kFixedBottom;
        const int opposite = WholeNumber(Edit(kFixed[i ^ 1].edit));
        // The two opposite counts may not exceed the table together. With 10 rows and 2 fixed at
        // the bottom, the top count can go up to 8.
        const int limit = (rows ? m_nRows : m_nCols) - opposite;
        if (up ? value >= limit : value < 1) {
            QApplication::beep();
            return false;
        }
        edit->setText(QString::number(value + (up ? 1 : -1)));
        return true;
    }
    int index = -1;
    for (int i = 0; i < kLengthCount; ++i)
        if (kLengths[static_cast<std::size_t>(i)].spin == spinId) index = i;
    if (index < 0) return false;
    // Also reads the lengths, so the test is made on the numbers now in the edits.
    UpdateFits(true);
    QLineEdit* edit = Edit(kLengths[static_cast<std::size_t>(index)].edit);
    const double value = ShownNumber(edit);
    const bool paper = index == kWidth || index == kLength;
    const bool fits = index == kWidth || index == kLeft || index == kRight ? widthFits_ : lengthFits_;
    // A step is held back by the room left just when it uses room up: making the paper smaller or
    // a margin larger. The opposite steps are bound by kLimit or 0 alone, so margins that are too
    // large can still be brought back with the arrows.
    const bool refused =
        paper ? (up ? value >= kLimit : value <= 0 || !fits) : (up ? value >= kLimit || !fits : value <= 0);
    if (refused) {
        QApplication::beep();
        return false;
    }
    // The step is 0.1 of the unit shown, which is a tenth of a millimetre or a whole millimetre.
    edit->setText(QString::fromStdString(FixedText(value + (up ? 0.1 : -0.1), 2)));
    // setText does not emit editingFinished, so the lengths have to be read and the display
    // renewed here.
    ReadLengths();
    UpdateTotals();
    preview_->update();
    return true;
}

// If the margins no longer fit, it beeps and leaves the totals as they were. The typed text stays,
// and the members have already taken it over in UpdateFits; Validate applies the same limit when
// the dialog closes.
void CBbPageSetupDlg::OnLengthLeft(int editId) {
    UpdateFits(false);
    const bool across = editId == res::kPageSetupPaperWidth || editId == res::kPageSetupLeft ||
                        editId == res::kPageSetupRight;
    if (!(across ? widthFits_ : lengthFits_)) {
        QApplication::beep();
        return;
    }
    UpdateTotals();
    preview_->update();
}

void CBbPageSetupDlg::DrawPreview(QPainter& painter, const QRect& frame) {
    if (m_nPaperWidth == 0 || m_nPaperLength == 0) return;
    // Painting writes the six length members too, so a repaint takes over numbers that are still
    // being typed.
    ReadLengths();
    // Asks the button and not m_bLandscape, which does not change until ReadAll runs.
    const bool landscape = control<QRadioButton>(res::kPageSetupLandscape)->isChecked();
    // The picture shows the page as it lies: a turned page is wider than long.
    const double width = (landscape ? m_nPaperLength : m_nPaperWidth) * 0.7;
    const double length = (landscape ? m_nPaperWidth : m_nPaperLength) * 0.7;
    painter.fillRect(frame, palette().color(QPalette::Inactive, QPalette::Window));
    const QRect inner = frame.adjusted(4, 4, -4, -4);
    // Fits the longer side to the inner width. The factor 0.7 is in both sizes and all four
    // margins and cancels out here, so it may not be changed in one place alone. With paper of
    // 2100 by 2970 and an inner width of 142 pixels, the page is 142 * 2100 / 2970 = 100 pixels
    // wide.
    const double scale = inner.width() / std::max(width, length);
    const int w = static_cast<int>(width * scale);
    const int h = static_cast<int>(length * scale);
    const QRect page(inner.center().x() - w / 2, inner.center().y() - h / 2, w, h);
    painter.setClipRect(frame);
    // The shadow comes before the page, which covers all of it but a strip of 2 pixels at the
    // right and at the bottom.
    painter.fillRect(page.translated(2, 2).adjusted(4, 4, 0, 0), Qt::black);
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(page);
    const int left = page.left() + static_cast<int>(m_rectBound.left * 0.7 * scale);
    const int right = page.right() - static_cast<int>(m_rectBound.right * 0.7 * scale);
    const int top = page.top() + static_cast<int>(m_rectBound.top * 0.7 * scale);
    const int bottom = page.bottom() - static_cast<int>(m_rectBound.bottom * 0.7 * scale);
    painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    // Lines at a distance of 10 pixels stand for the table's text, whatever the real rows are.
    for (int y = top + 10; y < bottom; y += 10)
        painter.drawLine(left, y, right, y);
}

// Makes Ctrl+Up and Ctrl+Down move the current row of a break list and toggle the row reached,
// leaving the other selected rows alone. Other events go on to the base class.
bool CBbPageSetupDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* list = qobject_cast<QListWidget*>(watched);
    if (!list || event->type() != QEvent::KeyPress) return CKwDlg::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    // An empty list is passed on as well, because clamping to 0 and count - 1 would need a valid
    // row.
    if (!arrow || !(key->modifiers() & Qt::ControlModifier) || list->count() == 0)
        return CKwDlg::eventFilter(watched, event);
    // currentRow is -1 when there is none, and both keys then lead to row 0. At either end the row
    // stays the same and its selection is still toggled.
    const int row =
        std::clamp(list->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1), 0, list->count() - 1);
    // NoUpdate moves the current row without touching the selection, so that the next line alone
    // decides it.
    list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    list->item(row)->setSelected(!list->item(row)->isSelected());
    // Reports the key as handled, or the list would move once more by its own key handling.
    return true;
}

// Returns false so that Validate can return it directly, and puts the focus on the control to
// correct.
bool CBbPageSetupDlg::Refuse(const char* message, int focusId) {
    platform::prompt().show({message, kCaption, platform::Buttons::Ok, platform::Icon::Exclamation, 0});
    if (QWidget* field = control(focusId)) field->setFocus();
    return false;
}

// The checks are all worked out first and the first failing one is reported, so the order decides
// which message the user sees. Single values come before sums, and fixed counts before the breaks
// that are compared with them. With 10 rows and 2 fixed at the bottom, rows 8 and 9, shown as 9
// and 10, cannot be breaks. Margins that fill the paper exactly pass, as they do in OnLengthLeft.
bool CBbPageSetupDlg::Validate() {
    const CBbRect& b = m_rectBound;
    const CBbRect& s = m_rectStatic;
    struct Check {
        bool passes;
        const char* message;
        int focus;
    };
    const Check checks[] = {
        {m_nPaperWidth > 0, "纸张宽度不合理！", res::kPageSetupPaperWidth},
        {m_nPaperLength > 0, "纸张长度不合理！", res::kPageSetupPaperLength},
        {b.top >= 0, "页面上边距不合理！", res::kPageSetupTop},
        {b.bottom >= 0, "页面下边距不合理！", res::kPageSetupBottom},
        {b.left >= 0, "页面左边距不合理！", res::kPageSetupLeft},
        {b.right >= 0, "页面右边距不合理！", res::kPageSetupRight},
        {m_nPaperWidth >= b.left + b.right, "纸张宽、页面左边距、右边距三个数字互相矛盾！",
         res::kPageSetupPaperWidth},
        {m_nPaperLength >= b.top + b.bottom, "纸张长、页面上边距、下边距三个数字互相矛盾！",
         res::kPageSetupPaperLength},
        {s.top >= 0 && s.top <= m_nRows, "上边固定行数不合理！", res::kPageSetupFixedTop},
        {s.bottom >= 0 && s.bottom <= m_nRows, "下边固定行数不合理！", res::kPageSetupFixedBottom},
        {s.top + s.bottom <= m_nRows, "上边固定行数、下边固定行数、总行数三个数字互相矛盾！",
         res::kPageSetupFixedTop},
        {s.left >= 0 && s.left <= m_nCols, "左边固定栏数不合理！", res::kPageSetupFixedLeft},
        {s.right >= 0 && s.right <= m_nCols, "右边固定栏数不合理！", res::kPageSetupFixedRight},
        {s.left + s.right <= m_nCols, "左边固定栏数、右边固定栏数、总栏数三个数字互相矛盾！",
         res::kPageSetupFixedLeft},
        {!HasNeighbours(m_arrRowBreaks), "行分页线不能连续！", res::kPageSetupRowBreaks},
        {!HasNeighbours(m_arrColBreaks), "栏分页线不能连续！", res::kPageSetupColumnBreaks},
        {!AnyIn(m_arrRowBreaks, 0, s.top), "上边固定参照行不能选为行分页线！", res::kPageSetupRowBreaks},
        {!AnyIn(m_arrRowBreaks, m_nRows - s.bottom, m_nRows), "下边固定参照行不能选为行分页线！",
         res::kPageSetupRowBreaks},
        {!AnyIn(m_arrColBreaks, 0, s.left), "左边固定参照栏不能选为栏分页线！", res::kPageSetupColumnBreaks},
        {!AnyIn(m_arrColBreaks, m_nCols - s.right, m_nCols), "右边固定参照栏不能选为栏分页线！",
         res::kPageSetupColumnBreaks},
    };
    for (const Check& check : checks)
        if (!check.passes) return Refuse(check.message, check.focus);
    return true;
}
