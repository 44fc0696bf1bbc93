#pragma once
// The interest calculation table "利息计算表" (module 108): one row per account with its
// accumulation (balance × days) and interest over a period, computed from the ledger. Its conditions
// are the form's fifteen saved texts, asked with dialog 866; a new table covers the open year.
#include <memory>
#include <string>
#include <vector>

#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"

class CKwxmDoc3 : public CKwDoc {
  public:
    // Hidden cells after the displayed ones.
    enum Hidden { hidName = 0, hidAccumulation, hidInterest, hidCount };

    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override { ComputeRows(); }

    // Empties the rows and fills them from the interest computation; one empty row when no account
    // gives one.
    void ComputeRows();
    // The value of a generated head note; other notes keep `text`.
    std::string HeadText(const std::string& note, const std::string& text) const;
    // True when the account exists with at least one sub-account.
    bool HasSubAccounts(const std::string& code) const;

    bool MainLedger() const { return GetTabIndex() == 1; }
    std::string LedgerTable() const { return MainLedger() ? "P0" : "PX"; }

    std::string m_strAccount;
    std::string m_strAccountName;
    std::string m_strStartDate, m_strEndDate;
    int m_nDebitDirection = 1;
    int m_nEqualMonth = 1;
    int m_nRateKind = 0;
    double m_dRatePerDay = 0.3;
    int m_nAllLevels = 0;
    int m_nIncludeUnreviewed = 0;
    int m_nOwnAccount = 1;
    int m_nDropZero = 0;
};

// The template of the ledger's "利息计算表" row, for CZwDataType::SetTemplateMaker(108, ...).
std::unique_ptr<CKwDocTemplate> MakeInterestTemplate(const LedgerTemplateRow& row);
