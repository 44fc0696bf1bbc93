#pragma once
// The view of the interest table: down into the sub-accounts of a row ("子目") and back ("后退"),
// the scope and record options, the account book of a row ("查账") and the name drawn in the code
// column when the name column is hidden.
#include "books/book_table_view.h"
#include "books/kwxm_doc3.h"

class CKwxmView3 : public CBookTableView {
    Q_OBJECT

  public:
    explicit CKwxmView3(CKwxmDoc3* doc, QWidget* parent = nullptr);

    void ResetLayout() override;

    void SubAccounts();
    void Back();
    void Refresh();
    // Opens the account book of the current row's account for the whole year.
    void LookUpBook();

  protected:
    std::vector<MenuEntry> LeadingItems() const override;
    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    CKwxmDoc3* doc_;
};
