#pragma once
// The voucher document of the ledger with project and unit accounting: the voucher of CKwzwpzDoc with
// the breakdown of every line of a project- or unit-kept subject (Subt OP 'a') into PM lines. The PM
// lines of all lines are kept together in `m_arrPm`; the attached table edits those of the current
// line. The save refuses a voucher whose breakdown does not add up to its lines before anything is
// written, then writes the PM lines inside the voucher's unit of work.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "projects/ck_pm_rec.h"
#include "vouchers/kwzwpz_doc.h"

// One PM line as the attached table shows it: the record, whether each code names a lowest-level
// project subject or an existing unit, the names, and the numbers as typed.
struct CCkPmLine {
    CCkPmRec rec;
    bool prj1Ok = false;
    bool prj2Ok = false;
    bool dwOk = false;
    std::string prj1Name, prj2Name, dwName;
    std::string myText, nuText, priceText;
    // The code changes' step each code was typed (or loaded) at: the save follows the changes made
    // after.
    code_moves::Step prj1At = 0, prj2At = 0, dwAt = 0;
};

// Columns of the attached table; which are shown follows from the current line.
enum class CkPmColumn { Summary, FirstProject, SecondProject, Unit, Quantity, Price, Amount };

struct CkPmCell {
    std::string text;
    std::string typeSpec;
    int width = 0;
    int decimals = 0;
};

class CCkDoc : public CKwzwpzDoc {
  public:
    static constexpr int kShowMrySetting = 12;
    static constexpr int kShowCodeSetting = 13;

    void OnFormAttached() override;
    void OnCloseDocument() override;
    void NewData() override;
    // Any unsaved edit asks, a breakdown edit included (the lines alone may not show it).
    bool GetSavePrompt(std::string& text) override;
    void LoadVoucher() override;
    // Subjects kept by project or unit take lines here as well.
    bool IsAccountOpen(const std::string& code) const override;
    bool KeepsProjectLines() const override { return true; }
    bool CheckLineBreakdown(std::vector<CPzLine>& lines) override;
    // Names the projects and units renamed or deleted since they were typed, when that is why.
    std::string BreakdownRefusal() const override;
    bool SaveLineBreakdown(const CVoucherHead& head, const std::vector<CPzLine>& lines,
                           CDaoDatabase* db) override;
    // The stored voucher's PM lines as they are, written back unchanged by the undo.
    std::function<void(CDaoDatabase*)> KeepStoredBreakdown(const CVoucherHead& stored) override;
    LoadedCopy ReadStoredBreakdown(const CVoucherHead& stored, CDaoDatabase* db) const override;

    // 0 when the account or an amount column is not displayed, else 2.
    int SetCurrentLine(int row);
    int GetPmLineCount() const;
    // Index in m_arrPm of the current line's n-th PM line; m_arrPm's size when there is none.
    int GetPmIndex(int n) const;
    std::vector<CkPmColumn> ShownColumns() const;
    // Nothing (false) for a row beyond the current line's PM lines or a column not shown.
    bool GetPmCellText(int row, int column, CkPmCell& cell) const;
    // A row just beyond the current line's PM lines adds one. A code is typed at `typedAt` (one chosen
    // from a list: the step the list was read at), else now.
    void SetPmCellText(int row, int column, const std::string& text,
                       std::optional<code_moves::Step> typedAt = std::nullopt);
    void AppendPmLine();
    // n > 0 adds n empty lines after the current line's last; n < 0 removes up to -n from its end,
    // leaving at least one line.
    void InsertPmLines(int n);
    void RemovePmLine(int row);
    // The grid's insert-rows call on the attached table: the table keeps its row count, so lines
    // given up at one end of [first, last] come back empty at the other (count > 0 opens `count`
    // empty lines at `first`, count < 0 closes up to -count lines before `first`).
    void InsertPmLinesAt(int first, int last, int count);
    // The detail ledger's four arguments for a row of the attached table: subject, first project,
    // second project, unit. A code without its column is the kind's (or the units') only one, else
    // empty; the four places always stay apart.
    std::vector<std::string> DetailLedgerArguments(int row) const;
    // Appends the breakdown lines; `readAt`: the code changes' step their codes were read at, which the
    // save follows them from (a template's lines are read before they are placed); none, now.
    void AddPmLines(const CCkPmRecArray& list, std::optional<code_moves::Step> readAt = std::nullopt);
    // MY of the current line's PM lines [from, to) whose shown codes are valid.
    double SumPmAmounts(int from, int to) const;
    int GetAttachedFormNo() const;
    // Over the grid rows of the subject: whether one stands on the debit side, on the credit side,
    // on neither. Nothing is counted when the account or an amount column is not displayed.
    struct LineSides {
        bool debit = false, credit = false, neither = false;
    };
    LineSides CountLineSides(const std::string& subject) const;
    bool IsProjectSubject(const std::string& code) const;
    // The current line's PM lines still without side take `direction`.
    void SetLineSide(int direction);

    std::vector<CCkPmLine> m_arrPm;
    // The current line: its subject and marks, its side (1 debit, -1 credit, 0 not yet known).
    std::string m_strSubject, m_strK0, m_strK1, m_strDwMark;
    // 1 when the current line's subject is kept by project or unit: only then has it a breakdown.
    int m_bProjectLine = 0;
    int m_nCurrentRow = -1;  // the voucher grid row of the current line
    int m_bQty = 0;
    int m_nDir = 0;
    int m_bPrj1Col = 0;
    int m_bPrj2Col = 0;
    int m_bDwCol = 0;
    int m_bShowMry = 1;
    int m_bShowCode = 1;

  protected:
    void OnAccountFollowed(const std::string& from, const std::string& to) override;

  private:
    void ResetPm();
    // Inside the save's unit of work: the projects and units typed before a change made since (in this
    // program or another) carried to the codes the change gave them; false when a line with an amount
    // names one deleted since (named in m_strLostCodes).
    bool FollowTypedCodes();
    void RefreshCodes(CCkPmLine& line) const;
    // Quantity × unit price gives the amount (a negative price changes nothing); the amount over
    // the quantity gives the price.
    void AmountFromPrice(CCkPmLine& line) const;
    static void PriceFromAmount(CCkPmLine& line);
    CCkPmRecArray m_Built;       // checked by CheckLineBreakdown, written by SaveLineBreakdown
    std::string m_strLostCodes;  // set by CheckLineBreakdown: codes accepted when typed, gone now
};
