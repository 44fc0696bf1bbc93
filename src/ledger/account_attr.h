#pragma once
// Auxiliary accounting and multi-column book settings of one or several accounts at once: what the
// attribute dialog shows for the selection and how its choices are written, without a window.
#include <optional>
#include <string>
#include <vector>

#include "core/code_moves.h"
#include "core/code_record.h"
#include "core/data_access.h"

// A check box that may also show "some accounts yes, some no".
enum class CheckMark { Cleared, Ticked, Undetermined };

// The selection as the dialog shows it.
struct CZwSubtAttrState {
    int nAccounts = 0;                // of the selection still stored
    bool bSummary = false;            // one account that has sub-accounts
    bool bMultiColumnParent = false;  // the accounts are columns of a multi-column book
    bool bFzShared = false;           // every account has the same auxiliary accounting
    std::string sFz = "0";            // ... which is this
    bool bFznShared = false;          // and the same unit or currency
    std::string sFzn;
    CheckMark eMultiColumn = CheckMark::Cleared;  // DL "1"
    CheckMark eDebitColumn = CheckMark::Ticked;   // DLF not -1
    int nWidth = 0;                               // the shared DLW, 0 when they differ
};

// The dialog's choices.
struct CZwSubtAttrInput {
    bool bQuantity = false;
    bool bCurrency = false;
    std::string sUnit;
    std::string sCurrency;  // currency code
    CheckMark eMultiColumn = CheckMark::Cleared;
    CheckMark eDebitColumn = CheckMark::Ticked;
    int nWidth = 0;
};

class CZwSubtAttr {
  public:
    enum class Result { Saved, Gone, NeedUnit, NeedCurrency };

    CZwSubtAttr(int mode, CDaoDatabase* db, std::string parentCode, std::vector<std::string> codes);

    // The code changes' step the list the accounts were selected in was read at: an account a change
    // since gave another code is not the one selected, though the dialog reads it after.
    void SetListedAt(code_moves::Step step) { m_ListedAt = step; }
    // Reads the selection as the dialog shows it and keeps each account's row as read.
    CZwSubtAttrState Read();
    // Writes the choices into every selected account (a summary account never takes auxiliary
    // accounting) and logs the change. Gone when the first selected account was deleted meanwhile;
    // NeedUnit or NeedCurrency when a chosen auxiliary accounting lacks its unit or currency; Gone too
    // when another operator recoded, moved or deleted a selected account since Read. An
    // account another operator changed since Read refuses the whole save with StoreRefusal naming it,
    // before anything is written.
    Result Save(const CZwSubtAttrInput& input);

  private:
    bool MultiColumnParent() const;

    int m_nMode;
    CDaoDatabase* m_pDb;
    std::string m_strParent;
    std::vector<std::string> m_Codes;
    bool m_bRead = false;
    CZwSubtAttrState m_Shown;       // what Read gave
    CKwDataArray m_Loaded;          // the accounts' rows as Read found them
    code_moves::Step m_ReadAt = 0;  // the code changes' step Read found the accounts at
    std::optional<code_moves::Step> m_ListedAt;
};
