/*
 * Runs one dialog for both finding and replacing, with the mode choosing the controls and the
 * history groups. The constructor takes the view's selection as the first find text, OnInitDialog
 * fills the boxes from the year file and settles the starting values, and DoDataExchange moves
 * them between members and controls. Validate reads only the members for the chosen values, so the
 * controls must be saved into them first; it then stores new texts and copies the choice into the
 * view.
 */
#include "forms/form_find_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/root_app.h"
#include "forms/form_find.h"
#include "forms/kw_second_view.h"
#include "res/form_edit_ids.h"

namespace {

constexpr int kMaxText = 200;

CDaoDatabase* YearDatabase() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetYearDatabase() : nullptr;
}

}  // namespace

CFormFindDlg::CFormFindDlg(CSecondView* view, int mode, QWidget* parent)
    : CKwPlaceDlg(res::kDlgFormFind, parent, res::kIconMain),
      m_pView(view),
      m_nMode(mode),
      m_pFindBox(new QComboBox(this)),
      m_pReplaceBox(new QComboBox(this)),
      m_pReplaceLabel(new QLabel(QStringLiteral("替 换 成"), this)),
      m_pWhole(new QCheckBox(QStringLiteral("全部匹配"), this)) {
    setWindowTitle(QStringLiteral("查找"));
    if (m_pView) m_strFind = m_pView->GetSelectedText();
    // In replace mode the selection seeds the replacement too; an empty selection leaves both
    // texts for the history to fill.
    if (m_nMode == 0) m_strReplace = m_strFind;
    for (QComboBox* box : {m_pFindBox, m_pReplaceBox}) {
        box->setEditable(true);
        // Typed text must not enter the list by itself: Remember takes a listed text as already
        // stored and would skip it.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    SetControlId(m_pFindBox, res::kFormFindText);
    SetControlId(m_pReplaceBox, res::kFormFindReplaceWith);
    SetControlId(m_pReplaceLabel, res::kFormFindReplaceLabel);
    SetControlId(m_pWhole, res::kFormFindWholeCell);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("查找目标"), this), 0, 0);
    layout->addWidget(m_pFindBox, 0, 1);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确认(&S)")), 0, 2);
    layout->addWidget(m_pReplaceLabel, 1, 0);
    layout->addWidget(m_pReplaceBox, 1, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消(&X)")), 1, 2);
    layout->addWidget(m_pWhole, 2, 1);
}

void CFormFindDlg::FillCombo(QComboBox* box, int group, const std::string& shown) {
    box->clear();
    for (const std::string& text : find_history::Read(YearDatabase(), group))
        box->addItem(QString::fromStdString(text));
    if (shown.empty() && box->count() > 0) box->setCurrentIndex(0);
    // The line edit exists only because the constructor made the box editable.
    box->lineEdit()->setMaxLength(kMaxText);
}

void CFormFindDlg::OnInitDialog() {
    if (m_nMode == 1) {
        FillCombo(m_pFindBox, find_history::kFind, m_strFind);
        m_pReplaceBox->hide();
        m_pReplaceLabel->hide();
    } else {
        FillCombo(m_pFindBox, find_history::kReplaceFind, m_strFind);
        FillCombo(m_pReplaceBox, find_history::kReplaceWith, m_strReplace);
        setWindowTitle(QStringLiteral("替换"));
    }
    // Only a stored 0 clears the flag; with nothing stored the answer is -1 and whole-cell
    // matching stays on.
    m_bWhole = find_history::ReadWholeCell(YearDatabase()) != 0;
    CKwPlaceDlg::OnInitDialog();
    // Without a selection the newest remembered text is used. The members must be set before the
    // last UpdateData, which would otherwise show them as empty.
    if (m_strFind.empty() && m_pFindBox->count() > 0) m_strFind = m_pFindBox->itemText(0).toStdString();
    if (m_nMode == 0 && m_strReplace.empty() && m_pReplaceBox->count() > 0)
        m_strReplace = m_pReplaceBox->itemText(0).toStdString();
    UpdateData(false);
}

void CFormFindDlg::DoDataExchange(bool save) {
    if (save) {
        m_strFind = m_pFindBox->currentText().toStdString();
        m_strReplace = m_pReplaceBox->currentText().toStdString();
        m_bWhole = m_pWhole->isChecked();
        return;
    }
    m_pFindBox->setEditText(QString::fromStdString(m_strFind));
    m_pReplaceBox->setEditText(QString::fromStdString(m_strReplace));
    m_pWhole->setChecked(m_bWhole);
}

void CFormFindDlg::Remember(QComboBox* box, int group, const std::string& text) {
    // MatchFixedString ignores case by default. A text already listed is not added again and keeps
    // its place in the order.
    if (box->findText(QString::fromStdString(text), Qt::MatchFixedString) >= 0) return;
    find_history::Add(YearDatabase(), group, text);
}

bool CFormFindDlg::Validate() {
    // An empty find text is refused before anything is stored; an empty replacement is accepted.
    if (m_strFind.empty()) return false;
    if (m_nMode == 1) {
        Remember(m_pFindBox, find_history::kFind, m_strFind);
        if (m_pView) m_pView->m_strFindText = m_strFind;
    } else {
        Remember(m_pFindBox, find_history::kReplaceFind, m_strFind);
        Remember(m_pReplaceBox, find_history::kReplaceWith, m_strReplace);
        if (m_pView) {
            m_pView->m_strReplaceFind = m_strFind;
            m_pView->m_strReplaceWith = m_strReplace;
        }
    }
    if (m_pView) m_pView->m_bWholeCell = m_bWhole;
    find_history::StoreWholeCell(YearDatabase(), m_bWhole);
    return true;
}
