#pragma once
// "记账凭证附表": the grid under the project and unit voucher that shows the PM lines of the voucher
// line under the voucher's cursor, one row per line, with a totals line. Its layout is built in code
// for the columns the current line needs; the stored print settings and widths of each column
// combination are kept apart under the document's module and the combination's form number. It is
// editable only while the voucher's cursor stands in the amount cell of the line's side, and every
// amount change is written back there.
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/kw_third_view.h"
#include "projects/ck_doc.h"

class CCkView;
class CCkpzChild;
class QMenu;

class CCkKjView : public CThirdView {
    Q_OBJECT

  public:
    // Opens the detail ledger with its four arguments; null when nothing opened.
    using DetailLedgerOpener = std::function<CKwDoc*(CCkDoc& doc, const std::vector<std::string>& args)>;

    CCkKjView(CCkDoc* doc, CCkView* voucher, QWidget* parent = nullptr);

    CCkDoc* CkDoc() const { return m_pCkDoc; }
    void SetFrame(CCkpzChild* frame);

    // Follows a voucher grid row: the document's current line, a new layout, row 0 current.
    void SetCurrentLine(int row);
    // Lays the table out again for the document's current line as it stands.
    void FollowDocument();
    // At least one PM line for the current line; the table's rows are its PM lines.
    void EnsurePmLine();
    // The breakdown's sum becomes the voucher line's amount (only while the table is editable).
    void UpdateVoucherAmount();
    // Why typing in the table changes nothing now, empty while it takes typing: the voucher may not be
    // changed, or the voucher's caret is not on the line's amount.
    std::string LockedReason() const;
    // The reason in the window's status bar, when there is one.
    void ExplainLock();
    bool TypeText(std::string_view text) override;
    void DeleteChar(bool backspace) override;

    // ---- The grid's hooks.
    void ResetLayout() override;
    void InsertRow(int count) override;
    void InsertRows(int first, int last, int count) override;
    bool GetCellText(int row, int column, std::string_view area, KwCellText& cell, int flag) override;
    void SetCellText(int row, int column, std::string_view area, const std::string& text) override;
    bool CanEditCell(int row, int column, std::string_view area) override;
    void OnCellChanged(const std::string& text, int row, int column, std::string_view area) override;
    void DrawCellText(CFormDC& dc, int row, int column, std::string_view area) override;
    std::int32_t GetCellColor(int row, int column, std::string_view area) override;
    const CFormDef* GetFormDef() override { return &m_KjDef; }
    void BuildContextMenu(QMenu& popup) override;
    bool IsCommandEnabled(int id) override;
    bool OnEnterKey() override;

    // The text a body cell shows: names for codes (after "(code)" with 名称前显示代码), numbers in their
    // formats.
    std::string DisplayText(int row, int column) const;
    // The totals line's caption column (-1: none) and its sum over rows [from, to).
    int TotalCaptionColumn() const;
    std::string TotalText(int from, int to) const;
    // The context menu with its states and the check marks of the two display switches.
    void PrepareMenu();

    // ---- Commands.
    void OnChoose();
    void OnProjectSubjects();
    void OnUnits();
    void OnToggleSummary();
    void OnToggleCode();
    void OnDetailLedger();
    void OnNextPane();
    // The ledger's way of opening row 260 of the module type; a test may put another in its place.
    void SetDetailLedgerOpener(DetailLedgerOpener opener) { m_Opener = std::move(opener); }
    static CKwDoc* OpenDetailLedger(CCkDoc& doc, const std::vector<std::string>& args);

  protected:
    void DrawExtra(CFormDC& dc) override;
    void PrepareTitleAreas(CFormDC& dc) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void BuildLayout();
    void RegisterKjCommands();
    CkPmColumn ColumnAt(int column) const;
    int ColumnOf(CkPmColumn kind) const;
    bool InBody() const { return CurrentCell().area == "TEXT"; }
    bool Writable() const;
    // The text stored into the cell; a code typed at `typedAt` (one chosen: the step its list was read
    // at), else now.
    void StoreCell(int row, int column, const std::string& text, std::optional<code_moves::Step> typedAt);
    // The code chosen from a list read at `listedAt` stored into the current cell as if typed there then.
    void TakeChosen(const std::string& text, code_moves::Step listedAt);
    void CheckCode(CkPmColumn kind, const std::string& typed, int row);
    void RedrawTotals();
    void Changed();

    CCkDoc* m_pCkDoc;  // not owned
    QPointer<CCkView> m_pVoucher;
    QPointer<CCkpzChild> m_pFrame;
    CFormDef m_KjDef;
    DetailLedgerOpener m_Opener;
};
