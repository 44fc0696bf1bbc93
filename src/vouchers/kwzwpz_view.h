#pragma once
// The voucher entry view: the voucher's form on the grid view with the rules of entering one: which
// cells may be edited, what follows a typed account or amount, the account information in the info
// box, the quantity and foreign-amount columns that come and go with the accounts, the proposed
// rate, marked cells in blue and the totals line with the debit-credit difference. Its commands
// (numbering, account chooser, ledger look-up, browsing, review, exchange carry-over, ready-made
// lines) are in kwzwpz_view_commands.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/kw_forth_view.h"
#include "ledger/pz_line.h"
#include "vouchers/kwzwpz_doc.h"

class CKwzwpzView : public CForthView {
    Q_OBJECT

  public:
    explicit CKwzwpzView(CKwzwpzDoc* doc, QWidget* parent = nullptr);

    CKwzwpzDoc* Doc() const { return m_pVoucher; }

    // ---- The editing view's hooks.
    void ResetLayout() override;
    bool GetCellText(int row, int column, std::string_view area, KwCellText& cell, int flag) override;
    void SetCellText(int row, int column, std::string_view area, const std::string& text) override;
    bool CanEditCell(int row, int column, std::string_view area) override;
    void OnCellChanged(const std::string& text, int row, int column, std::string_view area) override;
    void OnEnterCell(int row, int column, std::string_view area) override;
    void OnLeaveCell(int row, int column, std::string_view area) override;
    std::int32_t GetCellColor(int row, int column, std::string_view area) override;
    // The totals line: "合      计", the debit-credit difference and the sums; its caption is part
    // of them, and only the account and amount columns get the foot lines.
    void ComputeTotals(CFormDC& dc) override;
    void GetTotalCaption(CFormDC& /*dc*/) override {}
    void DrawTotals(CFormDC& dc) override;
    void OnDraw(CFormDC& dc) override;
    // Tail signatures from the document; on paper the number joins the field "凭证号前导".
    void PrepareNoteField(CFormHeadNote& note) override;
    void DrawCellText(CFormDC& dc, int row, int column, std::string_view area) override;
    int DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) override;

    void OnAccountCellChanged(const std::string& text, int row, int column);
    void RecalcEntryLine(const std::string& text, int row, int column);
    void ShowAccountInfo(int row, const std::string& code);
    void SwitchForeignColumns();
    void ProposeRate(int row, int column);
    // Debit and credit sums over the rows from..to (all rows by default).
    void SumAmountColumns(double& debit, double& credit, int from = 0, int to = -1) const;
    // The texts of the totals line by column code: "合      计", "借-贷=" and the difference, sums.
    std::string TotalsText(int code, double debit, double credit) const;
    // The printed number: "第" + number, "(page/pages)" when the voucher needs several pages, "号".
    static std::string PrintedNumber(const std::string& number, int page, int pages);
    // The tail texts of maker, reviewer and poster; other fields keep their text.
    std::string GetHeadText(const std::string& field, const std::string& text) const;

    // ---- Commands.
    // The voucher's items, inserted before "剪切" in the context menu.
    void BuildContextMenu(QMenu& popup) override;
    bool IsCommandEnabled(int id) override;
    void MakeVoucherNumber(bool next);
    void OnAccountChooser();
    void OnLedgerLookUp();
    bool ReloadVoucher(int direction);
    void OnReview();
    // The voucher read again after a command refused it as changed meanwhile, as the user asked.
    void ReloadShownVoucher();
    void OnExchangeCarry();
    void OnEntryTemplate();
    void OnVoucherGenerator();
    // Runs dialog 877 for the template and the voucher's date; true with the lines after OK, and
    // `m_TemplateReadAt` the step their accounts were read at.
    virtual bool RunTemplateUse(const std::string& number, int year, int month, int day,
                                std::vector<CPzLine>& lines);
    // The lines put in before the caret's line; false, with a message, when there are none or a cell
    // refuses a generated line's text (then none goes in). `readAt`: the code changes' step the lines'
    // accounts were read at, which the save follows them from; none, the step they are put in at.
    bool AppendEntryLines(const std::vector<CPzLine>& lines,
                          std::optional<code_moves::Step> readAt = std::nullopt);
    // F2: the number on the field "凭证号", the account chooser elsewhere.
    void OnF2();
    // Enter on an account cell that names no single account opens the chooser; true when it did.
    bool OnEnterKey() override;
    // Prints (or overlay-prints) every browsed voucher once, from the current one on.
    void PrintBrowsed(bool overlay);

    bool m_bGeneratorFill = false;
    bool m_bExternalFill = false;
    // Set by RunTemplateUse: the code changes' step the template's lines were read at.
    std::optional<code_moves::Step> m_TemplateReadAt;

    // A key that would change a voucher that may not be changed says why in the status bar.
    bool TypeText(std::string_view text) override;
    void DeleteChar(bool backspace) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The first click on the current cell selects what it holds, as a click that enters a cell does.
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void RegisterVoucherCommands();
    bool OnNumberField() const;
    bool InBody() const { return CurrentCell().area == "TEXT"; }
    bool IsAccountPosition(int column) const;
    void WriteNumber(int row, int code, double value, int decimals);
    void Changed();
    void ShowReadOnlyReason();
    // Why a cell of the new rows from `row` on would refuse one of the lines; "" when none does.
    std::string RefusedEntryLine(const std::vector<CPzLine>& lines, int row);

    CKwzwpzDoc* m_pVoucher;  // not owned
    bool m_bDrawingPrint = false;
    // The user has clicked, typed or moved the caret in the current cell since it became current: a
    // click there places the caret. A cell the view opened on, or one reached by a key, is not yet.
    bool m_bCellTouched = false;
};

// The view factory of the voucher template.
QWidget* MakeVoucherView(CKwDoc& document, QWidget* parent);
