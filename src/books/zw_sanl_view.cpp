/*
 * Shows a book in a form view, runs its menu commands and prints it. A command that changes what
 * the book contains ends in RefreshBook, which reloads the rows, resets the layout and brings the
 * cursor back into range. Printing a detailed book puts page carry rows among the document's own
 * rows and records them in m_PageLines. They have to come out again when the print or preview
 * ends, because the screen and the look-up read the same rows. The functions at the end connect
 * the view to the document template.
 */
#include "books/zw_sanl_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>

#include "core/color_ref.h"
#include "core/month_calendar.h"
#include "core/root_app.h"
#include "forms/form_data_type.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"
#include "platform/sql_error.h"
#include "res/books_ids.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/ledger_ids.h"
#include "res/menu_ids.h"
#include "res/print_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"

namespace {

// The property that marks the context-menu items the book adds.
constexpr const char* kBookItem = "bookItem";

}  // namespace

CZwSanLView::CZwSanLView(CZwSanLDoc* doc, QWidget* parent) : CForthView(doc, parent), m_pBook(doc) {
    RegisterBookCommands();
    ResetView();
}

void CZwSanLView::RegisterBookCommands() {
    // Builds the state callback for one command. It reads the book each time it is asked, so the
    // check marks follow the flags without being updated by hand. The id is captured by value
    // because the callback outlives this call.
    const auto enabled = [this](int id) {
        return [this, id](CommandState& state) {
            state.Enable(IsCommandEnabled(id));
            if (id == res::kCmdIncludeUnreviewed) state.SetCheck(m_pBook->m_bIncludeUnreviewed != 0);
            if (id == res::kCmdOwnAccountRecords) state.SetCheck(m_pBook->m_bSecondOption != 0);
        };
    };
    const auto on = [&](int id, std::function<void()> run) {
        Commands().On(id, std::move(run), enabled(id));
    };
    on(res::kCmdBookAutoOutput, [this] { SetOutputMode(0); });
    on(res::kCmdBookDetailOutput, [this] { SetOutputMode(1); });
    on(res::kCmdBookSummaryOutput, [this] { SetOutputMode(2); });
    on(res::kCmdLookUp, [this] { ShowVoucher(); });
    on(res::kCmdIncludeUnreviewed, [this] { ToggleOption(false); });
    on(res::kCmdOwnAccountRecords, [this] { ToggleOption(true); });
    on(res::kCmdBookPrintAccounts, [this] { PrintAccounts(false); });
    on(res::kCmdBookOverlayAccounts, [this] { PrintAccounts(true); });
    on(res::kCmdRefreshView, [this] { RefreshBook(); });
    // Printing goes through the book, so the carry rows leave the document whatever the outcome.
    Commands().On(res::kCmdPrint,
                  [this] { PrintBook(IsPrintDirect() ? res::kCmdPrintDirect : res::kCmdPrint); });
    Commands().On(res::kCmdPrintDirect, [this] { PrintBook(res::kCmdPrintDirect); });
    Commands().On(res::kCmdOverlayPrint, [this] { OverlayPrintBook(); });
}

// ---- Layout and head values.

void CZwSanLView::ResetLayout() {
    // After a reload the recorded carry lines belong to rows that are gone, so the record is
    // dropped without removing anything.
    m_PageLines.clear();
    CForthView::ResetLayout();
    if (!m_pBook || m_pBook->Kind() != CZwSanLDoc::kMultiColumnBook) return;
    // Each number of multi-columns keeps its own stored widths.
    const std::string mode = std::to_string(m_pBook->m_nColumnCount + 9);
    CPrintSetting& setting = PrintSetting();
    setting.FieldMode = mode;
    if (CDaoDatabase* db = m_pBook->GetDatabase()) {
        try {
            setting.Load(db, m_pBook->GetModule(), mode);
        } catch (const platform::SqlError&) {
            // If the stored widths cannot be read, the book still opens with default ones.
            setting.LoadDefaults(m_pBook->GetModule(), mode);
        }
        // Set again after loading, so the setting carries this mode whichever branch filled it.
        setting.FieldMode = mode;
    }
    // The base layout above was made before these widths were read, so they are applied
    // afterwards.
    ApplyColumnWidths();
}

// The names must equal those in the default notes character for character. Other notes keep what
// the base class gave them.
void CZwSanLView::PrepareNoteField(CFormHeadNote& note) {
    CForthView::PrepareNoteField(note);
    if (note.sNote == "账户代码") note.sWords = m_pBook->m_strAccount;
    if (note.sNote == "账户名称") note.sWords = m_pBook->m_strAccountName;
    if (note.sNote == "日期") note.sWords = m_pBook->m_strPeriodCaption;
    if (note.sNote == "辅助核算") note.sWords = m_pBook->m_strAuxCaption;
}

// ---- Context menu and command states.

void CZwSanLView::BuildContextMenu(QMenu& menu) {
    // The menu object is used again at each opening, so the items added last time are removed
    // first or they would pile up. actions() returns a copy of the list, which makes removal
    // inside the loop possible.
    for (QAction* action : menu.actions())
        if (action->property(kBookItem).toBool()) {
            menu.removeAction(action);
            action->deleteLater();
        }
    const auto find = [&menu](int id) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->data().toInt() == id) return action;
        return nullptr;
    };
    // Null text makes a separator. A null before appends the item at the end of the menu, which Qt
    // defines for insertAction.
    const auto insert = [&](QAction* before, int id, const char* text) {
        auto* action = new QAction(text ? QString::fromUtf8(text) : QString(), &menu);
        action->setProperty(kBookItem, true);
        if (!text) {
            action->setSeparator(true);
        } else {
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        }
        menu.insertAction(before, action);
        return action;
    };
    // The items go above Cut, or at the top of the menu when it has no Cut.
    QAction* before = find(res::kCmdCut);
    if (!before && !menu.actions().isEmpty()) before = menu.actions().front();
    const int kind = m_pBook->Kind();
    if (kind == CZwSanLDoc::kAmountBook || kind == CZwSanLDoc::kMultiColumnBook) {
        insert(before, res::kCmdBookAutoOutput, "自动选择输出方式");
        insert(before, res::kCmdBookDetailOutput, "输出明细记录");
        insert(before, res::kCmdBookSummaryOutput, "输出汇总记录");
    }
    const bool ledger = m_pBook->GetTabIndex() == 1;
    if (ledger) insert(before, res::kCmdLookUp, "查凭证");
    insert(before, 0, nullptr);
    if (!ledger) {
        insert(before, res::kCmdOwnAccountRecords, "含本账户账簿记录");
        // Outside the ledger tab this command has another caption but toggles the same flag,
        // m_bIncludeUnreviewed.
        insert(before, res::kCmdIncludeUnreviewed, "含对方账户账簿记录");
    } else {
        insert(before, res::kCmdIncludeUnreviewed, "包含未核凭证");
    }
    insert(before, 0, nullptr);
    insert(before, res::kCmdBookPrintAccounts, "打印多个账户账页");
    insert(before, res::kCmdBookOverlayAccounts, "套打多个账户账页");
    insert(before, 0, nullptr);
    insert(find(res::kCmdSelectAll), res::kCmdRefreshView, "刷新");
}

void CZwSanLView::UpdateContextMenuStates(QMenu& menu) {
    CForthView::UpdateContextMenuStates(menu);
    for (QAction* action : menu.actions())
        if (action->property(kBookItem).toBool() && !action->isSeparator())
            action->setEnabled(IsCommandEnabled(action->data().toInt()));
    CheckBookItems(menu);
}

// Sets the check marks straight from the book's flags. It runs from the state update and once more
// when the menu opens, because the framework's pass in between can take the checkable state away.
void CZwSanLView::CheckBookItems(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const int id = action->data().toInt();
        if (id == res::kCmdIncludeUnreviewed) {
            action->setCheckable(true);
            action->setChecked(m_pBook->m_bIncludeUnreviewed != 0);
        }
        if (id == res::kCmdOwnAccountRecords && m_pBook->GetTabIndex() == 2) {
            action->setCheckable(true);
            action->setChecked(m_pBook->m_bSecondOption != 0);
        }
    }
}

void CZwSanLView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!m_pMenu) return;
    // The items have to exist before the framework sets their states, and the marks come after
    // that.
    BuildContextMenu(*m_pMenu);
    PrepareContextMenu();
    // The framework's states leave only its own items checkable.
    CheckBookItems(*m_pMenu);
    m_pMenu->exec(event->globalPos());
}

// The output mode in force is disabled, so choosing it again is not possible.
bool CZwSanLView::IsCommandEnabled(int id) {
    switch (id) {
        case res::kCmdBookAutoOutput:
            return m_pBook->m_nOutputMode != 0;
        case res::kCmdBookDetailOutput:
            return m_pBook->m_nOutputMode != 1;
        case res::kCmdBookSummaryOutput:
            return m_pBook->m_nOutputMode != 2;
        case res::kCmdLookUp: {
            CRootApp* app = CRootApp::Instance();
            const int position = m_pBook->FindDisplayColumn(sanl_column::kVoucher);
            const KwCellPos& cell = CurrentCell();
            // The order matters: the row and column are proved to be in range here before the
            // return below indexes the cell with them. An empty voucher cell, as on a total line,
            // has nothing to look up.
            if (m_pBook->GetTabIndex() == 2 || !app || !app->GetDataFile().HasModulePermission(1, "14") ||
                position < 0 || cell.area != "TEXT" || cell.row < 0 ||
                cell.row >= static_cast<int>(m_pBook->m_Rows.size()))
                return false;
            return !m_pBook->m_Rows[static_cast<std::size_t>(cell.row)][position].empty();
        }
        default:
            return true;
    }
}

// ---- Commands.

void CZwSanLView::SetOutputMode(int mode) {
    CZwSanLDoc& book = *m_pBook;
    book.m_nOutputMode = mode;
    // Mode 0 lets the account decide, with detail unless it is a summary account; 1 forces detail
    // and 2 forces the summary. Going from 1 to 0 on an ordinary account leaves detail at 1, so
    // the new mode is stored without a reload.
    const int detail = mode == 0 ? !book.m_bSummaryAccount : mode == 1;
    const bool changed = detail != book.m_bDetail;
    book.m_bDetail = detail;
    if (changed) RefreshBook();
    book.StoreOutputMode();
}

void CZwSanLView::ToggleOption(bool second) {
    int& option = second ? m_pBook->m_bSecondOption : m_pBook->m_bIncludeUnreviewed;
    option = !option;
    RefreshBook();
}

// The order is needed: the layout is reset for the rows just loaded, and the cursor is fitted
// last, when both the row count and the layout are new.
void CZwSanLView::RefreshBook() {
    m_pBook->BuildPeriodCaptions();
    m_pBook->LoadBookLines();
    ResetLayout();
    FollowDocumentRows();
}

void CZwSanLView::FollowDocumentRows() {
    const int rows = static_cast<int>(m_pBook->m_Rows.size());
    // An empty book still gets one body row, so the cursor has a row to stand on.
    Geometry().bodyRows = std::max(1, rows);
    KwCellPos cell = CurrentCell();
    cell.column = 0;
    cell.caret = 0;
    // With the cursor on row 40 and 12 rows left it moves to row 11, and in an empty book to row
    // 0. The anchor is set to the same cell, so it cannot point past the end either.
    const bool beyond = cell.area == "TEXT" && cell.row >= rows;
    if (beyond) cell.row = std::max(0, rows - 1);
    SetCurrentCell(cell);
    SetAnchor(cell);
    if (beyond) {
        EnsureRowVisible();
        LoadCurrentCell();
    }
    UpdateScrollSizes(true);
}

void CZwSanLView::ShowVoucher() {
    // Repeats the test behind the menu state, because the row and voucher column are used below
    // without further checks.
    if (!IsCommandEnabled(res::kCmdLookUp)) return;
    const CKwDoc::Row& row = m_pBook->m_Rows[static_cast<std::size_t>(CurrentCell().row)];
    const std::string& voucher =
        row[static_cast<std::size_t>(m_pBook->FindDisplayColumn(sanl_column::kVoucher))];
    // AppendRow put the full date behind the displayed cells, so the look-up works even when the
    // date columns are hidden. The month number is counted from it.
    const std::string& date =
        row[static_cast<std::size_t>(m_pBook->GetDisplayCount() + CZwSanLDoc::kHiddenDate)];
    const int month = CKwMonthArray().CountMonthsUpTo(date, m_pBook->GetDatabase());
    CKwApp* app = CKwApp::Instance();
    auto* type =
        app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(m_pBook->GetTabIndex())) : nullptr;
    if (type) type->OpenForm(100, 0, {sanl::VoucherArgument(month, voucher)});
    if (CKwMainFrm* frame = app ? app->GetMainFrame() : nullptr)
        frame->ShowControlBar(res::kBarInfoBox, false);
}

// ---- Printing.

void CZwSanLView::PreparePrintLayout() {
    // Carry rows from an earlier layout go first; otherwise they would be counted as lines of the
    // book and carried a second time.
    TakeOutPageLines();
    CForthView::PreparePrintLayout();
    const int rowsPerPage = GetRowsPerPage(true);
    // No row fits: the framework refuses the print, and there is no page to carry into.
    if (!m_pBook->m_bDetail || rowsPerPage < 1) return;
    sanl::AddPageCarryRows(*m_pBook, rowsPerPage, m_PageLines);
    // The carry rows lengthened the document, so the body must grow with it before pages are
    // drawn.
    Geometry().bodyRows = std::max(1, static_cast<int>(m_pBook->m_Rows.size()));
}

// Does nothing when no carry rows are recorded, so the print and preview paths can each call it
// without knowing whether any were added.
void CZwSanLView::TakeOutPageLines() {
    if (m_PageLines.empty()) return;
    sanl::RemovePageRows(*m_pBook, m_PageLines);
    Geometry().bodyRows = std::max(1, static_cast<int>(m_pBook->m_Rows.size()));
}

bool CZwSanLView::PrintBook(int command) {
    const bool printed = Print(command);
    TakeOutPageLines();
    // The printed pages moved the layout's origin.
    viewport()->repaint();
    return printed;
}

void CZwSanLView::OnEndPrintPreview() {
    // The rows are restored first, so the base class leaves the preview with the book's own lines.
    TakeOutPageLines();
    CForthView::OnEndPrintPreview();
}

void CZwSanLView::OverlayPrintBook() {
    // Overlay mode covers this one print and is switched off afterwards, so the next ordinary
    // print is not affected.
    SetOverlayPrinting(true);
    PrintBook(IsPrintDirect() ? res::kCmdPrintDirect : res::kCmdPrint);
    SetOverlayPrinting(false);
}

// Adds red rules under the rows of a printed detailed book. RuleCounts tells how many each row of
// the page gets, and both ends stop half a first column short of the table's edges.
void CZwSanLView::OnDraw(CFormDC& dc) {
    CForthView::OnDraw(dc);
    if (!dc.IsPrinting() || !m_pBook->m_bDetail) return;
    const int rowsPerPage = GetRowsPerPage(true);
    if (rowsPerPage < 1 || m_pBook->FindDisplayColumn(sanl_column::kSummary) < 0) return;
    const int first = dc.FirstRow();
    const std::vector<int> counts = sanl::RuleCounts(*m_pBook, first, first + rowsPerPage);
    const int left = GetColumnX(0, true, "TEXT", 0);
    const int inset = (GetColumnX(1, true, "TEXT", 0) - left) / 2;
    const int right = GetColumnX(m_pBook->GetDisplayCount(), true, "TEXT", 0);
    const int quarter = Geometry().GetLineSpacing(true) / 4;
    constexpr std::int32_t kRed = Rgb(255, 0, 0);
    for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
        // Starts from the top of the next row and works upwards. With a line spacing of 40 the
        // first rule lies 10 above the row's lower edge and a second one 20 above it.
        int y = GetRowTop(first + i + 1, dc.Device(), "TEXT") - quarter;
        for (int rule = 0; rule < counts[static_cast<std::size_t>(i)]; ++rule, y -= quarter)
            dc.Line(left + inset, y, right - inset, y, kRed, 1);
    }
}

// ---- Template.

QWidget* MakeBookView(CKwDoc& document, QWidget* parent) {
    // A document of another class gets the ordinary form view, so the cast failing is a normal
    // case.
    auto* book = dynamic_cast<CZwSanLDoc*>(&document);
    if (!book) return MakeFormView(document, parent);
    return new CZwSanLView(book, parent);
}

// Passes MakeBookView as the view factory, so documents made from this template open in the book
// view.
std::unique_ptr<CKwDocTemplate> MakeBookTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(res::kMenuLedger, CKwDocTemplate::MakeDocument<CZwSanLDoc>(),
                                            CKwDocTemplate::FrameKind::Form, MakeBookView, row.module,
                                            row.copyFlag);
}
