/*
 * Edits one heading block of a form definition, or adds a new one. The constructor picks the
 * starting block and sets up the controls, DoDataExchange shows the block, and Validate reads the
 * controls, checks them and only then changes the definition. Refused input gives a message, moves
 * the focus and leaves the definition as it was. The four coordinates run in the order column,
 * row, column, row through the table, the spin boxes and CFormTopWord::Set, so that order has to
 * stay the same everywhere.
 */
#include "forms/top_word_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "forms/form_properties.h"
#include "forms/top_word_rules.h"
#include "platform/prompt.h"
#include "res/form_edit_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kNameBytes = 50;

struct Coordinate {
    int id;
    bool column;
    const char* outOfRange;
};
constexpr Coordinate kCoordinates[4] = {
    {res::kIdcTopCol1, true, "左上角栏坐标超界！"},
    {res::kIdcTopRow1, false, "左上角行坐标超界！"},
    {res::kIdcTopCol2, true, "右下角栏坐标超界！"},
    {res::kIdcTopRow2, false, "右下角行坐标超界！"},
};

}  // namespace

CTopWordDlg::CTopWordDlg(CFormDef& def, bool isNew, int index, QWidget* parent)
    : CKwPlaceDlg(res::kDlgTopWord, parent),
      def_(def),
      isNew_(isNew),
      index_(index),
      columns_(DisplayedColumnCount(def)),
      name_(new CKwEdit(this)) {
    setWindowTitle(QStringLiteral("修改栏名、栏头单元块坐标"));
    if (isNew_) {
        // With no free cell left the new block starts at (1,1), and the overlap check in Validate
        // decides about it.
        const auto cell = FirstFreeTopCell(def).value_or(std::pair{1, 1});
        block_.Set(cell.first, cell.second, cell.first, cell.second, "");
    } else if (index_ >= 0 && index_ < static_cast<int>(def.topWords.size())) {
        block_ = def.topWords[static_cast<std::size_t>(index_)];
    }
    SetControlId(name_, res::kIdcTopName);
    name_->SetInputMode("STRING NOT |[]'\"", kNameBytes);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("栏名称："), this), 0, 0);
    layout->addWidget(name_, 0, 1, 1, 4);
    for (int i = 0; i < 4; ++i) {
        auto* spin = new QSpinBox(this);
        coords_[i] = spin;
        SetControlId(spin, kCoordinates[i].id);
        // The upper limit is kept at 1 or more even without displayed columns or heading rows.
        // Validate compares with the real count, so a 1 is refused there when the count is 0.
        spin->setRange(1, std::max(kCoordinates[i].column ? columns_ : def.nTopNum, 1));
        if (!kCoordinates[i].column) spin->setEnabled(def.nTopNum != 1);
        // Each corner gets one grid row, its column on the left and its row on the right: i = 3
        // gives grid row 2, the spin box in grid column 3 and its unit label in 4.
        const int row = 1 + i / 2;
        if (i % 2 == 0)
            layout->addWidget(new QLabel(QString::fromUtf8(i == 0 ? "左上角：" : "右下角："), this), row, 0);
        layout->addWidget(spin, row, 1 + (i % 2) * 2);
        layout->addWidget(new QLabel(QString::fromUtf8(kCoordinates[i].column ? "栏" : "行"), this), row,
                          2 + (i % 2) * 2);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 3, 0, 1, 5);
}

void CTopWordDlg::DoDataExchange(bool save) {
    if (save) return;  // Validate reads the controls in the order of its checks
    name_->setText(QString::fromStdString(block_.sWords));
    const int values[4] = {block_.nCol1, block_.nRow1, block_.nCol2, block_.nRow2};
    // The spin box clamps to its range: with 5 displayed columns, a block reaching column 7 is
    // shown as 5.
    for (int i = 0; i < 4; ++i)
        coords_[i]->setValue(values[i]);
}

bool CTopWordDlg::Validate() {
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = coords_[i]->text().trimmed().toInt(&ok);
        const int high = kCoordinates[i].column ? columns_ : def_.nTopNum;
        if (!ok || values[i] < 1 || values[i] > high) {
            platform::prompt().message(kCoordinates[i].outOfRange);
            coords_[i]->setFocus();
            return false;
        }
    }
    CFormTopWord edited;
    edited.Set(values[0], values[1], values[2], values[3], TrimTrailing(name_->text().toStdString()));
    // Taking a block back as it was is always allowed, whatever it overlaps.
    if (!isNew_ && edited == block_) return true;
    // Has to come before the overlap test, whose loops visit no cell of a reversed block, such as
    // columns 3 to 2, and would report no overlap.
    if (edited.nCol1 > edited.nCol2 || edited.nRow1 > edited.nRow2) {
        platform::prompt().message("单元块定义不合适！");
        coords_[0]->setFocus();
        return false;
    }
    if (edited.sWords.empty()) {
        platform::prompt().message("栏名不能为空！");
        name_->setFocus();
        return false;
    }
    // An edited block is left out by its own index, since it would otherwise collide with its old
    // cells; -1 matches no index, so a new block is tested against all.
    if (TopWordOverlaps(def_, edited, isNew_ ? -1 : index_)) {
        platform::prompt().message("当前定义的单元块与已定义的重叠！");
        coords_[0]->setFocus();
        return false;
    }
    if (isNew_)
        def_.topWords.push_back(edited);
    else
        def_.topWords[static_cast<std::size_t>(index_)] = edited;
    return true;
}
