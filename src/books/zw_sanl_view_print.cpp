// Printing the books of several accounts in one go.
#include <QDialog>

#include "books/zw_sanl_view.h"
#include "core/code_record.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"
#include "res/print_ids.h"

// Borrows the open book for the run: each account found under the chosen codes is loaded into it,
// laid out and printed, then the account shown before is loaded again. The chosen months and
// record options stay in the book. Cancelling the chooser returns before any of these are
// assigned.
void CZwSanLView::PrintAccounts(bool overlay) {
    CZwSanLDoc& book = *m_pBook;
    CDaoDatabase* db = book.GetDatabase();
    if (!db) return;
    const int subjectMode = book.UsesSubjects() ? CZwSubt::ledgerMode : CZwSubt::itemMode;
    const std::string remembered = book.m_strAccount;
    CZwSubtDlg chooser(subjectMode, db, 3, book.m_strAccount, true, false, book.m_bIncludeUnreviewed != 0,
                       book.m_bSecondOption != 0, book.m_bMultiColumn != 0, book.m_bHideEmpty != 0, this);
    chooser.SetPeriod(book.m_strYear + book.m_strStartMonth + book.m_strEndMonth);
    if (chooser.exec() != QDialog::Accepted) return;
    book.m_strStartMonth = chooser.FirstMonth();
    book.m_strEndMonth = chooser.LastMonth();
    book.m_bIncludeUnreviewed = chooser.Unreviewed();
    book.m_bSecondOption = chooser.OwnBook();

    // The caller's print mode is kept so that it can be put back after the last book.
    const bool direct = IsPrintDirect();
    SetPrintMode(true);
    for (const std::string& code : chooser.SelectedCodes()) {
        CZwSubt selected(subjectMode);
        selected.SetCode(code);
        CKwDataArray accounts;
        selected.LoadAll(db, accounts, scopeSubtree);
        for (int i = 0; i < accounts.GetSize(); ++i) {
            // The account must be set before the captions and lines are built from it; a book
            // without lines is skipped, so no empty form is printed.
            book.m_strAccount = accounts[i].GetCode();
            book.BuildPeriodCaptions();
            if (book.LoadBookLines() <= 0) continue;
            ResetLayout();
            FollowDocumentRows();
            if (overlay)
                OverlayPrintBook();
            else
                PrintBook(res::kCmdPrintDirect);
        }
    }
    SetPrintMode(direct);
    book.m_strAccount = remembered;
    RefreshBook();
}
