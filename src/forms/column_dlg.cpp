/*
 * Lets the user edit one column of a form definition, or insert a new one. The constructor copies
 * the starting column, builds the controls and fixes their ranges; DoDataExchange then fills them
 * from the parsed column text. On OK, Validate reads the controls back one by one and changes the
 * definition, held by reference, only after its last check has passed. The two decimals handlers
 * keep lessRange_ and moreRange_ up to date, and Validate tests the typed numbers against them.
 */
#include "forms/column_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

#include "forms/form_properties.h"
#include "forms/kw_doc.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "res/form_edit_ids.h"
#include "ui/dialog_host.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kNameBytes = 50;
constexpr int kFormulaBytes = 180;
// Limits the GBK length of the whole column text that Validate builds, not of the formula alone. A
// name of 50 and a formula of 180 each fit their edit, yet together they exceed 200 and are
// refused.
constexpr int kSpecBytes = 200;
// Largest width a column may have unless the module's own default column sets another limit.
constexpr int kUserWidth = 60;
constexpr int kMaxDecimals = 4;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The definition is kept by reference and must outlive the dialog; the document is used only in
// here. The controls are children of the dialog, so Qt deletes them with it.
CColumnDlg::CColumnDlg(CFormDef& def, CKwDoc& doc, int start, bool isNew, QWidget* parent)
    : CKwPlaceDlg(res::kDlgColumn, parent),
      def_(def),
      start_(start),
      isNew_(isNew),
      name_(new CKwEdit(this)),
      formula_(new CKwEdit(this)),
      kind_(new QComboBox(this)),
      scale_(new QComboBox(this)),
      total_(new QComboBox(this)),
      numeric_(new QRadioButton(QStringLiteral("数值"), this)),
      text_(new QRadioButton(QStringLiteral("文字"), this)),
      left_(new QRadioButton(QStringLiteral("居左"), this)),
      mid_(new QRadioButton(QStringLiteral("居中"), this)),
      right_(new QRadioButton(QStringLiteral("居右"), this)),
      positionSpin_(new QSpinBox(this)),
      displayWidth_(new QSpinBox(this)),
      editWidth_(new QSpinBox(this)),
      less_(new QSpinBox(this)),
      more_(new QSpinBox(this)) {
    setWindowTitle(QStringLiteral("栏属性修改"));
    const int count = static_cast<int>(def.columns.size());
    // Tested before the clamp below, because a new column may start at the end: with 5 columns and
    // start 5 nothing is copied, column_ stays at its defaults and the insertion goes after the
    // last one.
    if (start_ >= 0 && start_ < count) column_ = def.columns[static_cast<std::size_t>(start_)];
    start_ = std::clamp(start_, 0, std::max(count - (isNew ? 0 : 1), 0));
    const CColumnSpec spec = column_.ParseColumnSpec();
    // A new column is never locked as fixed, even when the column it was copied from is.
    fixed_ = !isNew && spec.kind == kFixedColumn;

    // Widths of a built-in column reach no further than the module's own.
    int maxDisplay = kUserWidth;
    int maxEdit = kUserWidth;
    if (!isNew && column_.Code() != 0) {
        // The document fills a copy whose columns were cleared, so the edited definition keeps its
        // own columns while the default widths are looked up.
        CFormDef defaults = def;
        defaults.columns.clear();
        doc.DefineDefaultColumns(&defaults);
        if (start_ < static_cast<int>(defaults.columns.size())) {
            const CFormColumn& model = defaults.columns[static_cast<std::size_t>(start_)];
            maxDisplay = std::max(model.DisplayWidth(), 1);
            maxEdit = std::max(model.EditWidth(), 1);
        }
    }
    // Ranges have to stand before DoDataExchange sets the values, since QSpinBox clamps what it is
    // given: a user column stored with width 80 shows 60.
    displayWidth_->setRange(1, maxDisplay);
    editWidth_->setRange(1, maxEdit);
    less_->setRange(0, kMaxDecimals);
    more_->setRange(0, kMaxDecimals);
    // Positions count from 1. With 5 columns an existing one can go to 1-5 and a new one to 1-6;
    // the outer max keeps the range valid for an empty definition.
    positionSpin_->setRange(1, std::max(count + (isNew ? 1 : 0), 1));

    const struct {
        QWidget* widget;
        int id;
    } ids[] = {{positionSpin_, res::kIdcColPosition},
               {kind_, res::kIdcColKind},
               {name_, res::kIdcColName},
               {formula_, res::kIdcColFormula},
               {numeric_, res::kIdcColNumeric},
               {text_, res::kIdcColText},
               {left_, res::kIdcColLeft},
               {mid_, res::kIdcColMid},
               {right_, res::kIdcColRight},
               {scale_, res::kIdcColScale},
               {total_, res::kIdcColTotal},
               {less_, res::kIdcColLess},
               {displayWidth_, res::kIdcColDisplayWidth},
               {editWidth_, res::kIdcColEditWidth},
               {more_, res::kIdcColMore}};
    // Refuse finds the control to focus by these numbers, so a control that Validate can complain
    // about needs its entry here.
    for (const auto& entry : ids)
        SetControlId(entry.widget, entry.id);
    name_->SetInputMode("MDBSTRING", kNameBytes);
    formula_->SetInputMode("MDBSTRING", kFormulaBytes);

    // Separate groups keep the two choices independent: picking an alignment does not clear the
    // value type.
    auto* typeGroup = new QButtonGroup(this);
    typeGroup->addButton(numeric_);
    typeGroup->addButton(text_);
    auto* alignGroup = new QButtonGroup(this);
    for (QRadioButton* button : {left_, mid_, right_})
        alignGroup->addButton(button);

    // A fixed column gets a single kind entry, which QComboBox selects by itself, so the check for
    // a chosen kind in Validate passes although the box is locked.
    if (fixed_) {
        kind_->addItem(QString::fromUtf8(ColumnKindLabel(kFixedColumn)));
        for (QWidget* locked : std::initializer_list<QWidget*>{formula_, kind_, numeric_, text_})
            locked->setEnabled(false);
    } else {
        // These two entries stand at index kind - 1, formula (1) at 0 and computed (2) at 1;
        // DoDataExchange relies on that order.
        kind_->addItem(QString::fromUtf8(ColumnKindLabel(kFormulaColumn)));
        kind_->addItem(QString::fromUtf8(ColumnKindLabel(kComputedColumn)));
    }
    // Added in ascending order so that the index is exponent - kMinScale: a scale of -2 is entry
    // 4.
    for (int exponent = kMinScale; exponent <= kMaxScale; ++exponent)
        scale_->addItem(QString::fromUtf8(ScaleLabel(exponent)));
    // The order must follow the enum values, because the list index is used as the total mode.
    for (int mode : {kNoTotal, kVerticalTotal, kAcrossTotal})
        total_->addItem(QString::fromUtf8(TotalModeLabel(mode)));

    auto* layout = new QGridLayout(this);
    int row = 0;
    const auto addRow = [&](const char* label, QWidget* field, const char* unit = nullptr) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        layout->addWidget(field, row, 1);
        if (unit) layout->addWidget(new QLabel(QString::fromUtf8(unit), this), row, 2);
        ++row;
    };
    addRow("栏  序：", positionSpin_);
    addRow("栏类型：", kind_);
    addRow("栏名称：", name_);
    addRow("栏公式：", formula_);
    auto* types = new QWidget(this);
    auto* typesLayout = new QHBoxLayout(types);
    typesLayout->addWidget(numeric_);
    typesLayout->addWidget(text_);
    addRow("栏值类型", types);
    auto* aligns = new QWidget(this);
    auto* alignsLayout = new QHBoxLayout(aligns);
    for (QRadioButton* button : {left_, mid_, right_})
        alignsLayout->addWidget(button);
    addRow("对齐方式", aligns);
    addRow("数值放缩因子：", scale_);
    addRow("栏合计:", total_);
    addRow("显示宽度", displayWidth_, "个字符");
    addRow("编辑框宽度", editWidth_, "个字符");
    addRow("至少保留", less_, "位小数");
    addRow("最多保留", more_, "位小数");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, row, 0, 1, 3);

    // toggled fires when the button is set and when it is cleared, so this one connection covers
    // both value types.
    connect(numeric_, &QRadioButton::toggled, this, [this] { UpdateNumericControls(); });
    connect(less_, &QSpinBox::valueChanged, this, [this] { OnLessChanged(); });
    connect(more_, &QSpinBox::valueChanged, this, [this] { OnMoreChanged(); });
}

void CColumnDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    // The dialog sits in the bottom-right corner of the main window, clear of the sheet's list.
    if (const QWidget* main = ui::dialogHost().MainWindow(); main && main != this) {
        // Frame geometry includes the title bar and borders. With the main window's right edge at
        // 1919 and a dialog 400 wide, the dialog starts at 1519.
        const QRect area = main->frameGeometry();
        move(area.right() - frameGeometry().width(), area.bottom() - frameGeometry().height());
    }
}

void CColumnDlg::DoDataExchange(bool save) {
    if (save) return;  // Validate reads the controls itself, in the order of its checks
    CColumnSpec spec = column_.ParseColumnSpec();
    // A new column keeps the name, formula and scale of the column it was copied from as a
    // starting point, but begins as a numeric, right-aligned formula column.
    if (isNew_) {
        spec.type = "NUMBER";
        spec.align = "RIGHT";
        spec.kind = kFormulaColumn;
    }
    // Blocked so that filling one decimals box does not run the handlers and alter the other. Both
    // ranges therefore stay at 0-4 until the user changes a value.
    const QSignalBlocker quietLess(less_);
    const QSignalBlocker quietMore(more_);
    name_->setText(Q(spec.name));
    formula_->setText(Q(spec.formula));
    // A stored kind without an entry selects nothing (-1), which makes Validate ask for a choice
    // instead of silently taking one.
    if (!fixed_)
        kind_->setCurrentIndex(spec.kind == kFormulaColumn || spec.kind == kComputedColumn ? spec.kind - 1
                                                                                           : -1);
    scale_->setCurrentIndex(spec.scale >= kMinScale && spec.scale <= kMaxScale ? spec.scale - kMinScale : -1);
    total_->setCurrentIndex(spec.totalMode >= kNoTotal && spec.totalMode <= kAcrossTotal ? spec.totalMode
                                                                                         : -1);
    (IsNumericType(spec.type) ? numeric_ : text_)->setChecked(true);
    (spec.align == "RIGHT" ? right_ : spec.align == "MID" ? mid_ : left_)->setChecked(true);
    displayWidth_->setValue(isNew_ ? 10 : column_.DisplayWidth());
    editWidth_->setValue(isNew_ ? 10 : column_.EditWidth());
    less_->setValue(isNew_ ? 2 : column_.nLess);
    more_->setValue(isNew_ ? 2 : column_.nMore);
    positionSpin_->setValue(start_ + 1);
    // Called directly because toggled is not emitted when the state stays the same: for a text
    // column numeric_ was never checked, and the four controls would stay enabled.
    UpdateNumericControls();
}

// Disabling only greys the controls; they keep their values, and Validate still reads them for a
// text column.
void CColumnDlg::UpdateNumericControls() {
    const bool numeric = numeric_->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{less_, more_, scale_, total_})
        control->setEnabled(numeric);
}

// Raising the minimum pulls the maximum along: going from 2 to 3 with a maximum of 2 sets
// moreRange_ to 3-4 and more_ to 3, which in turn runs OnMoreChanged and sets lessRange_ to 0-3.
void CColumnDlg::OnLessChanged() {
    moreRange_ = {less_->value(), kMaxDecimals};
    if (more_->value() < less_->value()) more_->setValue(less_->value());
}

// Does not lower less_ itself: with a minimum of 3, a maximum changed to 2 gives lessRange_ 0-2,
// and Validate refuses the 3 if it is still there.
void CColumnDlg::OnMoreChanged() {
    lessRange_ = {0, more_->value()};
}

// Parses the text of the edit rather than value(), so what the user typed is judged as it stands.
// Empty or non-numeric text fails and leaves 0 in value.
bool CColumnDlg::InRange(const QSpinBox* spin, std::pair<int, int> range, int& value) const {
    bool ok = false;
    value = spin->text().trimmed().toInt(&ok);
    return ok && value >= range.first && value <= range.second && value >= spin->minimum() &&
           value <= spin->maximum();
}

// Returns false always, so that a failed check in Validate can show its message, set the focus and
// leave in one statement.
bool CColumnDlg::Refuse(const char* message, int focusId) {
    platform::prompt().message(message);
    if (QWidget* target = control(focusId)) target->setFocus();
    return false;
}

bool CColumnDlg::Validate() {
    ColumnFields fields;
    fields.name = TrimTrailing(name_->text().toStdString());
    if (fields.name.empty()) return Refuse("栏名不能为空，重输！", res::kIdcColName);
    if (const std::string refusal = CheckColumnName(fields.name); !refusal.empty())
        return Refuse(refusal.c_str(), res::kIdcColName);
    // Wide enough to leave only the spin box's own minimum and maximum in force.
    const std::pair<int, int> wide{0, 1 << 30};
    int position = 0;
    if (!InRange(positionSpin_, wide, position)) return Refuse("栏顺序号超界！", res::kIdcColPosition);
    if (!InRange(displayWidth_, wide, fields.displayWidth))
        return Refuse("显示宽度超界！", res::kIdcColDisplayWidth);
    if (!InRange(editWidth_, wide, fields.editWidth)) return Refuse("编辑宽度超界！", res::kIdcColEditWidth);
    if (!InRange(less_, lessRange_, fields.less)) return Refuse("至少保留小数位数不合适！", res::kIdcColLess);
    // The extra comparison is needed because moreRange_ is still 0-4 if the user has not touched
    // the decimals.
    if (!InRange(more_, moreRange_, fields.more) || fields.less > fields.more)
        return Refuse("最多保留小数位数不合适！", res::kIdcColMore);
    fields.kindChoice = kind_->currentIndex();
    if (fields.kindChoice < 0) return Refuse("未选择栏类型！", res::kIdcColKind);
    fields.scaleChoice = scale_->currentIndex();
    if (fields.scaleChoice < 0) return Refuse("未选择放缩因子！", res::kIdcColScale);
    fields.totalChoice = total_->currentIndex();
    fields.formula = formula_->text().toStdString();
    fields.numeric = numeric_->isChecked();
    fields.align = right_->isChecked() ? "RIGHT" : mid_->isChecked() ? "MID" : "LEFT";

    CFormColumn made = MakeColumn(column_, isNew_, fields);
    // Only the assembled text shows the real length, so this check comes after MakeColumn and
    // before the definition is touched.
    if (platform::gbkLength(made.sFormula) > kSpecBytes) return Refuse("公式长度超界！", res::kIdcColFormula);
    auto& columns = def_.columns;
    if (isNew_) {
        made.nType = 100;
        columns.insert(columns.begin() + start_, made);
    } else {
        columns[static_cast<std::size_t>(start_)] = made;
    }
    // The column is stored at its 0-based start first and moved afterwards to the 1-based
    // position: start_ 2 and position 5 put it third, then fifth.
    MoveColumn(def_, start_, position);
    position_ = position;
    return true;
}
