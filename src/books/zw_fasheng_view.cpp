/*
 * Connects the balance table's menu to its document: an option flips one of the document's
 * condition members, and the two navigation commands move the document's account down to the
 * current row's code or up to its parent. After a move or a refresh the document fills its rows
 * again, a blank row stands in when there are none, and the view shows them. For the total line
 * and the head notes the document supplies finished texts that the view only places.
 */
#include "books/zw_fasheng_view.h"

#include "res/books_ids.h"
#include "res/ledger_ids.h"

CZwFaShengEView::CZwFaShengEView(CZwFaShengEDoc* doc, QWidget* parent)
    : CBookTableView(doc, parent), doc_(doc) {
    // The same two conditions that DrillDown and DrillUp test before acting, so neither command is
    // offered where it would do nothing.
    const auto codeInBody = [this] { return InBody() && doc_->FindDisplayColumn(2) >= 0; };
    Commands().On(
        res::kCmdForward, [this] { DrillDown(); },
        [this, codeInBody](CommandState& state) {
            // False only asks whether the row's code has sub-accounts; true would move the
            // document's account merely by updating the command's state.
            state.Enable(codeInBody() && doc_->SetAccount(CurrentBodyCell(2), false) != 0);
        });
    Commands().On(
        res::kCmdBack, [this] { DrillUp(); },
        [this, codeInBody](CommandState& state) {
            std::string account;
            state.Enable(codeInBody() && doc_->GetAccount(account, false) != 0);
        });
    AddOption(
        res::kTableNextLevel, [this] { doc_->m_strLevel = "1"; }, [this] { return doc_->m_strLevel == "1"; });
    AddOption(
        res::kTableAllLevels, [this] { doc_->m_strLevel = "0"; }, [this] { return doc_->m_strLevel != "1"; });
    AddOption(
        res::kCmdIncludeUnreviewed, [this] { doc_->m_nIncludeUnreviewed = !doc_->m_nIncludeUnreviewed; },
        [this] { return doc_->m_nIncludeUnreviewed != 0; });
    AddOption(
        res::kTableDropLevel, [this] { doc_->m_nDropLevel = !doc_->m_nDropLevel; },
        [this] { return doc_->m_nDropLevel != 0; });
    AddOption(
        res::kTableDropWithout, [this] { doc_->m_nDropWithout = !doc_->m_nDropWithout; },
        [this] { return doc_->m_nDropWithout != 0; });
    // LeadingItems adds the matching menu entry under the same condition; the two have to stay in
    // step.
    if (doc_->LedgerTable() != "P0")
        AddOption(
            res::kCmdOwnAccountRecords, [this] { doc_->m_nSecondFlag = !doc_->m_nSecondFlag; },
            [this] { return doc_->m_nSecondFlag != 0; });
    Commands().On(res::kCmdRefreshView, [this] { Refresh(); });
    ResetView();
}

std::vector<CBookTableView::MenuEntry> CZwFaShengEView::LeadingItems() const {
    const bool ledger = doc_->LedgerTable() == "P0";
    std::vector<MenuEntry> items = {
        {res::kCmdForward, "子目余额"},
        {res::kCmdBack, "后退"},
        {0, {}},
        {res::kTableNextLevel, "下级同级账户"},
        {res::kTableAllLevels, "所有下级账户"},
        {0, {}},
        {res::kCmdIncludeUnreviewed, ledger ? "包含未核凭证" : "含对方账户账簿记录"},
    };
    if (!ledger) items.push_back({res::kCmdOwnAccountRecords, "含本账户账簿记录"});
    items.push_back({res::kTableDropLevel, "去掉余额平的账户"});
    items.push_back({res::kTableDropWithout, "去掉零发生额的账户"});
    return items;
}

void CZwFaShengEView::ResetLayout() {
    CBookTableView::ResetLayout();
    // With sub-accounts of every level a parent and its sub-accounts would both be counted.
    ShowTotalLine(doc_->m_strLevel != "0");
}

void CZwFaShengEView::ComputeTotals(CFormDC& dc) {
    const KwTotalsPage page{dc.IsPrinting(), doc_->GetPageSum(), Geometry().AreaRows(FormArea::kText),
                            dc.FirstRow(), GetRowsPerPage(dc.IsPrinting())};
    const std::vector<std::string> texts = doc_->TotalLine(page);
    // A hidden direction column has a negative position, which no c equals, so nothing is centred
    // for it.
    const int direction[] = {doc_->FindDisplayColumn(4), doc_->FindDisplayColumn(25)};
    for (int c = 0; c < static_cast<int>(texts.size()); ++c) {
        if (texts[static_cast<std::size_t>(c)].empty()) continue;
        const bool centred = c == direction[0] || c == direction[1];
        DrawCellByName(0, c, dc, texts[static_cast<std::size_t>(c)], centred ? "MID" : "RIGHT", "FORMFOOT",
                       0);
    }
}

void CZwFaShengEView::PrepareNoteField(CFormHeadNote& note) {
    note.sWords = doc_->HeadText(note.sNote, note.sWords);
}

void CZwFaShengEView::Reload(int row) {
    doc_->FillData();
    if (doc_->m_Rows.empty()) doc_->AppendEmptyRow();
    ShowRowsAgain(row);
}

void CZwFaShengEView::DrillDown() {
    if (!InBody() || doc_->FindDisplayColumn(2) < 0) return;
    // On 0 the document's account is unchanged, so the rows on screen still belong to it and are
    // not read again.
    if (doc_->SetAccount(CurrentBodyCell(2), true) == 0) return;
    Reload(0);
}

// Leaving 1002-01, for example, makes 1002 the document's account and puts the cursor on the row
// whose code is 1002-01.
void CZwFaShengEView::DrillUp() {
    const int codePos = doc_->FindDisplayColumn(2);
    if (!InBody() || codePos < 0) return;
    std::string left;
    if (doc_->GetAccount(left, true) == 0) return;
    doc_->FillData();
    if (doc_->m_Rows.empty()) doc_->AppendEmptyRow();
    // Looked up again because FillData may have rebuilt the columns, so codePos may no longer be
    // right.
    const int position = doc_->FindDisplayColumn(2);
    // The first row is the fallback when the account left is not listed, for instance because an
    // option drops accounts without a balance or amounts.
    int row = 0;
    for (int i = 0; position >= 0 && i < static_cast<int>(doc_->m_Rows.size()); ++i)
        if (doc_->m_Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(position)] == left) {
            row = i;
            break;
        }
    ShowRowsAgain(row);
}

// Keeps the row number, not the account: if the new rows differ, another account may stand there.
void CZwFaShengEView::Refresh() {
    Reload(CurrentCell().row);
}

std::unique_ptr<CKwDocTemplate> MakeFaShengTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CZwFaShengEDoc>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            // The cast relies on MakeDocument above naming the same document class; change both
            // together.
            return new CZwFaShengEView(static_cast<CZwFaShengEDoc*>(&document), parent);
        },
        row.module, row.copyFlag);
}
