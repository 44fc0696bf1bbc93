#pragma once
// The view of 项目、单位明细账: the account book's view with the ledger's head texts (限制1 to 限制3)
// and its period (日期).
#include <memory>

#include "books/zw_sanl_view.h"
#include "projects/ck_book_doc.h"

class CCkBookView : public CZwSanLView {
    Q_OBJECT

  public:
    explicit CCkBookView(CCkBookDoc* doc, QWidget* parent = nullptr);

    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    CCkBookDoc* m_pCkBook;  // not owned
};

// Template row 260 of the tab 复式账, for CZwDataType::SetTemplateMaker.
std::unique_ptr<CKwDocTemplate> MakeCkBookTemplate(const LedgerTemplateRow& row);
