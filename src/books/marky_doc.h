#pragma once
// The ledger record search "账簿记录搜索结果" (module 107): a read-only form document that asks its
// conditions in dialog 871, keeps the composed statement and caption for its life, and lists the
// found ledger lines with a total line. The account name and the date of each line ride along in
// two hidden cells.
#include <string>

#include "books/marky_search.h"
#include "forms/kw_doc.h"

class CMarkyDoc : public CKwDoc {
  public:
    // Column codes.
    enum Code {
        kYear = 2,
        kMonth = 3,
        kDay = 4,
        kVoucher = 5,
        kAccount = 6,
        kAccountName = 7,
        kSummary = 8,
        kSide = 9,
        kAmount = 20
    };
    // Hidden cells after the displayed ones.
    static constexpr int kHiddenName = 0;
    static constexpr int kHiddenDate = 1;

    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override;
    void DefineDefaultTopWords(CFormDef* def) override;

    // Runs the stored statement again into the rows (no conditions are asked).
    void RunSearch();
    // The general ledger's documents have template-box index 1; any other reads the item ledger.
    bool IsMainLedger() const { return GetTabIndex() == 1; }
    std::string Cell(int row, int code) const;
    const std::string& Hidden(int row, int which) const;

    BookSearchStatement m_Statement;
    std::string m_strYear;
    std::string m_strCaption;
};
