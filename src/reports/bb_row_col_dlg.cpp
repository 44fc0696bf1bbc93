/*
 * Asks where rows and columns go into or out of a sheet and how many, and accepts answers that fit
 * it. The constructor keeps the sheet's counts and builds four edits with spins;
 * DoDataExchange(false) fills them from the members and DoDataExchange(true) reads them back.
 * Validate judges the members, not the edits, so it has to run after the reading. Text that is no
 * number arrives there as a negative value, which its range checks refuse.
 */
#include "reports/bb_row_col_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/text_basics.h"
#include "platform/prompt.h"
#include "reports/bb_spin.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kMaxRows = 900;
constexpr int kMaxColumns = 60;

QHBoxLayout* WithSpin(CKwEdit* edit, CBbSpin::Step step) {
    auto* box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(edit);
    box->addWidget(new CBbSpin(edit, std::move(step), edit->parentWidget()));
    return box;
}

int Number(const CKwEdit* edit) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

CBbRowColDlg::CBbRowColDlg(int rows, int columns, int currentColumn, int currentRow, QWidget* parent)
    : CBbRowColDlg(Mode::Insert, rows, columns, currentColumn, currentRow, parent) {}

CBbRowColDlg::CBbRowColDlg(Mode mode, int rows, int columns, int currentColumn, int currentRow,
                           QWidget* parent)
    : CKwDlg(res::kDlgRowsCols, parent), mode_(mode), rows_(rows), columns_(columns) {
    setWindowTitle(QStringLiteral("行、栏操作"));
    m_nStartRow = currentRow;
    m_nStartCol = currentColumn;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The order fixes what edits_ holds: start row, row count, start column, column count. The
    // loop below relies on it, taking edits_[line * 2] as the start and edits_[line * 2 + 1] as
    // the count.
    const int ids[] = {res::kRowsColsRow, res::kRowsColsRows, res::kRowsColsColumn, res::kRowsColsColumns};
    for (int i = 0; i < 4; ++i) {
        edits_[i] = new CKwEdit(this);
        SetControlId(edits_[i], ids[i]);
    }
    edits_[2]->SetInputMode("STRING ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 2);
    const bool deleting = mode == Mode::Delete;
    const char* texts[2][3] = {{"从第", deleting ? "行处开始删除" : "行处开始增加", "行"},
                               {"从第", deleting ? "栏处开始删除" : "栏处开始增加", "栏"}};
    // The spins keep the insert limits in both modes; validation holds the delete limits.
    const CBbSpin::Step starts[] = {CBbSpin::Numbers([] { return 1; }, [this] { return rows_; }),
                                    CBbSpin::Columns([this] { return columns_ - 1; })};
    // The upper bounds are what the sheet still has room for: with 880 rows the count goes up to
    // 900 - 880 = 20.
    const CBbSpin::Step counts[] = {
        CBbSpin::Numbers([] { return 0; }, [this] { return kMaxRows - rows_; }),
        CBbSpin::Numbers([] { return 0; }, [this] { return kMaxColumns - columns_; })};
    for (int line = 0; line < 2; ++line) {
        grid->addWidget(new QLabel(QString::fromUtf8(texts[line][0]), this), line, 0);
        grid->addLayout(WithSpin(edits_[line * 2], starts[line]), line, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(texts[line][1]), this), line, 2);
        grid->addLayout(WithSpin(edits_[line * 2 + 1], counts[line]), line, 3);
        grid->addWidget(new QLabel(QString::fromUtf8(texts[line][2]), this), line, 4);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    layout->addLayout(buttons);
}

void CBbRowColDlg::DoDataExchange(bool save) {
    if (!save) {
        edits_[0]->setText(QString::number(m_nStartRow + 1));
        edits_[1]->setText(QStringLiteral("0"));
        edits_[2]->setText(QString::fromStdString(ColumnIndexToLetters(m_nStartCol)));
        edits_[3]->setText(QStringLiteral("0"));
        return;
    }
    // The edit counts rows from 1, so "1" becomes 0; text that is no number becomes -1 - 1 = -2
    // and is refused later.
    m_nStartRow = Number(edits_[0]) - 1;
    m_nRows = Number(edits_[1]);
    startColumn_ = edits_[2]->text().trimmed().toUpper().toStdString();
    // An empty start column means the first column, A.
    m_nStartCol = startColumn_.empty() ? 0 : ColumnLettersToIndex(startColumn_);
    m_nCols = Number(edits_[3]);
}

bool CBbRowColDlg::Refuse(const char* text, CKwEdit* focus) {
    platform::prompt().show({text, "Quibra软件", platform::Buttons::Ok, platform::Icon::Exclamation, 0});
    focus->setFocus();
    return false;
}

bool CBbRowColDlg::Validate() {
    // Equality passes, so a start just behind the last row is accepted: with 10 rows, "11" gives
    // 10. In Delete mode that start leaves 10 - 10 = 0 rows, so just a count of 0 passes.
    if (m_nStartRow < 0 || m_nStartRow > rows_) return Refuse("开始行不合理！", edits_[0]);
    if (m_nStartCol < 0 || m_nStartCol > columns_) return Refuse("开始栏不合理！", edits_[2]);
    if (mode_ == Mode::Delete) {
        if (m_nRows < 0 || m_nRows > rows_ - m_nStartRow) return Refuse("企图删除的行数太多！", edits_[1]);
        if (m_nCols < 0 || m_nCols > columns_ - m_nStartCol) return Refuse("企图删除的栏数太多！", edits_[3]);
        return true;
    }
    // Inserting is limited by the sheet's maximum, wherever the start lies: with 58 columns at
    // most 2 more fit.
    if (m_nRows < 0 || m_nRows > kMaxRows - rows_) return Refuse("企图增加的行数太多！", edits_[1]);
    if (m_nCols < 0 || m_nCols > kMaxColumns - columns_) return Refuse("企图增加的栏数太多！", edits_[3]);
    return true;
}
