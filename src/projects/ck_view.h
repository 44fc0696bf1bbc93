#pragma once
// The project and unit voucher window: the voucher view (CCkView) over CCkDoc, the attached table
// (CCkKjView) in a splitter under it, where the current line's breakdown by project and unit is
// entered, and the frame (CCkpzChild) that places both.
#include <QComboBox>
#include <QPointer>
#include <QTableWidget>
#include <memory>

#include "forms/kw_child_frm.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"
#include "projects/ck_doc.h"
#include "vouchers/kwzwpz_view.h"

class CCkKjView;

class CCkView : public CKwzwpzView {
  public:
    explicit CCkView(CCkDoc* doc, QWidget* parent = nullptr);

    CCkDoc* CkDoc() const { return m_pCkDoc; }
    void SetAttachedView(CCkKjView* view) { m_pAttached = view; }
    // The flag digit box (control 1100) of the frame's tool bar.
    void SetFlagBox(QComboBox* box);
    // The digit chosen in the box becomes the voucher's flag bz.
    void OnFlagChosen(int index);
    void ShowFlag();
    CCkKjView* AttachedView() const { return m_pAttached; }

    // The attached table's edits are the voucher's edits.
    void MarkBreakdownChanged() { m_bChanged = true; }
    // The breakdown's sum becomes the current line's amount (on the side the cursor stands when the
    // line has none yet).
    void TakeBreakdownSum();

    void ResetLayout() override;
    // The voucher's items, then "窗口切换\tF6" and a separator before "剪切".
    void BuildContextMenu(QMenu& popup) override;
    void OnEnterCell(int row, int column, std::string_view area) override;
    // The project and unit template dialog; its breakdown lines join the document's.
    bool RunTemplateUse(const std::string& number, int year, int month, int day,
                        std::vector<CPzLine>& lines) override;
    void OnCellChanged(const std::string& text, int row, int column, std::string_view area) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FollowLine(int row, std::string_view area);

    CCkDoc* m_pCkDoc;  // not owned
    QPointer<CCkKjView> m_pAttached;
    QPointer<QComboBox> m_pFlag;
};

// "记账凭证附表": one row per PM line of the current voucher line and a free row for the next.
class CCkKjView : public QTableWidget {
  public:
    explicit CCkKjView(CCkDoc* doc, CCkView* voucher, QWidget* parent = nullptr);

    // Rebuilds columns and rows from the document's current line.
    void Refresh();
    // F2 on a project or unit column: the project subject or unit chooser for the current row.
    void Choose();
    void ChooseProject();
    void ChooseUnit();
    void ToggleSummary();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool Writable() const;
    CkPmColumn CurrentColumn() const;
    void TakeChosen(const std::string& text);

    void OnItemChanged(QTableWidgetItem* item);

    CCkDoc* m_pDoc;  // not owned
    QPointer<CCkView> m_pVoucher;
    bool m_bFilling = false;
};

class CCkpzChild : public CFormChildFrm {
  public:
    using CFormChildFrm::CFormChildFrm;

  protected:
    // The voucher view above, its attached table below.
    void PlaceView(QWidget* view) override;
};

// The "记账凭证" template of the project and unit ledger (row 100).
std::unique_ptr<CKwDocTemplate> MakeCkVoucherTemplate(const LedgerTemplateRow& row);
