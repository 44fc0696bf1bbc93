/*
 * Shows an audit of a report's formulas and drives it with two buttons. The walk object holds the
 * position and the result rows; a command moves it, and Refresh then rebuilds the list and the
 * buttons from its state. The run button starts the audit, continues it and, once the walk has
 * ended, confirms the dialog.
 */
#include "reports/bb_audit_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/list_ids.h"
#include "res/report_group_ids.h"
#include "ui/list_ctrl.h"

// The walk is built before the body runs because the title and the area label are read from it. It
// keeps a reference to the document, which must therefore outlive the dialog.
CBbAuditDlg::CBbAuditDlg(const CKwbbDoc& document, QWidget* parent)
    : CKwDlg(res::kDlgAudit, parent), m_pWalk(std::make_unique<CBbAuditWalk>(document)) {
    setWindowTitle(QString::fromStdString("报表审核：" + m_pWalk->DisplayName()));
    auto* layout = new QVBoxLayout(this);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(new QLabel(QStringLiteral("审核区域："), this));
    auto* area = new QLabel(QString::fromStdString(m_pWalk->AreaDescription()), this);
    SetControlId(area, res::kAuditArea);
    areaRow->addWidget(area, 1);
    m_pPause = new QCheckBox(QStringLiteral("&E.在公式错误处暂停"), this);
    SetControlId(m_pPause, res::kAuditPause);
    areaRow->addWidget(m_pPause);
    layout->addLayout(areaRow);
    m_pList = new CKwListCtrl(this);
    SetControlId(m_pList, res::kAuditList);
    layout->addWidget(m_pList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pNext = AddButton(res::kAuditNext, QStringLiteral("&N.下一个"));
    m_pRun = AddButton(res::kAuditRun, QStringLiteral("&B.开始"));
    buttons->addWidget(m_pNext);
    buttons->addWidget(m_pRun);
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons);
    SetDefaultCommand(res::kAuditRun);
}

CBbAuditDlg::~CBbAuditDlg() = default;

void CBbAuditDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    m_pPause->setChecked(false);
    m_pList->Init();
    m_pList->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    m_pList->SetColumns({50, 200, 70, 200}, {"单元格", "说明", "结果", "审核公式"});
    // The columns came after the dialog took its size: widen it to show them all.
    m_pList->updateGeometry();
    layout()->activate();
    // expandedTo only enlarges, so a dialog already big enough keeps its size. The layout is
    // activated first so that sizeHint counts the new columns.
    resize(size().expandedTo(sizeHint()));
    Refresh();
}

bool CBbAuditDlg::OnCommand(int id) {
    if (id == res::kAuditRun) {
        if (m_pWalk->Ended()) {
            OnOK();
        } else {
            // With the pause box checked, the walk stops on the failing cell and stays there; Next
            // moves on before it checks.
            m_pWalk->Run(m_pPause->isChecked());
            Refresh();
        }
        return true;
    }
    if (id == res::kAuditNext) {
        m_pWalk->Step();
        Refresh();
        return true;
    }
    return CKwDlg::OnCommand(id);
}

// Agrees only after the last cell has been passed, so an unfinished audit does not count as
// confirmed.
bool CBbAuditDlg::Validate() {
    return m_pWalk->Ended();
}

void CBbAuditDlg::Refresh() {
    m_pList->DeleteAllItems();
    for (const BbAuditRow& row : m_pWalk->Rows())
        m_pList->AddRow({row.cell, row.note, row.result, row.formula});
    // LastRow is -1 until a first row exists. A cell checked again replaces its old row, so the
    // selection may jump back up the list.
    if (m_pWalk->LastRow() >= 0) m_pList->SelectItem(m_pWalk->LastRow());
    const bool ended = m_pWalk->Ended();
    m_pNext->setEnabled(!ended);
    // The caption follows the walk's position. With no areas to audit the walk has ended from the
    // outset, so the dialog opens with 确认 and Next disabled.
    m_pRun->setText(ended                ? QStringLiteral("&S.确认")
                    : m_pWalk->AtStart() ? QStringLiteral("&B.开始")
                                         : QStringLiteral("&C.继续"));
}
