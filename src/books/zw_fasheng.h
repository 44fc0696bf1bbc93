#pragma once
// The balance and amounts-incurred table "账户余额及发生额表" (module 106): for an account (or the
// whole chart) its sub-accounts with the opening balance, the debit and credit amounts of a period
// and the closing balance, with quantities or foreign amounts and their prices when such accounts are
// listed. The conditions are the form's nine parameters, asked with dialog 870; the columns follow
// the column mode (full table + 4 × kinds), each mode keeping its own stored layout under its own
// form number while the parameters stay under form 0. Nothing is written to the year file.
#include <memory>
#include <string>
#include <vector>

#include "books/book_queries.h"
#include "forms/form_totals.h"
#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"

class CZwFaShengEDoc : public CKwDoc {
  public:
    // Hidden cells after the displayed ones.
    enum Hidden { hidName = 0, hidOpening, hidClosing, hidOpeningQty, hidClosingQty, hidCount };

    void OnFormAttached() override;
    void InitDocument() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override;
    void DefineDefaultTopWords(CFormDef* def) override;
    // The parameters are remembered under form 0, whatever layout is shown.
    void OnCloseDocument() override;

    // Reads the balances and fills the rows; true when the column mode changed (the definition was
    // rebuilt and a view must lay itself out anew). A derived table may read other lines.
    virtual bool FillData();
    virtual void FillRows(const CKwDataArray& accounts, const BalanceSums& sums);
    // The document's account into `code`; 0 when it is empty. With `up` the account becomes its
    // parent (empty for a top-level code).
    virtual int GetAccount(std::string& code, bool up);
    // 1 when the code exists with at least one sub-account, and then, with `set`, it becomes the
    // document's account; else 0.
    virtual int SetAccount(const std::string& code, bool set);

    // The texts of the total line, one per displayed column (directions "借"/"贷" included): debit and
    // credit incurred as shown, opening and closing balances signed, each rounded to cents.
    virtual std::vector<std::string> TotalLine(const KwTotalsPage& page) const;
    // The value of a generated head note ("账户代码", "账户名称", "日期"); other notes keep `text`.
    std::string HeadText(const std::string& note, const std::string& text) const;

    std::string LedgerTable() const { return GetTabIndex() == 1 ? "P0" : "PX"; }
    int ColumnMode() const { return m_nColumnMode; }
    // Writes the nine parameters from the members.
    void StoreParameters();

    std::string m_strAccount;
    std::string m_strAccountName;
    std::string m_strStartDate, m_strEndDate;
    std::string m_strLevel = "1";  // "1" direct sub-accounts, "0" every level
    int m_nIncludeUnreviewed = 0;
    int m_nSecondFlag = 1;
    int m_nDropLevel = 0;
    int m_nDropWithout = 0;
    int m_nFullTable = 0;
    int m_nKinds = 0;

  private:
    void UseForm(int form);
    int m_nColumnMode = -1;
};

// The template of the ledger's "账簿余额及发生额表" row, for CZwDataType::SetTemplateMaker(106, ...).
std::unique_ptr<CKwDocTemplate> MakeFaShengTemplate(const LedgerTemplateRow& row);
