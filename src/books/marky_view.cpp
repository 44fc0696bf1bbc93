/*
 * Draws the found ledger lines of a search document and connects its voucher and refresh commands.
 * Menu entries and registered commands use the same ids, and IsCommandEnabled decides for both
 * look-up and refresh whether they can run. The row under the cursor is turned into a voucher key,
 * which both enables the look-up and is the argument it passes on. The rows stay in the CMarkyDoc,
 * so a refresh has the document search again and then rebuilds the view around the remembered
 * cell.
 */
#include "books/marky_view.h"

#include <QMenu>
#include <cstdio>

#include "core/month_calendar.h"
#include "core/root_app.h"
#include "forms/form_data_type.h"
#include "res/books_ids.h"
#include "res/command_ids.h"
#include "res/ledger_ids.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"

namespace {

// Null when no action carries the id; QMenu::insertAction then appends at the end, which
// BuildContextMenu relies on.
QAction* FindAction(QMenu& popup, int id) {
    for (QAction* action : popup.actions())
        if (action->data().toInt() == id) return action;
    return nullptr;
}

}  // namespace

CMarkyView::CMarkyView(CMarkyDoc* doc, QWidget* parent) : CForthView(doc, parent), m_pSearch(doc) {
    const auto enabled = [this](CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); };
    Commands().On(
        res::kCmdLookUp, [this] { OnFindVoucher(); }, enabled);
    Commands().On(
        res::kCmdRefreshView, [this] { OnRefresh(); }, enabled);
    Commands().OnUpdate(res::kCmdBack, enabled);
}

std::string CMarkyView::GetHeadText(const std::string& note, const std::string& text) const {
    return note == "条件" && m_pSearch ? m_pSearch->m_strCaption : text;
}

void CMarkyView::PrepareNoteField(CFormHeadNote& note) {
    note.sWords = GetHeadText(note.sNote, note.sWords);
}

// Answers 1 only after drawing the cell itself, and 0 for every other cell. The row is checked
// against m_Rows before its hidden name is read.
int CMarkyView::DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) {
    if (!m_pSearch || area != "TEXT" || column != m_pSearch->FindDisplayColumn(CMarkyDoc::kAccount) ||
        m_pSearch->FindDisplayColumn(CMarkyDoc::kAccountName) >= 0 || row < 0 ||
        row >= static_cast<int>(m_pSearch->m_Rows.size()))
        return 0;
    DrawCell(row, column, dc, m_pSearch->Hidden(row, CMarkyDoc::kHiddenName),
             m_pSearch->DisplayedWork(column).align, "TEXT", 0);
    return 1;
}

void CMarkyView::BuildContextMenu(QMenu& popup) {
    const auto make = [this, &popup](int id, const char* text) {
        auto* action = new QAction(QString::fromUtf8(text), &popup);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    QAction* cut = FindAction(popup, res::kCmdCut);
    popup.insertAction(cut, make(res::kCmdLookUp, "查凭证"));
    if (cut) popup.insertSeparator(cut);
    popup.insertAction(FindAction(popup, res::kCmdSelectAll), make(res::kCmdRefreshView, "刷新"));
}

bool CMarkyView::IsCommandEnabled(int id) {
    if (id == res::kCmdBack) return false;
    if (id == res::kCmdLookUp) return !CurrentVoucherKey().empty();
    return true;
}

// The column test matters because the number is read from the voucher column: without that column
// no key can be formed.
std::string CMarkyView::CurrentVoucherKey() const {
    if (!m_pSearch || m_pSearch->GetTabIndex() == 2 || m_pSearch->FindDisplayColumn(CMarkyDoc::kVoucher) < 0)
        return {};
    const int row = CurrentCell().row;
    if (row < 0 || row >= static_cast<int>(m_pSearch->m_Rows.size())) return {};
    const std::string number = m_pSearch->Cell(row, CMarkyDoc::kVoucher);
    if (number.empty()) return {};  // the total line and opening rows have no voucher
    // The month comes from the row's hidden date, so it is there even if no date column is shown.
    // Month 3 with number "15" gives "03_15".
    const int month = CKwMonthArray().CountMonthsUpTo(m_pSearch->Hidden(row, CMarkyDoc::kHiddenDate),
                                                      m_pSearch->GetDatabase());
    char key[16];
    std::snprintf(key, sizeof key, "%02d_", month);
    return key + number;
}

// A key that is not empty also proves m_pSearch is set, so it is used below without a further
// test.
void CMarkyView::OnFindVoucher() {
    const std::string key = CurrentVoucherKey();
    if (key.empty()) return;
    CRootApp* app = CRootApp::Instance();
    if (auto* type =
            app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(m_pSearch->GetTabIndex())) : nullptr)
        type->OpenFormWithArg(100, 0, key);
    if (CKwApp* kw = dynamic_cast<CKwApp*>(app))
        if (CKwMainFrm* frame = kw->GetMainFrame()) frame->ShowControlBar(res::kBarInfoBox, false);
}

void CMarkyView::OnRefresh() {
    if (!m_pSearch) return;
    // The position is taken before the search runs, because the search replaces the rows it refers
    // to.
    KwCellPos current = CurrentCell();
    m_pSearch->RunSearch();
    // An empty result gets a blank row, so the clamp below has a row to land on.
    if (m_pSearch->m_Rows.empty()) m_pSearch->AppendEmptyRow();
    ResetView();
    const int rows = static_cast<int>(m_pSearch->m_Rows.size());
    // Fewer rows may come back: with the cursor on row 9 and 4 rows left it moves to row 3.
    if (current.area == "TEXT" && current.row >= rows) current.row = rows - 1;
    MoveToCell(current.row, current.column, 0, current.area);
    EnsureRowVisible();
    LoadCurrentCell();
    UpdateScrollSizes(true);
}

std::unique_ptr<CKwDocTemplate> MakeBookSearchTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CMarkyDoc>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            return new CMarkyView(static_cast<CMarkyDoc*>(&document), parent);
        },
        row.module, row.copyFlag);
}
