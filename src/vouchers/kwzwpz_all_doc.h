#pragma once
// The voucher summary table "记账凭证汇总表" (module 101): a read-only form document over the vouchers
// chosen in the voucher list, with one row per account of a level and its debit and credit sums. The
// level moves down under an account and back up; the account name rides in a hidden cell while the
// name column is hidden.
#include <string>

#include "forms/kw_doc.h"

class COutBox;

class CKwzwpzAllDoc : public CKwDoc {
  public:
    // Column codes.
    enum Code { kAccount = 2, kName = 3, kDebit = 20, kCredit = 22 };
    static constexpr int kHiddenName = 0;

    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override;

    // The rows of the chosen vouchers at the level of the prefix.
    void FillRows();
    std::string Cell(int row, int code) const;
    const std::string& Hidden(int row) const;
    // The main frame's info box, when there is one.
    COutBox* InfoBox() const { return m_pInfoBox; }

    std::string m_strPrefix;  // "" for the first level, else the account whose sub-accounts are summed
    std::string m_strKeys;    // "MM_nnnn" keys, one after another

  private:
    COutBox* m_pInfoBox = nullptr;  // the main frame's; not owned
};
