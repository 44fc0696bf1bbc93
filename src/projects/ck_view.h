#pragma once
// The project and unit voucher window: the voucher view (CCkView) over CCkDoc, the attached table
// (CCkKjView) in a splitter under it, where the current line's breakdown by project and unit is
// entered, and the frame (CCkpzChild) that places both.
#include <QComboBox>
#include <QPointer>
#include <memory>
#include <string>

#include "forms/kw_child_frm.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"
#include "projects/ck_doc.h"
#include "projects/ck_kj_view.h"
#include "vouchers/kwzwpz_view.h"

class CCkpzChild;

class CCkView : public CKwzwpzView {
  public:
    explicit CCkView(CCkDoc* doc, QWidget* parent = nullptr);

    CCkDoc* CkDoc() const { return m_pCkDoc; }
    void SetAttachedView(CCkKjView* view);
    void SetFrame(CCkpzChild* frame);
    // The flag digit box (control 1100) of the frame's tool bar.
    void SetFlagBox(QComboBox* box);
    // The digit chosen in the box becomes the voucher's flag bz (control 1100's notification).
    void OnFlagCloseUp();
    void ShowFlag();
    CCkKjView* AttachedView() const;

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
    void focusInEvent(QFocusEvent* event) override;

  private:
    void FollowLine(int row, std::string_view area);
    // The attached table may be edited only from the amount cell of the line's side.
    void LockAttached(int column, std::string_view area);
    void SwitchPane();

    CCkDoc* m_pCkDoc;  // not owned
    QPointer<CCkKjView> m_pAttached;
    QPointer<CCkpzChild> m_pFrame;
    QPointer<QComboBox> m_pFlag;
};

class CCkpzChild : public CFormChildFrm {
  public:
    CCkpzChild(int resourceId, CKwDoc* document);

    CCkView* Voucher() const { return m_pVoucher; }
    CCkKjView* Attached() const;
    // The active pane takes the commands, as the splitter's active view did.
    CommandTarget* RoutedView() const override;
    // F6: the other pane becomes active and takes the keyboard. A line without breakdown has a
    // disabled table: it becomes the active pane for its commands, takes no keys (they are dropped,
    // not sent to the voucher) and the status bar says why.
    void SwitchPane();
    // A sentence in the window's status bar on why the keys change nothing; ClearHint takes it away
    // again (only when it still shows).
    void ShowHint(const std::string& text);
    void ClearHint();
    void NoteActivePane(QWidget* pane) { m_pActive = pane; }
    QWidget* ActivePane() const { return m_pActive; }
    // The flag box takes its enabled state from the route of its command (control 1100).
    void UpdateFlagState();
    // The flag box's choice goes down this window's route.
    void OnFlagChosen();

  protected:
    // Keys that reach the splitter while the disabled table is the active pane: F6 switches back,
    // the others are dropped.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The voucher view above, its attached table below, the flag box in the tool bar.
    void PlaceView(QWidget* view) override;

  private:
    CommandRouter Route() const;

    QPointer<CCkView> m_pVoucher;
    QPointer<CCkKjView> m_pAttached;
    QPointer<QWidget> m_pActive;
    QPointer<QComboBox> m_pFlagBox;
    std::string m_strHint;
    QAction* m_pFlagAction = nullptr;  // the box's place in the tool bar, owned by the bar
};

// The "记账凭证" template of the project and unit ledger (row 100).
std::unique_ptr<CKwDocTemplate> MakeCkVoucherTemplate(const LedgerTemplateRow& row);
