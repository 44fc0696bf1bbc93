// The book's query: the account chooser in its query use.
#include <QDialog>

#include "books/zw_sanl_doc.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"

// Opens the chooser with the book's present account, period and options. Cancelling returns false
// before anything is written, so the book and its stored settings stay as they were.
bool CZwSanLDoc::QueryParameters(int /*mode*/) {
    CZwSubtDlg chooser(UsesSubjects() ? CZwSubt::ledgerMode : CZwSubt::itemMode, GetDatabase(), 3,
                       m_strAccount, true, false, m_bIncludeUnreviewed != 0, m_bSecondOption != 0,
                       m_bMultiColumn != 0, m_bHideEmpty != 0);
    chooser.SetPeriod(m_strYear + m_strStartMonth + m_strEndMonth);
    if (chooser.exec() != QDialog::Accepted) return false;
    // The account text is preferred, and the bare code stands in when that text is empty.
    m_strAccount =
        chooser.CurrentAccountText().empty() ? chooser.CurrentCode() : chooser.CurrentAccountText();
    m_strStartMonth = chooser.FirstMonth();
    m_strEndMonth = chooser.LastMonth();
    m_bIncludeUnreviewed = chooser.Unreviewed();
    m_bSecondOption = chooser.OwnBook();
    m_bMultiColumn = chooser.MultiColumn();
    m_bHideEmpty = chooser.HideEmpty();
    std::vector<std::string>& parameters = FormSettings();
    // The list is brought to full length first, because the indexed writes below need each slot to
    // exist. The settings repeat the members as text, with flags as decimal numbers, so both must
    // change together.
    parameters.resize(parCount);
    parameters[parStartMonth] = m_strStartMonth;
    parameters[parEndMonth] = m_strEndMonth;
    parameters[parAccount] = m_strAccount;
    parameters[parUnreviewed] = std::to_string(m_bIncludeUnreviewed);
    parameters[parSecond] = std::to_string(m_bSecondOption);
    parameters[parMultiColumn] = std::to_string(m_bMultiColumn);
    parameters[parHideEmpty] = std::to_string(m_bHideEmpty);
    return true;
}
