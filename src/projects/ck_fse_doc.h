#pragma once
// The balance and amounts-incurred table of the project and unit ledger (template row 106): for an
// account kept by project or unit (OP "a") its rows are the project codes of the first or second
// project, or the units, below a chosen code, each with the opening balance, the period's debit and
// credit and the closing balance from PM (with quantities and prices when the kind keeps quantities);
// any other account gives the ledger's balance table over P0. The conditions are the base table's
// nine parameters and five more (account, two projects, unit, listed column), asked with dialog 964.
#include <memory>
#include <string>
#include <vector>

#include "books/zw_fasheng.h"
#include "ledger/account_subject.h"

class CCkFseDoc : public CZwFaShengEDoc {
  public:
    // Head notes "限制1" to "限制3".
    static constexpr int kHeadTexts = 3;

    void OnFormAttached() override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    bool FillData() override;
    int GetAccount(std::string& code, bool up) override;
    int SetAccount(const std::string& code, bool set) override;
    std::vector<std::string> TotalLine(const KwTotalsPage& page) const override;

    // Whether the account read by the last load is kept by project or unit.
    bool IsProjectAccount() const;
    // The detail ledger's arguments for a row's code: subject, first project, second project and unit
    // (full project codes; an empty text takes every code of its place).
    std::vector<std::string> DetailLedgerArgs(const std::string& rowCode) const;
    // Writes the fourteen parameters from the members.
    void StoreCkParameters();

    CZwSubt m_subject{CZwSubt::ledgerMode};  // the account; loaded with its marks by FillData
    std::string m_strProjects[2];            // kind digit followed by the code typed
    std::string m_strUnit;
    int m_nGroupColumn = 0;  // 0 first project, 1 second project, 2 unit
    std::string m_strHeadTexts[kHeadTexts];
    int m_nQuantityColumns = 0;  // the total line sums quantities and computes prices

  private:
    // The head texts and the quantity switches of the two kinds (as the table uses them).
    void MakeHeadTexts(int quantities[2]);
};

// The codes and names a project and unit balance table lists: the units beginning with `prefix`, or
// the project subjects below the full project code `prefix` (the next level, or every level), names
// indented by two blanks per listed ancestor. Answers their number.
int ListBalanceCodes(CDaoDatabase* db, int groupColumn, const std::string& prefix, bool allLevels,
                     std::vector<std::string>& codes, std::vector<std::string>& names);

// The template of row 106 of the project and unit ledger, for CZwDataType::SetTemplateMaker(106, ...).
std::unique_ptr<CKwDocTemplate> MakeCkFseTemplate(const LedgerTemplateRow& row);
