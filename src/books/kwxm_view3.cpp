/*
 * Shows the interest table and lets the user walk the account tree, switch options and open the
 * account book of a row. Commands change the document's conditions, have it compute its rows again
 * and then redraw them with ShowRowsAgain. Moving through the tree depends on the account code
 * column (code 2), so those commands are off while it is not displayed.
 */
#include "books/kwxm_view3.h"

#include "core/root_app.h"
#include "core/text_basics.h"
#include "forms/form_data_type.h"
#include "res/books_ids.h"

namespace {

// The account books of the main ledger and of the item ledger.
constexpr int kLedgerBooks = 102;
constexpr int kItemBooks = 122;

}  // namespace

// Pairs each command with the test that enables it and each option with the test that marks it
// set. codeInBody is copied into the state functions because they outlive the constructor.
CKwxmView3::CKwxmView3(CKwxmDoc3* doc, QWidget* parent) : CBookTableView(doc, parent), doc_(doc) {
    const auto codeInBody = [this] { return InBody() && doc_->FindDisplayColumn(2) >= 0; };
    Commands().On(
        res::kCmdForward, [this] { SubAccounts(); },
        [this, codeInBody](CommandState& state) {
            state.Enable(codeInBody() && doc_->HasSubAccounts(CurrentBodyCell(2)));
        });
    Commands().On(
        res::kCmdBack, [this] { Back(); }, [codeInBody](CommandState& state) { state.Enable(codeInBody()); });
    AddOption(
        res::kTableNextLevel, [this] { doc_->m_nAllLevels = 0; }, [this] { return doc_->m_nAllLevels == 0; });
    AddOption(
        res::kTableAllLevels, [this] { doc_->m_nAllLevels = 1; }, [this] { return doc_->m_nAllLevels != 0; });
    AddOption(
        res::kCmdIncludeUnreviewed, [this] { doc_->m_nIncludeUnreviewed = !doc_->m_nIncludeUnreviewed; },
        [this] { return doc_->m_nIncludeUnreviewed != 0; });
    AddOption(
        res::kTableDropLevel, [this] { doc_->m_nDropZero = !doc_->m_nDropZero; },
        [this] { return doc_->m_nDropZero != 0; });
    // Offered under the same condition as its menu entry in LeadingItems.
    if (!doc_->MainLedger())
        AddOption(
            res::kCmdOwnAccountRecords, [this] { doc_->m_nOwnAccount = !doc_->m_nOwnAccount; },
            [this] { return doc_->m_nOwnAccount != 0; });
    Commands().On(
        res::kCmdLookUp, [this] { LookUpBook(); },
        [this](CommandState& state) {
            CRootApp* app = CRootApp::Instance();
            state.Enable(InBody() && app && app->HasPermission(doc_->MainLedger() ? "0101" : "0201"));
        });
    Commands().On(res::kCmdRefreshView, [this] { Refresh(); });
    ResetView();
}

std::vector<CBookTableView::MenuEntry> CKwxmView3::LeadingItems() const {
    std::vector<MenuEntry> items = {
        {res::kCmdForward, "子目"},
        {res::kCmdBack, "后退"},
        {0, {}},
        {res::kTableNextLevel, "下级同级账户"},
        {res::kTableAllLevels, "所有下级账户"},
        {0, {}},
    };
    // Both ledgers use kCmdIncludeUnreviewed, but in the item ledger the value means the counter
    // account's records, hence the other label.
    if (doc_->MainLedger()) {
        items.push_back({res::kCmdIncludeUnreviewed, "包含未核凭证"});
    } else {
        items.push_back({res::kCmdOwnAccountRecords, "含本账户账簿记录"});
        items.push_back({res::kCmdIncludeUnreviewed, "含对方账户账簿记录"});
    }
    items.push_back({res::kTableDropLevel, "去掉利息为零的账户"});
    items.push_back({0, {}});
    items.push_back({res::kCmdLookUp, "查账"});
    return items;
}

void CKwxmView3::ResetLayout() {
    CBookTableView::ResetLayout();
    // The total line belongs to the next-level scope only.
    ShowTotalLine(doc_->m_nAllLevels == 0);
}

void CKwxmView3::PrepareNoteField(CFormHeadNote& note) {
    // The note's own words go in as the fallback, so notes HeadText does not know stay unchanged.
    note.sWords = doc_->HeadText(note.sNote, note.sWords);
}

void CKwxmView3::Refresh() {
    // Read before ComputeRows, which replaces the rows.
    const int row = CurrentCell().row;
    doc_->ComputeRows();
    ShowRowsAgain(row);
}

void CKwxmView3::SubAccounts() {
    if (!InBody() || doc_->FindDisplayColumn(2) < 0) return;
    // A copy, since ComputeRows empties the rows the code was read from.
    const std::string code = CurrentBodyCell(2);
    if (!doc_->HasSubAccounts(code)) return;
    doc_->m_strAccount = code;
    doc_->ComputeRows();
    ShowRowsAgain(0);
}

// With "1002-01-03" selected, the parent is "1002-01" and the table is computed for "1002", where
// the row "1002-01" is then selected.
void CKwxmView3::Back() {
    const int codePos = doc_->FindDisplayColumn(2);
    if (doc_->m_strAccount.empty() || codePos < 0) return;
    // In the direct sub-account scope this goes up one level and selects the account left.
    const std::string parent = LeftOfLastChar(CurrentBodyCell(2), '-');
    doc_->m_strAccount = LeftOfLastChar(parent, '-');
    doc_->ComputeRows();
    // Row 0 stands when the account left is not listed, for instance because accounts without
    // interest are dropped.
    int row = 0;
    for (int i = 0; i < static_cast<int>(doc_->m_Rows.size()); ++i)
        if (doc_->m_Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(codePos)] == parent) {
            row = i;
            break;
        }
    ShowRowsAgain(row);
}

void CKwxmView3::LookUpBook() {
    const std::string code = CurrentBodyCell(2);
    if (code.empty()) return;
    CRootApp* app = CRootApp::Instance();
    // Without an app or a form data type for this tab the pointer is null and nothing opens.
    auto* type = app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(doc_->GetTabIndex())) : nullptr;
    if (type) type->OpenForm(doc_->MainLedger() ? kLedgerBooks : kItemBooks, 0, {"01", "12", code});
}
