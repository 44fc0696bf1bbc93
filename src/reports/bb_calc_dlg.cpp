/*
 * Shows one calculation walk and lets the user drive it cell by cell or in a run. The constructor
 * builds the walk first, then the controls, and ends in Refresh, which copies the walk's state
 * into them. Stepping and running change the walk and then call Refresh, so the walk holds the
 * state and the controls mirror it. The formula text goes the other way, back into the walk
 * through DoDataExchange.
 */
#include "reports/bb_calc_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/report_ids.h"
#include "res/ui_ids.h"

namespace {

// The minimum width keeps the row's space while the label's text is empty.
QLabel* Field(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    CKwDlg::SetControlId(label, id);
    label->setMinimumWidth(260);
    return label;
}

}  // namespace

CBbCalcDlg::CBbCalcDlg(const CKwbbDoc& document, QWidget* parent)
    : CKwDlg(res::kDlgReportCalc, parent), m_pWalk(std::make_unique<CBbCalcWalk>(document)) {
    // The name leads formulas back to the report with backslashes between its parts; a caption shows "/".
    setWindowTitle(QStringLiteral("报表计算：") +
                   QString::fromStdString(m_pWalk->DisplayName()).replace(u'\\', u'/'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pCell = Field(this, res::kReportCalcCell);
    m_pFormula = new QLineEdit(this);
    SetControlId(m_pFormula, res::kReportCalcFormula);
    m_pResult = Field(this, res::kReportCalcResult);
    m_pPrompt = Field(this, res::kReportCalcPrompt);
    m_pArea = Field(this, res::kReportCalcArea);
    form->addRow(QStringLiteral("单元格："), m_pCell);
    form->addRow(QStringLiteral("公  式："), m_pFormula);
    form->addRow(QStringLiteral("结  果："), m_pResult);
    form->addRow(QStringLiteral("提  示："), m_pPrompt);
    form->addRow(QStringLiteral("区  域："), m_pArea);
    layout->addLayout(form);
    m_pPauseBox = new QCheckBox(QStringLiteral("在公式错误处暂停"), this);
    SetControlId(m_pPauseBox, res::kReportCalcPause);
    // Validate hands m_bPause to the walk. Box and member both start off, so a run passes over
    // failing cells until the user ticks it.
    connect(m_pPauseBox, &QCheckBox::toggled, this, [this](bool on) { m_bPause = on; });
    layout->addWidget(m_pPauseBox);
    auto* buttons = new QHBoxLayout;
    m_pRun = AddButton(res::kReportCalcRun, QStringLiteral("&B.开始"));
    m_pNext = AddButton(res::kReportCalcNext, QStringLiteral("下一个"));
    buttons->addWidget(m_pRun);
    buttons->addWidget(m_pNext);
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons);
    m_pRun->setDefault(true);
    Refresh();
}

CBbCalcDlg::~CBbCalcDlg() = default;

// Ended is tested before AtStart in the button caption: a sheet without rows or columns can stand
// at its first area's corner and be ended already.
void CBbCalcDlg::Refresh() {
    CBbCalcWalk& walk = *m_pWalk;
    // Once the walk has ended it stands past its last cell: no cell to name.
    m_pCell->setText(walk.Ended() ? QString() : QString::fromStdString(walk.CellName()));
    m_pFormula->setText(walk.Ended() ? QString() : QString::fromStdString(walk.Formula()));
    m_pResult->setText(QString::fromStdString(walk.Result()));
    m_pPrompt->setText(QString::fromStdString(walk.Prompt()));
    m_pArea->setText(QString::fromStdString(walk.AreaDescription()));
    m_pRun->setText(walk.Ended()     ? QStringLiteral("&S.确认")
                    : walk.AtStart() ? QStringLiteral("&B.开始")
                                     : QStringLiteral("&C.继续"));
    m_pNext->setEnabled(!walk.Ended());
    m_pFormula->setEnabled(!walk.Ended());
}

// Only saving is handled, as Refresh fills the controls. An ended walk stands past its last cell,
// so Formula() would index a cell outside the areas.
void CBbCalcDlg::DoDataExchange(bool save) {
    if (save && !m_pWalk->Ended()) m_pWalk->Formula() = m_pFormula->text().toStdString();
}

bool CBbCalcDlg::OnCommand(int id) {
    if (id == res::kReportCalcRun) {
        OnOK();
        return true;
    }
    if (id == res::kReportCalcNext) {
        // The edit belongs to the cell being left, so it is stored before Advance moves on. Load
        // then clears the old result and Evaluate judges the new cell.
        DoDataExchange(true);
        if (m_pWalk->Advance()) {
            m_pWalk->Load();
            m_pWalk->Evaluate();
        }
        Refresh();
        return true;
    }
    return CKwDlg::OnCommand(id);
}

bool CBbCalcDlg::Validate() {
    // The run ends the dialog only once the walk is over; until then it computes and stays open.
    if (m_pWalk->Ended()) return true;
    m_pWalk->Run(m_bPause);
    Refresh();
    return false;
}
