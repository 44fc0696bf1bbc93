/*
 * Sets one height for a range of rows and one width for a range of columns, with a box per
 * direction that leaves it as it is. The constructor builds both groups from one table;
 * OnInitDialog ticks the boxes, and FillGroup fills or empties the edits, then runs again at each
 * toggle. On OK DoDataExchange(true) turns the texts into 0-based indexes and tenths of a
 * millimetre, and Validate, which must come after it, checks the directions in use. The m_bApply
 * flags tell a caller which results count.
 */
#include "reports/bb_row_col_size_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <numeric>

#include "core/fixed_text.h"
#include "core/text_basics.h"
#include "platform/prompt.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kMostTenths = 2000;
// The sizes shown in a group that is kept as it is while the other is not.
constexpr int kDefaultHeight = 80;
constexpr int kDefaultWidth = 200;

QString Millimetres(int tenths) {
    return QString::fromStdString(FixedText(tenths * 0.1, 1));
}

// Sizes are in tenths of a millimetre, so 100 of them make a centimetre: ten rows of 80 give 800 *
// 0.01 = 8.0. The 0LL start makes the sum 64-bit.
QString Centimetres(const std::vector<std::int32_t>& sizes) {
    const long long sum = std::accumulate(sizes.begin(), sizes.end(), 0LL);
    return QString::fromStdString(FixedText(static_cast<double>(sum) * 0.01, 1) + "厘米");
}

// Tenths of a millimetre from a text in millimetres, -1 when it is no number.
int Tenths(const CKwEdit* edit) {
    const std::string text = edit->text().trimmed().toStdString();
    const std::optional<double> value = ReadLeadingDouble(text);
    if (!value || text.empty()) return -1;
    // The cast drops further digits, so 8.57 gives 85; the 1e-6 keeps a product that lands just
    // under a whole number from losing a tenth.
    return static_cast<int>(*value * 10.0 + 1e-6);
}

int Number(const CKwEdit* edit) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

// -1 marks an empty edit, which the range checks refuse.
int Column(const CKwEdit* edit) {
    const std::string letters = edit->text().trimmed().toUpper().toStdString();
    return letters.empty() ? -1 : ColumnLettersToIndex(letters);
}

}  // namespace

CBbRowColSizeDlg::CBbRowColSizeDlg(const CBbRect& area, int width, int height, bool sameWidth,
                                   bool sameHeight, std::vector<std::int32_t> heights,
                                   std::vector<std::int32_t> widths, QWidget* parent)
    : CKwDlg(res::kDlgRowColSize, parent),
      m_area(area),
      heights_(std::move(heights)),
      widths_(std::move(widths)),
      given_(area),
      givenWidth_(width),
      givenHeight_(height),
      sameWidth_(sameWidth),
      sameHeight_(sameHeight) {
    setWindowTitle(QStringLiteral("行高列宽设置"));
    auto* layout = new QVBoxLayout(this);
    const struct {
        bool rows;
        const char* count;
        const char* sum;
        const char* keep;
        const char* labels[3];
        int ids[3];
        int keepId;
    } groups[] = {
        {true,
         "%1 行",
         "行高合计:",
         "行高保持原状",
         {"开始行", "终止行", "行高(毫米)"},
         {res::kSizeStartRow, res::kSizeEndRow, res::kSizeHeight},
         res::kSizeKeepRows},
        {false,
         "%1 栏",
         "栏宽合计:",
         "栏宽保持原状",
         {"开始栏", "终止栏", "栏宽(毫米)"},
         {res::kSizeStartColumn, res::kSizeEndColumn, res::kSizeWidth},
         res::kSizeKeepColumns},
    };
    for (const auto& group : groups) {
        const std::vector<std::int32_t>& sizes = group.rows ? heights_ : widths_;
        auto* box = new QGroupBox(this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QString::fromUtf8(group.count).arg(sizes.size()), box), 0, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(group.sum) + Centimetres(sizes), box), 0, 1);
        QCheckBox* keep = new QCheckBox(QString::fromUtf8(group.keep), box);
        SetControlId(keep, group.keepId);
        grid->addWidget(keep, 0, 2);
        // Points into the member array of this direction, so the edits made below are the ones
        // FillGroup and DoDataExchange use later.
        CKwEdit** edits = group.rows ? rowEdits_ : columnEdits_;
        for (int i = 0; i < 3; ++i) {
            edits[i] = new CKwEdit(box);
            SetControlId(edits[i], group.ids[i]);
            grid->addWidget(new QLabel(QString::fromUtf8(group.labels[i]), box), 1, i);
            auto* withSpin = new QHBoxLayout;
            withSpin->setSpacing(0);
            withSpin->addWidget(edits[i]);
            withSpin->addWidget(new CBbSpin(edits[i], SpinStep(group.rows, i), box));
            // Leaving an edit whose value is out of its range only beeps.
            CKwEdit* edit = edits[i];
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
                if (!IsEditInRange(edit)) QApplication::beep();
            });
            grid->addLayout(withSpin, 2, i);
        }
        if (!group.rows) {
            for (int i = 0; i < 2; ++i)
                edits[i]->SetInputMode("STRING ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 2);
        }
        (group.rows ? keepRows_ : keepColumns_) = keep;
        // Copied for the lambda, which outlives the local `groups` table.
        const bool rows = group.rows;
        connect(keep, &QCheckBox::toggled, this, [this, rows](bool on) { FillGroup(rows, on); });
        layout->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    layout->addLayout(buttons);
}

// Index 2 is the size edit; 0 and 1 are the start and end. Rows are counted from 1 and columns
// from 0, hence the differing upper bounds: 10 rows allow 1 to 10, 10 columns allow 0 to 9, shown
// as A to J.
CBbSpin::Step CBbRowColSizeDlg::SpinStep(bool rows, int edit) const {
    if (edit == 2) return CBbSpin::Tenths(0, kMostTenths);
    if (!rows) return CBbSpin::Columns([this] { return static_cast<int>(widths_.size()) - 1; });
    return CBbSpin::Numbers([] { return 1; }, [this] { return static_cast<int>(heights_.size()); });
}

bool CBbRowColSizeDlg::IsEditInRange(const CKwEdit* edit) const {
    if (!edit->isEnabled()) return true;
    if (edit == rowEdits_[2] || edit == columnEdits_[2]) {
        const int tenths = Tenths(edit);
        return tenths >= 0 && tenths <= kMostTenths;
    }
    if (edit == rowEdits_[0] || edit == rowEdits_[1]) {
        const int row = Number(edit);
        return row >= 1 && row <= static_cast<int>(heights_.size());
    }
    // Whatever is left is taken as a column start or end, so a new edit needs its own branch
    // above.
    const int column = Column(edit);
    return column >= 0 && column < static_cast<int>(widths_.size());
}

void CBbRowColSizeDlg::FillGroup(bool rows, bool keep) {
    CKwEdit** edits = rows ? rowEdits_ : columnEdits_;
    for (int i = 0; i < 3; ++i) {
        edits[i]->setEnabled(!keep);
        edits[i]->clear();
    }
    // Taken from the constructor's flags, so toggling the other box later does not change what is
    // shown here.
    const bool otherKept = rows ? !sameWidth_ : !sameHeight_;
    if (keep) {
        // With the other direction in use, the kept one shows a default size.
        if (!otherKept) edits[2]->setText(Millimetres(rows ? kDefaultHeight : kDefaultWidth));
        return;
    }
    if (rows) {
        edits[0]->setText(QString::number(given_.top + 1));
        edits[1]->setText(QString::number(given_.bottom + 1));
        edits[2]->setText(Millimetres(givenHeight_));
    } else {
        edits[0]->setText(QString::fromStdString(ColumnIndexToLetters(given_.left)));
        edits[1]->setText(QString::fromStdString(ColumnIndexToLetters(given_.right)));
        edits[2]->setText(Millimetres(givenWidth_));
    }
}

void CBbRowColSizeDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    keepRows_->setChecked(!sameHeight_);
    keepColumns_->setChecked(!sameWidth_);
    // Called directly because toggled is emitted just when a box changes state: a box that starts
    // and stays unticked would otherwise leave its edits empty.
    FillGroup(true, !sameHeight_);
    FillGroup(false, !sameWidth_);
}

void CBbRowColSizeDlg::DoDataExchange(bool save) {
    if (!save) return;
    m_bApplyHeights = !keepRows_->isChecked();
    m_bApplyWidths = !keepColumns_->isChecked();
    // A kept group is read as well: its cleared start and end give -2 for rows, and its size may
    // be the default on show. Such results mean nothing while the matching m_bApply flag is false.
    m_area.top = Number(rowEdits_[0]) - 1;
    m_area.bottom = Number(rowEdits_[1]) - 1;
    m_nHeight = Tenths(rowEdits_[2]);
    m_area.left = Column(columnEdits_[0]);
    m_area.right = Column(columnEdits_[1]);
    m_nWidth = Tenths(columnEdits_[2]);
}

bool CBbRowColSizeDlg::Refuse(const char* text, CKwEdit* focus) {
    platform::prompt().show({text, {}, platform::Buttons::Ok, platform::Icon::None, 0});
    focus->setFocus();
    return false;
}

bool CBbRowColSizeDlg::Validate() {
    const int rows = static_cast<int>(heights_.size());
    const int columns = static_cast<int>(widths_.size());
    // The end may equal the start, and the last row is the greatest end: with 10 rows, 3 to 10 is
    // read as 2 to 9 and passes, while an end of 11 becomes 10 and is refused.
    if (m_bApplyHeights && (m_area.top < 0 || m_area.top > m_area.bottom || m_area.bottom >= rows))
        return Refuse("开始行或终止行不合理！", rowEdits_[0]);
    if (m_bApplyWidths && (m_area.left < 0 || m_area.left > m_area.right || m_area.right >= columns))
        return Refuse("开始栏或终止栏不合理！", columnEdits_[0]);
    const bool badHeight = m_bApplyHeights && (m_nHeight < 0 || m_nHeight > kMostTenths);
    const bool badWidth = m_bApplyWidths && (m_nWidth < 0 || m_nWidth > kMostTenths);
    // With both directions in use one message covers height and width, and the focus goes to the
    // height edit; the two checks below then serve a single direction.
    if (m_bApplyHeights && m_bApplyWidths && (badHeight || badWidth))
        return Refuse("行高或栏宽不合理！", rowEdits_[2]);
    if (badHeight) return Refuse("行高不合理！", rowEdits_[2]);
    if (badWidth) return Refuse("栏宽不合理！", columnEdits_[2]);
    return true;
}
