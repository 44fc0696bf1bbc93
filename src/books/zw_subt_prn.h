#pragma once
// The account directory "账户目录表" (module 109): the chart of accounts below a parent code as a
// printable form, each account with its code, its name indented by level, its level, whether it keeps
// a multi-column book, its side in its parent's multi-column book and its auxiliary kind. The view
// steps into the sub-accounts of a row and back to the parent. Nothing is written to the year file.
#include <memory>
#include <string>

#include "books/book_table_view.h"
#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"

class CZwSubtPrnDoc : public CKwDoc {
  public:
    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override;
    void DefineDefaultTopWords(CFormDef* def) override;

    // "Subt" for the documents of the ledger (template-box index 1), else "XM".
    std::string SubjectTable() const;
    // True when the account exists together with at least one sub-account.
    bool HasSubAccounts(const std::string& code) const;
    // Makes the code the parent whose accounts are listed and remembers it as the form's parameter.
    void SetParent(const std::string& code);
    const std::string& Parent() const { return m_strParent; }

  private:
    std::string m_strParent;
};

class CZwSubtPrnView : public CBookTableView {
    Q_OBJECT

  public:
    explicit CZwSubtPrnView(CZwSubtPrnDoc* doc, QWidget* parent = nullptr);

    // "前进": the sub-accounts of the current row's account.
    void Forward();
    // "后退": the parent level again, with the row of the account left current.
    void Back();
    void Refresh();

  protected:
    std::vector<MenuEntry> LeadingItems() const override;
    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    CZwSubtPrnDoc* doc_;
};

// The template of the ledger's "账户表" row, for CZwDataType::SetTemplateMaker(109, ...).
std::unique_ptr<CKwDocTemplate> MakeSubtPrnTemplate(const LedgerTemplateRow& row);
