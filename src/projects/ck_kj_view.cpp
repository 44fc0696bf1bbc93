/*
 * Shows and edits the breakdown lines of the voucher's current entry as a table with a totals
 * line. The document holds the lines; this view asks it for the shown columns again at each
 * layout, since they can change from entry to entry. SetCurrentLine moves the document first and
 * then resets the view. An edit passes through StoreCell into the document, marks the voucher
 * changed and, when an amount moved, has the voucher take the new sum. For an entry without a
 * breakdown the pane is disabled and paints a greeting.
 */
#include "projects/ck_kj_view.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/color_ref.h"
#include "core/data_file.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "forms/form_data_type.h"
#include "forms/kw_doc_template.h"
#include "forms/view_context_items.h"
#include "projects/ck_dw.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_type.h"
#include "projects/ck_view.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "res/report_ids.h"
#include "res/voucher_ids.h"

namespace {

constexpr int kDetailLedgerModule = 260;
constexpr const char* kTotalCaption = "合      计";
constexpr ColorRef kMissingCode = Rgb(0, 0, 255);

// Heading and initial width of each column kind, in the order of CkPmColumn.
struct ColumnLook {
    const char* heading;
    int width;
};
// Indexed by the value of CkPmColumn, so a kind inserted there needs its entry at the same place
// here; at() in lookOf throws for a value beyond the table.
constexpr std::array<ColumnLook, 7> kColumnLooks = {{
    {"摘要", 16},
    {"科目", 26},
    {"科目", 26},
    {"单位", 18},
    {"数量", 6},
    {"单价", 7},
    {"金额", 10},
}};

const ColumnLook& lookOf(CkPmColumn kind) {
    return kColumnLooks.at(static_cast<std::size_t>(kind));
}

bool isCodeColumn(CkPmColumn kind) {
    return kind == CkPmColumn::FirstProject || kind == CkPmColumn::SecondProject || kind == CkPmColumn::Unit;
}

// Code "01" with its name gives "(01)name"; an empty code gives the name alone, without empty
// brackets.
std::string codeAndName(const std::string& code, const std::string& name, bool showCode) {
    if (!showCode || code.empty()) return name;
    return "(" + code + ")" + name;
}

bool hasRight(std::string_view code) {
    CRootApp* app = CRootApp::Instance();
    return app && app->GetDataFile().HasPermission(code);
}

}  // namespace

// ResetView already lays out the columns, so the document must be set by then. The voucher view
// can be null, which its users test; the frame comes later through SetFrame.
CCkKjView::CCkKjView(CCkDoc* doc, CCkView* voucher, QWidget* parent)
    : CThirdView(doc, parent), m_pCkDoc(doc), m_pVoucher(voucher), m_Opener(&CCkKjView::OpenDetailLedger) {
    setObjectName(QStringLiteral("记账凭证附表"));
    RegisterKjCommands();
    ResetView();
}

void CCkKjView::SetFrame(CCkpzChild* frame) {
    m_pFrame = frame;
}

void CCkKjView::RegisterKjCommands() {
    const auto rule = [this](CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); };
    // The table takes 项目科目 and 单位或部门 as its choosers, before the set-up menu's own (which wait
    // for every window to close).
    const auto always = [](CommandState& state) { state.Enable(true); };
    Commands().On(
        res::kCmdProjectSubjects, [this] { OnProjectSubjects(); }, always);
    Commands().On(
        res::kCmdUnits, [this] { OnUnits(); }, always);
    Commands().On(res::kCmdNumberKey, [this] { OnChoose(); });
    Commands().On(res::kCmdSwitchWindow, [this] { OnNextPane(); });
    Commands().On(res::kCmdNextPane, [this] { OnNextPane(); });
    Commands().On(
        res::kCmdShowSummary, [this] { OnToggleSummary(); },
        [this](CommandState& s) { s.SetCheck(m_pCkDoc->m_bShowMry != 0); });
    Commands().On(
        res::kCmdShowCode, [this] { OnToggleCode(); },
        [this](CommandState& s) { s.SetCheck(m_pCkDoc->m_bShowCode != 0); });
    Commands().On(
        res::kCmdLookUp, [this] { OnDetailLedger(); }, rule);
    // The flag box belongs to the voucher: its choice and its state are the voucher view's.
    Commands().On(
        res::kIdcVoucherFlag,
        [this] {
            if (m_pVoucher) m_pVoucher->OnCommand(res::kIdcVoucherFlag);
        },
        [this](CommandState& s) {
            if (m_pVoucher) m_pVoucher->OnUpdateCommand(s);
        });
}

// ---- Layout.

void CCkKjView::ResetLayout() {
    // The margins, the totals row and the columns are set ahead of the base's own layout. The edit
    // flag is cleared last, so a reset leaves the table locked, and LockedReason tells the user
    // how to go on.
    m_Geo.screenMargins = {10, 2, 10, 2};
    m_Geo.underRows = 1;  // the totals line
    BuildLayout();
    CThirdView::ResetLayout();
    m_bEditable = false;
}

void CCkKjView::BuildLayout() {
    CCkDoc& doc = *m_pCkDoc;
    m_KjDef = CFormDef();
    m_KjDef.sFna = "记账凭证附表";
    m_KjDef.nFlag = doc.GetModule();
    m_KjDef.nForm = doc.GetAttachedFormNo();
    m_KjDef.nTopNum = 1;
    std::vector<int> widths;
    int position = 0;
    for (CkPmColumn kind : doc.ShownColumns()) {
        const ColumnLook& look = lookOf(kind);
        widths.push_back(look.width);
        ++position;
        m_KjDef.topWords.emplace_back().Set(position, 1, position, 1, look.heading);
    }
    // A disabled widget gets neither keys nor clicks, so an entry without a breakdown cannot be
    // typed into.
    setEnabled(doc.m_bProjectLine != 0);
    EnsurePmLine();
    m_Geo.bodyRows = std::max(1, doc.GetPmLineCount());
    DefineColumns(widths);
}

void CCkKjView::EnsurePmLine() {
    CCkDoc& doc = *m_pCkDoc;
    // A line without side yet whose subject has lines (a template's, say) gets no empty line: it
    // would join them once the amount gives the side.
    const bool sideless =
        doc.m_nDir == 0 && std::any_of(doc.m_arrPm.begin(), doc.m_arrPm.end(), [&](const CCkPmLine& line) {
            return line.rec.KNO == doc.m_strSubject;
        });
    // Gives the user an empty line to type in. The layout keeps at least one row even when the
    // document has no line, and DrawCellText leaves such a row blank.
    if (doc.m_bProjectLine && doc.GetPmLineCount() == 0 && !sideless) doc.AppendPmLine();
    m_Geo.bodyRows = std::max(1, doc.GetPmLineCount());
}

// A row outside the voucher, or an answer of 0 from the document, leaves the view as it stands.
void CCkKjView::SetCurrentLine(int row) {
    if (row < 0 || row >= static_cast<int>(m_pCkDoc->m_Rows.size())) return;
    if (m_pCkDoc->SetCurrentLine(row) == 0) return;
    FollowDocument();
}

void CCkKjView::FollowDocument() {
    // The reset lays the table out for the line's columns, makes row 0 current and applies the print
    // settings and widths stored for the layout's form number.
    ResetView();
    m_bHasFocus = hasFocus();
    EnsureRowVisible();
    UpdateScrollSizes(true);
}

// An index outside the shown columns answers Amount, so an invalid column is treated as a number
// and not as a code.
CkPmColumn CCkKjView::ColumnAt(int column) const {
    const std::vector<CkPmColumn> columns = m_pCkDoc->ShownColumns();
    return column >= 0 && column < static_cast<int>(columns.size()) ? columns[column] : CkPmColumn::Amount;
}

int CCkKjView::ColumnOf(CkPmColumn kind) const {
    const std::vector<CkPmColumn> columns = m_pCkDoc->ShownColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == kind) return static_cast<int>(i);
    return -1;
}

// ---- Rows and cells.

void CCkKjView::InsertRow(int count) {
    if (!m_pCkDoc->m_bProjectLine) return;
    m_pCkDoc->InsertPmLines(count);
    m_Geo.bodyRows = std::max(1, m_pCkDoc->GetPmLineCount());
    Changed();
}

void CCkKjView::InsertRows(int first, int last, int count) {
    m_pCkDoc->InsertPmLinesAt(first, last, count);
    Changed();
}

// Gives the document's text with its type, width and decimals; DisplayText makes the form drawn on
// screen. False means that the area is not the body or that the document has no such cell.
bool CCkKjView::GetCellText(int row, int column, std::string_view area, KwCellText& cell, int /*flag*/) {
    if (area != "TEXT") return false;
    CkPmCell pm;
    if (!m_pCkDoc->GetPmCellText(row, column, pm)) return false;
    cell.text = pm.text;
    cell.type = pm.typeSpec;
    cell.width = pm.width;
    cell.decimals = pm.decimals;
    return true;
}

void CCkKjView::SetCellText(int row, int column, std::string_view area, const std::string& text) {
    // Typed text passes no step; a code taken from a chooser brings the one it was listed at,
    // through TakeChosen.
    if (area == "TEXT") StoreCell(row, column, text, std::nullopt);
}

// Stores a cell and tells the voucher only if an amount really changed. The line's index is taken
// before and again after, because the row may have had no line yet: its index then lies past the
// end and the old amount counts as 0, so typing 120 there is a change of 120. Differences under
// 0.001 are ignored.
void CCkKjView::StoreCell(int row, int column, const std::string& text,
                          std::optional<code_moves::Step> typedAt) {
    const bool amount = ColumnAt(column) == CkPmColumn::Amount;
    const int index = m_pCkDoc->GetPmIndex(row);
    const bool existed = index < static_cast<int>(m_pCkDoc->m_arrPm.size());
    const double before = existed ? m_pCkDoc->m_arrPm[index].rec.MY : 0.0;
    m_pCkDoc->SetPmCellText(row, column, text, typedAt);
    m_Geo.bodyRows = std::max(1, m_pCkDoc->GetPmLineCount());
    Changed();
    const int after = m_pCkDoc->GetPmIndex(row);
    if (amount && after < static_cast<int>(m_pCkDoc->m_arrPm.size()) &&
        std::fabs(m_pCkDoc->m_arrPm[after].rec.MY - before) >= 0.001)
        UpdateVoucherAmount();
}

bool CCkKjView::CanEditCell(int, int, std::string_view) {
    return true;
}

// The text must be in the document before this runs, because CheckCode reads the flags of the
// stored line; TakeChosen keeps that order.
void CCkKjView::OnCellChanged(const std::string& text, int row, int column, std::string_view area) {
    if (area != "TEXT") return;
    const CkPmColumn kind = ColumnAt(column);
    if (isCodeColumn(kind)) CheckCode(kind, text, row);
    RedrawTotals();
    UpdateVoucherAmount();
}

// Only signals: the unknown code stays in the cell, GetCellColor shows it in blue and OnEnterKey
// offers the chooser for it.
void CCkKjView::CheckCode(CkPmColumn kind, const std::string& typed, int row) {
    const int index = m_pCkDoc->GetPmIndex(row);
    if (index >= static_cast<int>(m_pCkDoc->m_arrPm.size()) || typed.empty()) return;
    const CCkPmLine& line = m_pCkDoc->m_arrPm[index];
    // A project code of one character is not looked up: not found, without a signal.
    if (kind != CkPmColumn::Unit && typed.size() < 2) return;
    const bool found = kind == CkPmColumn::FirstProject    ? line.prj1Ok
                       : kind == CkPmColumn::SecondProject ? line.prj2Ok
                                                           : line.dwOk;
    if (!found) QApplication::beep();
}

void CCkKjView::UpdateVoucherAmount() {
    if (!IsEditable() || !m_pVoucher) return;
    m_pVoucher->TakeBreakdownSum();
}

// Empty when the table takes typing or the entry has no breakdown. The document's own reason goes
// before the hint about the cursor. The side picks the column named: above 0 debit, below 0
// credit, 0 either one.
std::string CCkKjView::LockedReason() const {
    if (IsEditable() || !m_pCkDoc->m_bProjectLine) return {};
    if (std::string reason = m_pCkDoc->ReadOnlyReason(); !reason.empty()) return reason;
    const int side = m_pCkDoc->m_nDir;
    const char* amount = side > 0 ? "借方金额" : side < 0 ? "贷方金额" : "借方或贷方金额";
    return std::string("请先把凭证的光标放到本分录的") + amount + "上，再在附表中录入明细。";
}

void CCkKjView::ExplainLock() {
    if (const std::string reason = LockedReason(); !reason.empty() && m_pFrame) m_pFrame->ShowHint(reason);
}

// The hint does not stop the key: it goes on to the base class in either case, here and in
// DeleteChar.
bool CCkKjView::TypeText(std::string_view text) {
    ExplainLock();
    return CThirdView::TypeText(text);
}

void CCkKjView::DeleteChar(bool backspace) {
    ExplainLock();
    CThirdView::DeleteChar(backspace);
}

void CCkKjView::Changed() {
    m_bChanged = true;
    if (m_pVoucher) m_pVoucher->MarkBreakdownChanged();
    viewport()->update();
}

std::string CCkKjView::DisplayText(int row, int column) const {
    CkPmCell cell;
    if (!m_pCkDoc->GetPmCellText(row, column, cell)) return {};
    const CCkPmLine& line = m_pCkDoc->m_arrPm[m_pCkDoc->GetPmIndex(row)];
    const bool showCode = m_pCkDoc->m_bShowCode != 0;
    switch (ColumnAt(column)) {
        case CkPmColumn::Amount:
            return FormatNumber(TextToDouble(cell.text), 0, 2, 2);
        case CkPmColumn::Price:
            return FormatNumber(TextToDouble(cell.text), 0, 2, 4);
        case CkPmColumn::Quantity:
            return FormatNumber(TextToDouble(cell.text), 0, 0, 4);
        case CkPmColumn::Unit:
            return codeAndName(line.rec.DW, line.dwName, showCode);
        case CkPmColumn::FirstProject:
            return codeAndName(cell.text, line.prj1Name, showCode);
        case CkPmColumn::SecondProject:
            return codeAndName(cell.text, line.prj2Name, showCode);
        case CkPmColumn::Summary:
            return cell.text;
    }
    return cell.text;
}

void CCkKjView::DrawCellText(CFormDC& dc, int row, int column, std::string_view area) {
    // Rows past the document's lines stay blank; there is one when the layout keeps its minimum of
    // a single row.
    if (area != "TEXT" || row >= m_pCkDoc->GetPmLineCount()) return;
    const CkPmColumn kind = ColumnAt(column);
    const bool number =
        kind == CkPmColumn::Amount || kind == CkPmColumn::Price || kind == CkPmColumn::Quantity;
    DrawCell(row, column, dc, DisplayText(row, column), number ? "RIGHT" : "LEFT", "TEXT", 0);
}

// Each code column looks at its own flag, so one unknown code colours one cell and not the whole
// row.
std::int32_t CCkKjView::GetCellColor(int row, int column, std::string_view area) {
    if (area == "TEXT") {
        const int index = m_pCkDoc->GetPmIndex(row);
        if (index < static_cast<int>(m_pCkDoc->m_arrPm.size())) {
            const CCkPmLine& line = m_pCkDoc->m_arrPm[index];
            const CkPmColumn kind = ColumnAt(column);
            if ((kind == CkPmColumn::FirstProject && !line.prj1Ok) ||
                (kind == CkPmColumn::SecondProject && !line.prj2Ok) ||
                (kind == CkPmColumn::Unit && !line.dwOk))
                return static_cast<std::int32_t>(kMissingCode);
        }
    }
    return CThirdView::GetCellColor(row, column, area);
}

// ---- The totals line.

int CCkKjView::TotalCaptionColumn() const {
    // The caption takes the first of these columns that is shown, in this order, and is left out
    // if the table has number columns only.
    for (CkPmColumn kind :
         {CkPmColumn::Summary, CkPmColumn::FirstProject, CkPmColumn::SecondProject, CkPmColumn::Unit})
        if (const int column = ColumnOf(kind); column >= 0) return column;
    return -1;
}

std::string CCkKjView::TotalText(int from, int to) const {
    return FormatNumber(m_pCkDoc->SumPmAmounts(from, to), 0, 2, 2);
}

// Draws the caption and the vertical lines of the totals row, at both edges of the caption column
// and of the amount column; a column that is not shown gives -1 and is skipped. On paper the line
// is one pen unit wide, on screen one pixel.
void CCkKjView::PrepareTitleAreas(CFormDC& dc) {
    if (m_Geo.underRows > 0 && m_pCkDoc->m_bProjectLine) {
        const int caption = TotalCaptionColumn();
        if (caption >= 0) DrawCell(0, caption, dc, kTotalCaption, "MID", "FORMFOOT", 0);
        const int top = GetRowTop(0, dc.Device(), "FORMFOOT");
        const int bottom = GetRowTop(1, dc.Device(), "FORMFOOT");
        const int width = dc.IsPrinting() ? dc.PenUnit() : 1;
        for (const int column : {caption, ColumnOf(CkPmColumn::Amount)}) {
            if (column < 0) continue;
            for (const int edge : {column, column + 1}) {
                const int x = GetColumnX(edge, dc.IsPrinting(), "TEXT", 0);
                dc.Line(x, top, x, bottom, m_Geo.setting.FormLine, width);
            }
        }
    }
    CThirdView::PrepareTitleAreas(dc);
}

void CCkKjView::DrawExtra(CFormDC& dc) {
    if (m_Geo.underRows > 0 && m_pCkDoc->m_bProjectLine) {
        const int rows = m_pCkDoc->GetPmLineCount();
        int from = 0;
        int to = rows;
        if (dc.IsPrinting()) {
            // A page sums itself with the per-page totals switch, else everything up to its last row.
            if (m_pCkDoc->GetPageSum()) from = dc.FirstRow();
            // With 45 lines and 20 to a page, page two ends at 40 and page three at 45. Page two
            // sums 20 to 40 with per-page totals and 0 to 40 without, the end not included.
            to = std::min(rows, dc.FirstRow() + GetRowsPerPage(true));
        }
        DrawCell(0, ColumnOf(CkPmColumn::Amount), dc, TotalText(from, to), "RIGHT", "FORMFOOT", 0);
    }
    CThirdView::DrawExtra(dc);
}

// One pixel more above and below takes in the border lines of the totals row.
void CCkKjView::RedrawTotals() {
    const FormDevice device = ScreenDevice();
    const int top = GetRowTop(0, device, "FORMFOOT");
    const int bottom = GetRowTop(1, device, "FORMFOOT");
    viewport()->update(QRect(0, top - 1, viewport()->width(), bottom - top + 2));
}

void CCkKjView::paintEvent(QPaintEvent* event) {
    if (m_pCkDoc->m_bProjectLine) {
        CThirdView::paintEvent(event);
        return;
    }
    // A line without breakdown: the pane shows only the greeting.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(192, 192, 192));
    const KwLogFont band = m_Geo.GetAreaLogFont("TOPIC", false);
    QFont font(QStringLiteral("楷体_GB2312"));
    // The height can be negative by the LOGFONT convention, so its absolute value is taken. The
    // greeting is half as large again, and at least 1, because Qt needs a positive pixel size.
    font.setPixelSize(std::max(1, std::abs(band.lfHeight) * 3 / 2));
    painter.setFont(font);
    const ColorRef colour = static_cast<ColorRef>(m_Geo.GetAreaColor("TOPIC"));
    // A ColorRef holds red in the lowest byte, then green, then blue.
    painter.setPen(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    const QRect line(0, viewport()->height() / 3, viewport()->width(), painter.fontMetrics().height());
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("欢迎您使用Quibra软件"));
}

// ---- Commands.

bool CCkKjView::Writable() const {
    // Decides whether the choosers may write into the cell; otherwise OnProjectSubjects and
    // OnUnits open the plain directory.
    return !m_pCkDoc->UpdateReadOnly() && m_pCkDoc->m_bProjectLine != 0;
}

// A chosen code takes the way of typed text: stored first, then checked and summed. Moving to the
// same cell and loading it again lets the editor take up the new code.
void CCkKjView::TakeChosen(const std::string& text, code_moves::Step listedAt) {
    const KwCellPos cell = CurrentCell();
    StoreCell(cell.row, cell.column, text, listedAt);
    OnCellChanged(text, cell.row, cell.column, cell.area);
    MoveToCell(cell.row, cell.column, 0, cell.area);
    LoadCurrentCell();
    viewport()->update();
}

// F2 and the number key both come here; the column decides which chooser opens, and in other
// columns nothing happens.
void CCkKjView::OnChoose() {
    if (!InBody()) return;
    const CkPmColumn kind = ColumnAt(CurrentCell().column);
    if (kind == CkPmColumn::FirstProject || kind == CkPmColumn::SecondProject)
        OnProjectSubjects();
    else if (kind == CkPmColumn::Unit)
        OnUnits();
}

// Opens the directory for browsing unless the cursor is on a project cell that may be written;
// there it chooses a code for the cell. Cancelling or an empty choice leaves the cell as it was.
void CCkKjView::OnProjectSubjects() {
    const CkPmColumn kind = ColumnAt(CurrentCell().column);
    CDaoDatabase* db = m_pCkDoc->GetDatabase();
    const bool project = kind == CkPmColumn::FirstProject || kind == CkPmColumn::SecondProject;
    if (!InBody() || !project || !Writable()) {
        CCkKmDlg directory(db, kCodeBrowse, "0", true, this);
        directory.exec();
        return;
    }
    const std::string& mark = kind == CkPmColumn::FirstProject ? m_pCkDoc->m_strK0 : m_pCkDoc->m_strK1;
    KwCellText cell;
    GetCellText(CurrentCell().row, CurrentCell().column, "TEXT", cell, 0);
    // The chooser takes codes with the kind digit while the cell holds them without it: kind "1"
    // and cell "02" open it at "102".
    CCkKmDlg chooser(db, kCodeChooseLowest, mark + cell.text, false, this);
    if (chooser.exec() == QDialog::Accepted && !chooser.SelectedCodes().empty())
        TakeChosen(chooser.SelectedCodes().front(), chooser.ListedAt());
}

void CCkKjView::OnUnits() {
    CDaoDatabase* db = m_pCkDoc->GetDatabase();
    if (!InBody() || ColumnAt(CurrentCell().column) != CkPmColumn::Unit || !Writable()) {
        CCkDwDlg directory(0, {}, db, this);
        directory.exec();
        return;
    }
    // Units have no kind digit, so the cell's text goes to the chooser as it is.
    KwCellText cell;
    GetCellText(CurrentCell().row, CurrentCell().column, "TEXT", cell, 0);
    CCkDwDlg chooser(1, cell.text, db, this);
    if (chooser.exec() == QDialog::Accepted && !chooser.CurrentUnit().KNO.empty())
        TakeChosen(chooser.CurrentUnit().KNO, chooser.ListedAt());
}

// Enter on a code that was not found opens the chooser and answers true, even if the user cancels
// there. In every other case the answer is false.
bool CCkKjView::OnEnterKey() {
    if (!InBody()) return false;
    const int index = m_pCkDoc->GetPmIndex(CurrentCell().row);
    if (index >= static_cast<int>(m_pCkDoc->m_arrPm.size())) return false;
    const CCkPmLine& line = m_pCkDoc->m_arrPm[index];
    switch (ColumnAt(CurrentCell().column)) {
        case CkPmColumn::FirstProject:
            if (line.prj1Ok) return false;
            OnProjectSubjects();
            return true;
        case CkPmColumn::SecondProject:
            if (line.prj2Ok) return false;
            OnProjectSubjects();
            return true;
        case CkPmColumn::Unit:
            if (line.dwOk) return false;
            OnUnits();
            return true;
        default:
            return false;
    }
}

void CCkKjView::OnToggleSummary() {
    m_pCkDoc->m_bShowMry = m_pCkDoc->m_bShowMry ? 0 : 1;
    // The columns change with the switch, so the same row is set again to have the layout rebuilt.
    SetCurrentLine(m_pCkDoc->m_nCurrentRow);
}

void CCkKjView::OnToggleCode() {
    m_pCkDoc->m_bShowCode = m_pCkDoc->m_bShowCode ? 0 : 1;
    SetCurrentLine(m_pCkDoc->m_nCurrentRow);
}

// Finds the module's type by the document's tab and opens its detail ledger with the arguments
// given. Null comes back when the application, the type, the template or an enabled item is
// lacking, and OnDetailLedger turns that into a beep.
CKwDoc* CCkKjView::OpenDetailLedger(CCkDoc& doc, const std::vector<std::string>& args) {
    CRootApp* app = CRootApp::Instance();
    auto* type = app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(doc.GetTabIndex())) : nullptr;
    if (!type) return nullptr;
    CFormItem item;
    CKwDocTemplate* docTemplate = type->FindFormItem(item, kDetailLedgerModule, 0);
    // Without the detail ledger among the module's documents nothing opens.
    if (!docTemplate || !item.IsEnabled()) return nullptr;
    return docTemplate->OpenFormItemWithArgs(item, args, true);
}

void CCkKjView::OnDetailLedger() {
    if (!InBody() || !m_pCkDoc->m_bProjectLine) return;
    const std::vector<std::string> args = m_pCkDoc->DetailLedgerArguments(CurrentCell().row);
    if (m_Opener && !m_Opener(*m_pCkDoc, args)) QApplication::beep();
}

void CCkKjView::OnNextPane() {
    if (m_pFrame) m_pFrame->SwitchPane();
}

void CCkKjView::focusInEvent(QFocusEvent* event) {
    CThirdView::focusInEvent(event);
    if (m_pFrame) m_pFrame->NoteActivePane(this);
    // A click or F6 that brings the keyboard here while the table takes no typing says what to do.
    ExplainLock();
}

void CCkKjView::mousePressEvent(QMouseEvent* event) {
    // A click makes this the pane the keys go to, whoever delivered the click.
    if (window()->focusWidget() != this) setFocus(Qt::MouseFocusReason);
    CThirdView::mousePressEvent(event);
}

void CCkKjView::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier;
    // F2 and F6 are taken before the base class sees them, and only without modifiers, so a
    // combination such as Shift+F2 still reaches it.
    if (plain && event->key() == Qt::Key_F2) {
        OnChoose();
        return;
    }
    if (plain && event->key() == Qt::Key_F6) {
        OnNextPane();
        return;
    }
    CThirdView::keyPressEvent(event);
}

// ---- Context menu.

namespace {

// Both choosers are labelled F2, because OnChoose picks the one that fits the column.
constexpr ContextCommand kKjMenu[] = {
    {res::kCmdSwitchWindow, "窗口切换\tF6"}, {0, nullptr},
    {res::kCmdUnits, "单位或部门...\tF2"},   {res::kCmdProjectSubjects, "项目科目...\tF2"},
    {res::kCmdLookUp, "查明细账"},           {res::kCmdShowSummary, "显示摘要栏"},
    {res::kCmdShowCode, "名称前显示代码"},   {0, nullptr},
};

}  // namespace

void CCkKjView::BuildContextMenu(QMenu& popup) {
    InsertContextCommands(popup, kKjMenu, this, [this](int id) { OnCommand(id); });
}

bool CCkKjView::IsCommandEnabled(int id) {
    // The detail ledger needs the cursor in the body, an entry with a breakdown and the right
    // asked for here; any other command that comes to this test is allowed.
    if (id == res::kCmdLookUp) return InBody() && m_pCkDoc->m_bProjectLine && hasRight("0101");
    return true;
}

void CCkKjView::PrepareMenu() {
    PrepareContextMenu();
    QMenu* menu = ContextMenu();
    if (!menu) return;
    // The check marks are set anew before the menu is shown, because the switches may have changed
    // since. Actions are told apart by the command number in their data.
    for (QAction* action : menu->actions()) {
        const int id = action->data().toInt();
        if (id != res::kCmdShowSummary && id != res::kCmdShowCode) continue;
        action->setCheckable(true);
        action->setChecked(id == res::kCmdShowSummary ? m_pCkDoc->m_bShowMry != 0
                                                      : m_pCkDoc->m_bShowCode != 0);
    }
}

void CCkKjView::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event keeps Qt from passing it on to the parent widget.
    event->accept();
    PrepareMenu();
    if (QMenu* menu = ContextMenu()) menu->exec(event->globalPos());
}
