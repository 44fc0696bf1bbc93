/*
 * Puts a voucher document on screen and on paper as an editable form, and turns edits into
 * consistent voucher rows. A changed cell arrives in OnCellChanged, which normalises the voucher
 * number, looks up the account, or works out quantity, rate, debit and credit from one another.
 * The results go into the document, partly as hidden row values and marks, which the document's
 * save and the drawing methods here read back. Entering a cell can show account details or propose
 * a rate; leaving the account cell can change the column layout. Printing takes the same drawing
 * path, with m_bDrawingPrint set while it runs.
 */
#include "vouchers/kwzwpz_view.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/color_ref.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "ledger/account_subject.h"
#include "ledger/currency_store.h"
#include "ledger/voucher_class.h"

namespace {

using namespace pz_column;

std::string Number(double value, int decimals) {
    return PlainNumber(value, 0, decimals);
}

}  // namespace

CKwzwpzView::CKwzwpzView(CKwzwpzDoc* doc, QWidget* parent) : CForthView(doc, parent), m_pVoucher(doc) {
    RegisterVoucherCommands();
    ResetView();
}

// A document that is not a CKwzwpzDoc gets the plain form view, so callers may pass any form
// document.
QWidget* MakeVoucherView(CKwDoc& document, QWidget* parent) {
    auto* voucher = dynamic_cast<CKwzwpzDoc*>(&document);
    if (!voucher) return MakeFormView(document, parent);
    return new CKwzwpzView(voucher, parent);
}

// The base layout runs first, since the totals line and the caret position are set on top of what
// it lays out. The caret goes to the voucher number only for a voucher not yet stored; for an
// opened one it stays where the base put it.
void CKwzwpzView::ResetLayout() {
    m_bGeneratorFill = m_bExternalFill = false;
    m_bCellTouched = false;
    CForthView::ResetLayout();
    if (!m_pVoucher) return;
    // One totals line under the body; the note fields just laid out stay as they are.
    m_Geo.underRows = 1;
    if (m_pVoucher->m_nOpened) return;
    int line = 0, cell = 0;
    bool tail = false;
    if (m_pVoucher->ParseNoteRef("凭证号", line, cell, tail)) {
        KwCellPos pos;
        pos.row = line;
        pos.column = cell;
        pos.area = tail ? "FOOT" : "HEAD";
        SetCurrentCell(pos);
        SetAnchor(pos);
    }
}

// The base fills the cell; for header and footer cells this then sets which characters may be
// typed. Year, month, day and attachment count take digits, while the other fields refuse the
// characters | [ ] ' and ".
bool CKwzwpzView::GetCellText(int row, int column, std::string_view area, KwCellText& cell, int flag) {
    if (!CForthView::GetCellText(row, column, area, cell, flag)) return false;
    if (area == "TEXT" || !m_pVoucher) return true;
    const KwNoteLine& note = (area == "HEAD" ? m_pVoucher->m_HeadNotes : m_pVoucher->m_TailNotes).at(row);
    const std::string& name = m_pVoucher->Definition().notes.at(note.notes.at(column)).sNote;
    if (name == "制证年" || name == "制证月" || name == "制证日" || name == "附件数")
        cell.type = "STRING DIGIT";
    else
        cell.type = "STRING NOT |[]'\"";
    return true;
}

void CKwzwpzView::SetCellText(int row, int column, std::string_view area, const std::string& text) {
    if (m_pVoucher) m_pVoucher->SetCellText(row, column, area, text);
}

// An account column that is not displayed has a negative position, so no real column matches it.
bool CKwzwpzView::IsAccountPosition(int column) const {
    return m_pVoucher && column == m_pVoucher->FindDisplayColumn(kAccount);
}

// A generator filling the form bypasses every check here. Otherwise note fields and the summary
// can be edited freely, while amount columns depend on the row already holding an open account:
// the account has to be entered before the figures.
bool CKwzwpzView::CanEditCell(int row, int column, std::string_view area) {
    if (m_bGeneratorFill) return true;
    if (area != "TEXT" || !m_pVoucher) return true;
    const int code = m_pVoucher->Definition().columns.at(m_pVoucher->GetDisplayColumn(column)).Code();
    // Columns with these codes are never typed into, whatever account the row has.
    if (code >= 3 && code <= 9) return false;
    if (code == kSummary) return true;
    if (m_pVoucher->FindDisplayColumn(kAccount) < 0) return false;
    const std::string account = m_pVoucher->Cell(row, kAccount);
    if (code != kAccount) return m_pVoucher->IsAccountOpen(account);
    // The account of a row without figures can be changed freely. Once a quantity, rate or amount
    // stands in the row, it can be changed only if the account there now is open to this user, so
    // that figures on a closed account cannot be moved to another one.
    for (int c : {kQuantity, kRate, kDebit, kCredit})
        if (std::fabs(m_pVoucher->CellValue(row, c)) > 0.00001) return m_pVoucher->IsAccountOpen(account);
    return true;
}

void CKwzwpzView::Changed() {
    m_bChanged = true;
    viewport()->update();
}

void CKwzwpzView::OnCellChanged(const std::string& text, int row, int column, std::string_view area) {
    if (!m_pVoucher) return;
    if (area != "TEXT") {
        const KwNoteLine& line = (area == "HEAD" ? m_pVoucher->m_HeadNotes : m_pVoucher->m_TailNotes).at(row);
        if (m_pVoucher->Definition().notes.at(line.notes.at(column)).sNote == "凭证号") {
            std::string number = text;
            // SplitVoucherNumber rewrites number in place; the result is put back so that the cell
            // shows the form the document works with.
            SplitVoucherNumber(number, m_pVoucher->GetDatabase());
            m_pVoucher->SetCellText(row, column, area, number);
        }
        return;
    }
    const int code = m_pVoucher->Definition().columns.at(m_pVoucher->GetDisplayColumn(column)).Code();
    if (code == kAccount) {
        // True when the anchor and this cell span all displayed columns: with 8 columns, anchor at
        // 7 and account at 0, 7 + 1 >= 8. Such a change, like a generator's, skips the
        // open-account check below.
        const bool wholeRow = Anchor().column != column &&
                              std::abs(Anchor().column - column) + 1 >= m_pVoucher->GetDisplayCount();
        if (!m_bGeneratorFill && !wholeRow && !m_pVoucher->IsAccountOpen(text)) {
            m_pVoucher->SetCell(row, kAccount, "");
            return;
        }
        OnAccountCellChanged(text, row, column);
    } else if (code >= 10 && code <= 49) {
        // Codes 10 to 49 are the figures that depend on each other; changes in other columns need
        // no recalculation.
        RecalcEntryLine(text, row, column);
    }
    viewport()->update();
}

// Besides the visible code, a row carries what later steps need: the account's fz value
// (OnEnterCell proposes a rate only for "2"), the step it was typed at, and its full name. They
// must be refreshed together, or the row would mix two accounts.
void CKwzwpzView::OnAccountCellChanged(const std::string& text, int row, int column) {
    CDaoDatabase* db = m_pVoucher->GetDatabase();
    AccountInfo info;
    code_moves::Step typedAt = 0;
    {
        // The code names the account the chart gives it now, the name shown read with the step in one
        // state of the file: the save follows the changes made after.
        std::optional<OneReadState> reading;
        if (db) reading.emplace(*db);
        info = LookUpAccount(text, db);
        typedAt = code_moves::Latest(db);
    }
    m_pVoucher->Hidden(row, CKwzwpzDoc::kHiddenFz) = info.fz;
    // Kept as decimal text because hidden values are strings; FollowTypedAccounts parses it back
    // and passes over a row where it is not a whole number.
    m_pVoucher->Hidden(row, CKwzwpzDoc::kHiddenTypedAt) = std::to_string(typedAt);
    // A count of 0 means no such account and above 1 one that has subaccounts; both are marked,
    // but an emptied cell is not.
    const bool marked = info.count != 1 && !text.empty();
    if (marked) QApplication::beep();
    std::string& marks = m_pVoucher->m_RowMarks.at(row);
    // The mark colours the cell and also steers the save: a marked row is reported and left out,
    // while an unmarked row whose account fails at save time stops the whole save.
    if (column < static_cast<int>(marks.size())) marks[column] = marked ? '1' : '0';
    if (m_pVoucher->FindDisplayColumn(kAccountName) >= 0)
        m_pVoucher->SetCell(row, kAccountName, info.fullName);
    else
        m_pVoucher->Hidden(row, CKwzwpzDoc::kHiddenName) = info.fullName;
}

void CKwzwpzView::WriteNumber(int row, int code, double value, int decimals) {
    m_pVoucher->SetCell(row, code, Number(value, decimals));
}

// Recomputes the row after one figure changed. The order matters: the sign of the rate is settled
// first, then the opposite amount is cleared, then the rate is derived, and only then the amount,
// which uses that rate.
void CKwzwpzView::RecalcEntryLine(const std::string& text, int row, int column) {
    CKwzwpzDoc& doc = *m_pVoucher;
    const int edited = doc.Definition().columns.at(doc.GetDisplayColumn(column)).Code();
    auto value = [&](int code) {
        // The edited figure comes from the typed text, with thousands separators removed:
        // "1,250.50" gives 1250.5, and text that is no number counts as 0.
        if (code == edited) return ReadLeadingDouble(StrReplace(text, ",", "")).value_or(0.0);
        return doc.CellValue(row, code);
    };
    auto exists = [&](int code) { return doc.FindDisplayColumn(code) >= 0; };
    const double q = value(kQuantity);
    double r = value(kRate), d = value(kDebit), c = value(kCredit);
    if (r < 0) {
        r = -r;
        if (exists(kRate)) WriteNumber(row, kRate, r, 6);
    }
    // A line is either debit or credit, so a non-zero amount on one side empties the other. Typing
    // zero leaves the other side alone.
    if (edited == kDebit && exists(kCredit) && std::fabs(d) > 1e-7) {
        doc.SetCell(row, kCredit, "");
        c = 0;
    }
    if (edited == kCredit && exists(kDebit) && std::fabs(c) > 1e-7) {
        doc.SetCell(row, kDebit, "");
        d = 0;
    }
    // A typed quantity keeps a rate already there, so that the amount follows from it.
    const bool rateFromAmount =
        edited == kDebit || edited == kCredit || (edited == kQuantity && std::fabs(r) <= 1e-7);
    // With quantity 100, typing a debit of 650 sets the rate to 6.5. A zero quantity is left out
    // because it would be divided by.
    if (rateFromAmount && exists(kRate) && std::fabs(q) > 1e-7) {
        r = (std::fabs(d) > 1e-7 ? d : c) / q;
        // Amount and quantity of opposite signs would give a negative rate, which the row never
        // keeps.
        if (r < 0) r = 0;
        WriteNumber(row, kRate, r, 6);
    }
    // Quantity 200 at rate 6.5 writes 1300.00. It goes to credit only if an amount already stands
    // there, otherwise to debit.
    if ((edited == kQuantity || edited == kRate) && exists(kDebit) && exists(kCredit))
        WriteNumber(row, std::fabs(c) > 1e-7 ? kCredit : kDebit, r * q, 2);
}

// The help given here, including the rate proposal, depends on the information box being shown;
// with the box hidden no rate is filled in.
void CKwzwpzView::OnEnterCell(int row, int column, std::string_view area) {
    m_bCellTouched = false;
    if (area != "TEXT" || !m_pVoucher || !m_pVoucher->InfoBoxShown()) return;
    const int code = m_pVoucher->Definition().columns.at(m_pVoucher->GetDisplayColumn(column)).Code();
    if (code == kAccount || code == kAccountName)
        ShowAccountInfo(row, m_pVoucher->Cell(row, kAccount));
    else if (code == kRate && !m_pVoucher->IsReadOnlyState() &&
             m_pVoucher->Hidden(row, CKwzwpzDoc::kHiddenFz) == "2")
        ProposeRate(row, column);
}

// The columns are switched on leaving the account cell, not while it is being edited, because
// switching rebuilds the layout.
void CKwzwpzView::OnLeaveCell(int /*row*/, int column, std::string_view area) {
    if (!m_pVoucher) return;
    m_pVoucher->InfoClear();
    if (area == "TEXT" && IsAccountPosition(column) && !m_pVoucher->UpdateReadOnly()) SwitchForeignColumns();
}

void CKwzwpzView::ShowAccountInfo(int /*row*/, const std::string& code) {
    const AccountInfo info = LookUpAccount(code, m_pVoucher->GetDatabase());
    if (info.count != 1 && !code.empty()) QApplication::beep();
    m_pVoucher->InfoClear();
    if (code.empty()) return;
    if (info.count == 0) {
        m_pVoucher->InfoAdd("科目：" + code + " 不存在！");
        return;
    }
    // An account with subaccounts still gets its name and levels listed, unlike one that does not
    // exist.
    if (info.count > 1) m_pVoucher->InfoAdd("科目：" + code + " 非最低级！");
    m_pVoucher->InfoAdd("代码：" + code);
    m_pVoucher->InfoAdd("名称：" + info.fullName);
    for (std::size_t i = 0; i < info.levelNames.size(); ++i) {
        char text[256];
        std::snprintf(text, sizeof text, "%-3d级：%s", static_cast<int>(i + 1), info.levelNames[i].c_str());
        m_pVoucher->InfoAdd(text);
    }
}

void CKwzwpzView::SwitchForeignColumns() {
    if (!m_pVoucher->SwitchVariant()) return;
    // The rebuilt layout keeps the caret and the cell being entered, so that the next edit is still
    // handled when the caret leaves it.
    const KwCellPos cur = m_Cur, anchor = m_Anchor, entered = m_Entered;
    const std::string enteredText = m_strEnteredText;
    ResetView();
    const int last = std::max(0, m_pVoucher->GetDisplayCount() - 1);
    // The new layout may have fewer columns: position 9 becomes 7 when 8 remain. Header and footer
    // positions do not depend on the body columns and stay as they are.
    const auto clamp = [last](KwCellPos pos) {
        if (pos.area == "TEXT") pos.column = std::min(pos.column, last);
        return pos;
    };
    m_Cur = clamp(cur);
    m_Anchor = clamp(anchor);
    m_Entered = clamp(entered);
    m_strEnteredText = enteredText;
    UpdateScrollSizes(true);
}

// Only an empty rate cell is filled, so a rate already there, even a typed 0, is never
// overwritten.
void CKwzwpzView::ProposeRate(int row, int column) {
    if (!m_pVoucher->Cell(row, kRate).empty()) return;
    // Besides checking the date, this call takes the head fields from the form, so GetRate below
    // works with the date now on screen.
    if (const std::string error = m_pVoucher->GetDateError(); !error.empty()) {
        m_pVoucher->InfoAdd(error);
        return;
    }
    const double rate = GetRate(m_pVoucher->m_Head.T, m_pVoucher->Cell(row, kAccount), CZwSubt::ledgerMode,
                                m_pVoucher->GetDatabase());
    if (std::fabs(rate) < 1e-6) return;
    const std::string text = Number(rate, 6);
    m_pVoucher->SetCell(row, kRate, text);
    // Passing the proposal on as an edit makes the amount follow from it, as for a typed rate.
    OnCellChanged(text, row, column, "TEXT");
    // The caret stays in the rate cell, which now holds the proposal: leaving it unchanged is no edit.
    m_Entered = KwCellPos{0, row, column, "TEXT"};
    m_strEnteredText = text;
    Changed();
}

// Both bounds are inclusive, and a negative or too large end means the last row. Without rows both
// sums are 0.
void CKwzwpzView::SumAmountColumns(double& debit, double& credit, int from, int to) const {
    debit = credit = 0;
    const int rows = static_cast<int>(m_pVoucher->m_Rows.size());
    if (to < 0 || to >= rows) to = rows - 1;
    for (int row = std::max(0, from); row <= to; ++row) {
        debit += m_pVoucher->CellValue(row, kDebit);
        credit += m_pVoucher->CellValue(row, kCredit);
    }
}

std::string CKwzwpzView::TotalsText(int code, double debit, double credit) const {
    switch (code) {
        case kAccount:
            return "合      计";
        case kSummary:
            // The difference is shown only when the sides disagree: 1000 against 900 gives 100.00,
            // while a balanced voucher leaves this cell blank.
            return std::fabs(debit - credit) > 0.001 ? "借-贷=" + FormatNumber(debit - credit, 0, 2, 2)
                                                     : std::string();
        case kDebit:
            return FormatNumber(debit, 0, 2, 2);
        case kCredit:
            return FormatNumber(credit, 0, 2, 2);
        default:
            return {};
    }
}

void CKwzwpzView::ComputeTotals(CFormDC& dc) {
    if (!m_pVoucher) return;
    double debit = 0, credit = 0;
    if (dc.IsPrinting()) {
        const int perPage = std::max(1, GetRowsPerPage(true));
        const int last = m_nPrintFirstRow + perPage - 1;
        // Each printed page totals either its own rows or everything so far. With 10 rows per
        // page, the second page sums rows 10 to 19, or 0 to 19 when page sums are off.
        SumAmountColumns(debit, credit, m_pVoucher->GetPageSum() ? m_nPrintFirstRow : 0, last);
    } else {
        SumAmountColumns(debit, credit);
    }
    for (int code : {kAccount, kSummary, kDebit, kCredit}) {
        const int position = m_pVoucher->FindDisplayColumn(code);
        const std::string text = TotalsText(code, debit, credit);
        if (position < 0 || text.empty()) continue;
        DrawCellByName(0, position, dc, text, code == kDebit || code == kCredit ? "RIGHT" : "MID", "FORMFOOT",
                       0);
    }
}

void CKwzwpzView::DrawTotals(CFormDC& dc) {
    if (!m_pVoucher) return;
    for (int code : {kAccount, kDebit, kCredit})
        DrawFormFootLines(m_pVoucher->FindDisplayColumn(code), dc);
}

// The flag holds only during this call; left set, it would make later screen drawing hide the
// voucher number cell.
void CKwzwpzView::OnDraw(CFormDC& dc) {
    m_bDrawingPrint = dc.IsPrinting();
    CForthView::OnDraw(dc);
    m_bDrawingPrint = false;
}

// In print the field before the number carries the complete number text, so the suffix is emptied
// here and DrawCellText skips the number cell; the three belong together.
void CKwzwpzView::PrepareNoteField(CFormHeadNote& note) {
    if (!m_pVoucher) return;
    note.sWords = GetHeadText(note.sNote, note.sWords);
    if (!m_bDrawingPrint) return;
    if (note.sNote == "凭证号后缀") note.sWords.clear();
    if (note.sNote == "凭证号前导") {
        const int perPage = std::max(1, GetRowsPerPage(true));
        const int rows = static_cast<int>(m_pVoucher->m_Rows.size());
        // Rounds up: 23 rows at 10 per page make 3 pages, and the page starting at row 20 is
        // number 3.
        const int pages = (rows + perPage - 1) / perPage;
        note.sWords = PrintedNumber(m_pVoucher->m_Head.CER, m_nPrintFirstRow / perPage + 1, pages);
    }
}

void CKwzwpzView::DrawCellText(CFormDC& dc, int row, int column, std::string_view area) {
    if (m_bDrawingPrint && m_pVoucher && area == "HEAD") {
        const auto& lines = m_pVoucher->m_HeadNotes;
        if (row < static_cast<int>(lines.size()) && column < static_cast<int>(lines[row].notes.size()) &&
            m_pVoucher->Definition().notes.at(lines[row].notes[column]).sNote == "凭证号")
            return;  // printed with the field above
    }
    CForthView::DrawCellText(dc, row, column, area);
}

// Returns 1 once the name is drawn and 0 where nothing was, as for a row whose account has no
// known name.
int CKwzwpzView::DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) {
    // Without a name column the account cell shows the account's name; the code is what is edited.
    if (!m_pVoucher || area != "TEXT" || !IsAccountPosition(column) ||
        m_pVoucher->FindDisplayColumn(kAccountName) >= 0 ||
        row >= static_cast<int>(m_pVoucher->m_Rows.size()))
        return 0;
    const std::string& name = m_pVoucher->Hidden(row, CKwzwpzDoc::kHiddenName);
    if (name.empty()) return 0;
    DrawCellByName(row, column, dc, name, m_pVoucher->DisplayedWork(column).align, "TEXT", 0);
    return 1;
}

// Number 5 on page 2 of 3 becomes "第5(2/3)号"; a voucher of one page gets just "第5号".
std::string CKwzwpzView::PrintedNumber(const std::string& number, int page, int pages) {
    std::string text = "第" + number;
    if (pages >= 2) {
        char part[32];
        std::snprintf(part, sizeof part, "(%d/%d)", page, pages);
        text += part;
    }
    return text + "号";
}

std::string CKwzwpzView::GetHeadText(const std::string& field, const std::string& text) const {
    if (field == "制证员") return m_pVoucher->m_strMaker;
    // Both fields show the reviewer.
    if (field == "复核员" || field == "记账员") return m_pVoucher->m_strReviewer;
    return text;
}

// Marked cells take the warning colour first. The index checks let a row or column without a mark
// entry fall through to the base colour.
std::int32_t CKwzwpzView::GetCellColor(int row, int column, std::string_view area) {
    if (m_pVoucher && area == "TEXT" && row >= 0 && row < static_cast<int>(m_pVoucher->m_RowMarks.size())) {
        const std::string& marks = m_pVoucher->m_RowMarks[row];
        if (column >= 0 && column < static_cast<int>(marks.size()) && marks[column] != '0')
            return static_cast<std::int32_t>(Rgb(0, 0, 255));
    }
    if (m_pVoucher && area != "TEXT") {
        const auto& lines = area == "HEAD" ? m_pVoucher->m_HeadNotes : m_pVoucher->m_TailNotes;
        if (row >= 0 && row < static_cast<int>(lines.size()) && column >= 0 &&
            column < static_cast<int>(lines[row].marks.size()) && lines[row].marks[column] != '0')
            return static_cast<std::int32_t>(Rgb(0, 0, 255));
    }
    return CForthView::GetCellColor(row, column, area);
}
