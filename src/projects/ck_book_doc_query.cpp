// The detail ledger's conditions: dialog 959 with months, unreviewed vouchers and the columns.
#include <QDialog>

#include "projects/ck_book_doc.h"
#include "projects/ck_open_dlg.h"
#include "projects/ck_type.h"

// The members and the stored parameters are changed only after the dialog is accepted; on cancel
// both keep the earlier choice.
bool CCkBookDoc::QueryParameters(int /*mode*/) {
    // Codes are read and completed by the lengths stored now: another operator may have changed them.
    StoredCkParams(GetDatabase());
    CCkBookCondDlg dialog(m_subject, m_prj[0], m_prj[1], m_dw, m_bIncludeUnreviewed, m_strStartMonth,
                          m_strEndMonth, GetDatabase());
    dialog.m_bMultiCol = m_bMultiColumn;
    dialog.m_bHideEmpty = m_bHideEmpty;
    dialog.m_nColMode = m_nDimension;
    if (dialog.exec() != QDialog::Accepted) return false;
    m_subject = dialog.m_subject;
    m_prj[0] = dialog.m_prj[0];
    m_prj[1] = dialog.m_prj[1];
    m_dw = dialog.m_dw;
    m_bIncludeUnreviewed = dialog.m_bUnreviewed;
    // The account is held twice, in m_subject and in the base book's m_strAccount. Both must name
    // the same one, since Selection reads the text while the project kinds come from the subject.
    m_strAccount = m_subject.GetCode();
    m_strStartMonth = dialog.m_strMonth[0];
    m_strEndMonth = dialog.m_strMonth[1];
    m_bMultiColumn = dialog.m_bMultiCol;
    m_nDimension = dialog.m_nColMode;
    m_bHideEmpty = dialog.m_bHideEmpty;

    std::vector<std::string>& parameters = FormSettings();
    // Makes room up to ckHideEmpty before the writes by index. The length must be exactly ckCount,
    // because OnFormAttached replaces a list of any other length with the defaults.
    parameters.resize(ckCount);
    parameters[parStartMonth] = m_strStartMonth;
    parameters[parEndMonth] = m_strEndMonth;
    parameters[parAccount] = m_strAccount;
    parameters[parUnreviewed] = std::to_string(m_bIncludeUnreviewed);
    // Stored a second time because OnFormAttached restores m_subject from this entry.
    parameters[ckAccount] = m_strAccount;
    parameters[ckFirstProject] = m_prj[0].GetCode();
    parameters[ckSecondProject] = m_prj[1].GetCode();
    parameters[ckUnit] = m_dw.KNO;
    parameters[ckMultiColumn] = std::to_string(m_bMultiColumn);
    parameters[ckDimension] = std::to_string(m_nDimension);
    parameters[ckHideEmpty] = std::to_string(m_bHideEmpty);
    return true;
}
