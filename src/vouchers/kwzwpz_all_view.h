#pragma once
// The view of the voucher summary table: the chosen vouchers in the head, a totals line with the
// debit-credit difference, account details in the info box, names in the account column while the
// name column is hidden, and the commands to open an account's ledger (43111), sum one level deeper
// (43013), go back up (43012) and sum again (43112).
#include <memory>
#include <string>

#include "forms/kw_doc_template.h"
#include "forms/kw_forth_view.h"
#include "ledger/zw_data_type.h"
#include "vouchers/kwzwpz_all_doc.h"

class QMenu;

class CKwzwpzAllView : public CForthView {
    Q_OBJECT

  public:
    explicit CKwzwpzAllView(CKwzwpzAllDoc* doc, QWidget* parent = nullptr);

    void ResetLayout() override;
    void OnEnterCell(int row, int column, std::string_view area) override;
    // The chosen vouchers' number and first and last keys; other notes keep their text.
    std::string GetHeadText(const std::string& note, const std::string& text) const;
    // "查分类账", "按子目汇总", "后退" and a separator before the cut item, "刷新" before select-all.
    void BuildContextMenu(QMenu& popup) override;
    bool IsCommandEnabled(int id) override;

    // "合      计" and the foot lines of the account, debit and credit columns.
    void GetTotalCaption(CFormDC& dc) override;
    void DrawTotals(CFormDC& dc) override;
    void ComputeTotals(CFormDC& dc) override;
    // Debit and credit sums of the rows on the screen, or up to the end of the printed page.
    void SumTotals(CFormDC& dc, double& debit, double& credit) const;
    // The sums of the debit and credit cells of the rows first..last.
    void SumRows(int first, int last, double& debit, double& credit) const;
    void ShowAccountInfo(const std::string& code);

    void OnOpenLedger();
    void OnSubLevel();
    void OnLevelUp();
    void OnRefresh();

  protected:
    void PrepareNoteField(CFormHeadNote& note) override;
    // Names in the account column while the name column is hidden; on paper no "凭证号" note.
    int DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) override;

  private:
    std::string CurrentAccount() const;
    bool HasSubAccounts(const std::string& code) const;
    void ClearInfo();
    // The layout and scroll sizes after the rows were made again, the current cell on `row`.
    void ShowRows(int row);

    CKwzwpzAllDoc* m_pSummary;  // not owned
};

// The "记账凭证汇总表" template of the ledger's row (module 101).
std::unique_ptr<CKwDocTemplate> MakeVoucherSummaryTemplate(const LedgerTemplateRow& row);
