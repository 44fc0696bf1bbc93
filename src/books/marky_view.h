#pragma once
// The view of the ledger record search: the caption in the head note "条件", account names in the
// account-code column while the name column is hidden, and two commands of its context menu: the
// voucher of the current line (43111) and the stored search run again (43112).
#include <memory>
#include <string>

#include "books/marky_doc.h"
#include "forms/kw_doc_template.h"
#include "forms/kw_forth_view.h"
#include "ledger/zw_data_type.h"

class QMenu;

class CMarkyView : public CForthView {
    Q_OBJECT

  public:
    explicit CMarkyView(CMarkyDoc* doc, QWidget* parent = nullptr);

    // A note's text as drawn: "条件" shows the caption, any other keeps its own.
    std::string GetHeadText(const std::string& note, const std::string& text) const;
    // "查凭证" with a separator before the cut item, "刷新" before select-all (or at the end).
    void BuildContextMenu(QMenu& popup) override;
    bool IsCommandEnabled(int id) override;
    // The key "MM_number" of the current line's voucher; "" when the line has none.
    std::string CurrentVoucherKey() const;
    void OnFindVoucher();
    void OnRefresh();

  protected:
    void PrepareNoteField(CFormHeadNote& note) override;
    // With the name column hidden, the code column shows the account's name.
    int DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) override;

  private:
    CMarkyDoc* m_pSearch;  // not owned
};

// The "分类账记录搜索" template of the ledger's row (module 107).
std::unique_ptr<CKwDocTemplate> MakeBookSearchTemplate(const LedgerTemplateRow& row);
