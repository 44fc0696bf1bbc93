#pragma once
// 项目、单位明细账 (template row 260): the account book of one account kept by project or unit, its
// lines read from PM instead of P0 and restricted to a first project, a second project and a unit
// (each a code prefix, or all). It shows entries with amounts, monthly totals, entries with quantities
// (a lowest-level project of a kind kept by quantity) or one column per project or unit; the account
// book base does the layout, paging and printing.
#include <array>
#include <string>
#include <vector>

#include "books/zw_sanl_doc.h"
#include "ledger/account_subject.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"
#include "projects/ck_pm_ledger_queries.h"

class CCkBookDoc : public CZwSanLDoc {
  public:
    // The stored parameters: the base book's first seven, then this book's.
    enum CkParameter {
        ckAccount = 7,
        ckFirstProject,
        ckSecondProject,
        ckUnit,
        ckMultiColumn,
        ckDimension,
        ckHideEmpty,
        ckCount
    };
    // Column dimensions of the multi-column form.
    static constexpr int kByFirstProject = 0;
    static constexpr int kBySecondProject = 1;
    static constexpr int kByUnit = 2;

    // ---- CKwDoc.
    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultNotes(CFormDef* def) override;
    // Exactly four texts: account, first project, second project, unit (the project codes as PM holds
    // them, kind digit first; a code without it is taken below the account's kind). The months and
    // the unreviewed switch stay the stored ones. Any other list, or an account not kept by project
    // or unit, is refused and the conditions are asked.
    bool OpenWithArguments(const std::vector<std::string>& args) override;
    // Dialog 959; the choice is stored. False on cancel.
    bool QueryParameters(int mode) override;

    // ---- The book.
    void BuildPeriodCaptions() override;
    int LoadBookLines() override;

    // The selection the ledgers read: the projects with their kind digits, empty for a kind the
    // account does not keep.
    CkPmSelection Selection() const;

    CZwSubt m_subject{CZwSubt::ledgerMode};
    CCkKm m_prj[2];
    CCkDw m_dw;
    std::array<std::string, 3> m_strHead;  // 限制1 to 限制3
    int m_nDimension = kByFirstProject;
    bool m_bProjectAggregated[2] = {false, false};
    bool m_bAllUnits = false;

  private:
    // The form a variant of the current choice needs: quantities, multi-column or amounts.
    int ChooseKind(const bool lowestWithQuantity[2]) const;
    // Project place k as the account keeps it: the record of the code given (the kind digit alone
    // for none), whether it is an existing lowest-level code and whether that one counts quantities.
    void ResolveProject(int k, bool& lowest, bool& quantities);
    void BuildHeadTexts(const bool lowest[2]);
    int LoadColumnBook();
};
