/*
 * Shows the voucher summary, draws its totals and lets the user move between account levels.
 * Commands pass through IsCommandEnabled, and the level commands change the document's
 * m_strPrefix, have it fill its rows again and then call ShowRows to place the cursor and scroll.
 * Totals are added up from the displayed cell texts, for the whole table or for the printed page.
 * The info box belongs to the main frame and may be absent, so it is tested before use.
 */
#include "vouchers/kwzwpz_all_view.h"

#include <QMenu>
#include <cstdio>

#include "core/code_key.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "forms/form_data_type.h"
#include "ledger/account_subject.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/ledger_ids.h"
#include "shell/info_box.h"
#include "vouchers/kwzwpz_all_sum.h"
#include "vouchers/voucher_head.h"

namespace {

// The commands of the table.
constexpr int kSubLevel = res::kCmdForward;
constexpr int kLevelUp = res::kCmdBack;

// Answers null when the popup has no such action; Qt then appends whatever is inserted before it.
QAction* FindAction(QMenu& popup, int id) {
    for (QAction* action : popup.actions())
        if (action->data().toInt() == id) return action;
    return nullptr;
}

}  // namespace

CKwzwpzAllView::CKwzwpzAllView(CKwzwpzAllDoc* doc, QWidget* parent)
    : CForthView(doc, parent), m_pSummary(doc) {
    // One enabling function serves the four commands, since the state carries the id that
    // IsCommandEnabled decides on.
    const auto enabled = [this](CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); };
    Commands().On(
        res::kCmdLookUp, [this] { OnOpenLedger(); }, enabled);
    Commands().On(
        kSubLevel, [this] { OnSubLevel(); }, enabled);
    Commands().On(
        kLevelUp, [this] { OnLevelUp(); }, enabled);
    Commands().On(
        res::kCmdRefreshView, [this] { OnRefresh(); }, enabled);
    ResetView();
}

void CKwzwpzAllView::ResetLayout() {
    // One totals line under the body.
    if (m_pSummary) m_Geo.underRows = 1;
    // The totals line must be counted before the base class works out the layout.
    CForthView::ResetLayout();
}

// Empty outside the table body and also while the account column is hidden, because Cell finds no
// position then; the level and ledger commands then do nothing.
std::string CKwzwpzAllView::CurrentAccount() const {
    if (!m_pSummary || CurrentCell().area != "TEXT") return {};
    return m_pSummary->Cell(CurrentCell().row, CKwzwpzAllDoc::kAccount);
}

// The subtree includes the account itself, so a count of 1 means nothing lies below it. The empty
// code is tested first: CurrentAccount answers it when there is no document, which keeps the
// pointer from being used.
bool CKwzwpzAllView::HasSubAccounts(const std::string& code) const {
    if (code.empty() || !m_pSummary->GetDatabase()) return false;
    return GetSqlLong(m_pSummary->GetDatabase(),
                      "Select Count(*) From Subt Where " + code_key::subtreeCondition("KNO", code)) > 1;
}

void CKwzwpzAllView::OnEnterCell(int row, int column, std::string_view area) {
    CForthView::OnEnterCell(row, column, area);
    if (!m_pSummary || area != "TEXT" || row < 0 || row >= static_cast<int>(m_pSummary->m_Rows.size()))
        return;
    // The box follows the cursor only on the account and name cells, and only while it is visible,
    // which spares the account lookup on other moves.
    const bool accountCell = column == m_pSummary->FindDisplayColumn(CKwzwpzAllDoc::kAccount) ||
                             column == m_pSummary->FindDisplayColumn(CKwzwpzAllDoc::kName);
    COutBox* box = m_pSummary->InfoBox();
    if (accountCell && box && box->isVisible())
        ShowAccountInfo(m_pSummary->Cell(row, CKwzwpzAllDoc::kAccount));
}

void CKwzwpzAllView::ShowAccountInfo(const std::string& code) {
    COutBox* box = m_pSummary ? m_pSummary->InfoBox() : nullptr;
    if (!box) return;
    // Cleared before the code is tested, so a row without an account leaves the box empty instead
    // of showing the previous account.
    box->Clear();
    if (code.empty()) return;
    CZwSubt account(CZwSubt::ledgerMode);
    account.SetCode(code);
    std::string fullName;
    std::vector<std::string> codes, levelNames;
    // The count tells three cases apart: 0 for an unknown account, 1 for a lowest one, and more
    // for an account with others below it, which is still described after the notice.
    const int count = account.GetFullName(m_pSummary->GetDatabase(), fullName, codes, levelNames);
    if (count == 0) {
        box->AddLine("科目：" + code + " 不存在！");
        return;
    }
    if (count > 1) box->AddLine("科目：" + code + " 非最低级！");
    box->AddLine("代码：" + code);
    box->AddLine("名称：" + fullName);
    for (std::size_t i = 0; i < levelNames.size(); ++i) {
        char text[256];
        std::snprintf(text, sizeof text, "%-3d级：%s", static_cast<int>(i + 1), levelNames[i].c_str());
        box->AddLine(text);
    }
}

void CKwzwpzAllView::ClearInfo() {
    if (COutBox* box = m_pSummary ? m_pSummary->InfoBox() : nullptr) box->Clear();
}

std::string CKwzwpzAllView::GetHeadText(const std::string& note, const std::string& text) const {
    if (!m_pSummary) return text;
    const std::vector<std::string> keys = SplitVoucherKeys(m_pSummary->m_strKeys);
    // The count is that of the split keys: "03_0009" followed by "03_0002" gives 2, with 03_0002
    // as the start and 03_0009 as the end.
    if (note == "汇总凭证数") return std::to_string(keys.size());
    // The list stores its choice from the bottom row up: the last key is the lowest voucher.
    if (note == "起始凭证号") return keys.empty() ? std::string() : keys.back();
    if (note == "终止凭证号") return keys.empty() ? std::string() : keys.front();
    return text;
}

void CKwzwpzAllView::PrepareNoteField(CFormHeadNote& note) {
    // Only the words are replaced; the note keeps its name, so a later call finds it again and
    // follows a changed choice of vouchers.
    note.sWords = GetHeadText(note.sNote, note.sWords);
}

int CKwzwpzAllView::DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) {
    if (!m_pSummary) return 0;
    // While the name column is hidden, the account column shows the name from the hidden cell. The
    // cell itself still holds the code, so CurrentAccount and the level commands work as before.
    // The row is tested here because Hidden throws outside the table.
    if (area == "TEXT" && column == m_pSummary->FindDisplayColumn(CKwzwpzAllDoc::kAccount) &&
        m_pSummary->FindDisplayColumn(CKwzwpzAllDoc::kName) < 0 && row >= 0 &&
        row < static_cast<int>(m_pSummary->m_Rows.size())) {
        DrawCell(row, column, dc, m_pSummary->Hidden(row), m_pSummary->DisplayedWork(column).align, "TEXT",
                 0);
        return 1;
    }
    // In the head, row picks a line of m_HeadNotes and column a place in it; the value found there
    // is the index into the definition's notes. A note named "凭证号" is answered with 1 without
    // being drawn, in print only.
    if (dc.IsPrinting() && area == "HEAD") {
        const auto& lines = m_pSummary->m_HeadNotes;
        if (row >= 0 && row < static_cast<int>(lines.size()) && column >= 0 &&
            column < static_cast<int>(lines[row].notes.size()) &&
            m_pSummary->Definition().notes.at(lines[row].notes[column]).sNote == "凭证号")
            return 1;
    }
    return 0;
}

void CKwzwpzAllView::GetTotalCaption(CFormDC& dc) {
    const int account = m_pSummary ? m_pSummary->FindDisplayColumn(CKwzwpzAllDoc::kAccount) : -1;
    // The caption stands under the account column and is left out when that column is hidden.
    if (account >= 0) DrawCellByName(0, account, dc, "合      计", "MID", "FORMFOOT", 0);
}

void CKwzwpzAllView::DrawTotals(CFormDC& dc) {
    if (!m_pSummary) return;
    for (const int code : {CKwzwpzAllDoc::kAccount, CKwzwpzAllDoc::kDebit, CKwzwpzAllDoc::kCredit})
        DrawFormFootLines(m_pSummary->FindDisplayColumn(code), dc);
}

void CKwzwpzAllView::SumTotals(CFormDC& dc, double& debit, double& credit) const {
    int first = 0, last = static_cast<int>(m_pSummary->m_Rows.size()) - 1;
    if (dc.IsPrinting()) {
        // With 50 rows, 20 to a page and a page starting at row 20, last is 39. The page sum then
        // covers rows 20 to 39; otherwise the total runs from row 0 to 39, a running total up to
        // the end of the page. On screen all rows count.
        const int pageFirst = dc.FirstRow();
        last = std::min(last, pageFirst + std::max(1, GetRowsPerPage(true)) - 1);
        if (m_pSummary->GetPageSum()) first = pageFirst;
    }
    SumRows(first, last, debit, credit);
}

void CKwzwpzAllView::SumRows(int first, int last, double& debit, double& credit) const {
    // Both ends are included. An empty table comes with last at -1, so the loop does not run and
    // both sums stay 0.
    debit = credit = 0;
    for (int row = first; row <= last; ++row) {
        debit += TextToDouble(m_pSummary->Cell(row, CKwzwpzAllDoc::kDebit));
        credit += TextToDouble(m_pSummary->Cell(row, CKwzwpzAllDoc::kCredit));
    }
}

void CKwzwpzAllView::ComputeTotals(CFormDC& dc) {
    if (!m_pSummary) return;
    double debit = 0, credit = 0;
    SumTotals(dc, debit, credit);
    const SummaryFoot foot = SummaryFootTexts(debit, credit);
    // Texts of hidden columns are skipped. The difference is drawn in the name column, so it does
    // not appear while the names are hidden.
    const auto draw = [&](int code, const std::string& text, const char* align) {
        const int position = m_pSummary->FindDisplayColumn(code);
        if (position >= 0 && !text.empty()) DrawCellByName(0, position, dc, text, align, "FORMFOOT", 0);
    };
    draw(CKwzwpzAllDoc::kDebit, foot.debit, "RIGHT");
    draw(CKwzwpzAllDoc::kCredit, foot.credit, "RIGHT");
    draw(CKwzwpzAllDoc::kName, foot.difference, "MID");
}

void CKwzwpzAllView::BuildContextMenu(QMenu& popup) {
    const auto make = [this, &popup](int id, const char* text) {
        // The popup is the parent of the action and deletes it along with itself. The id is
        // captured by value because the action fires after this function has returned.
        auto* action = new QAction(QString::fromUtf8(text), &popup);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    // The new entries go before the cut command in the order they are inserted here. If it is
    // missing they are appended, and the closing separator is left out because nothing follows it.
    QAction* cut = FindAction(popup, res::kCmdCut);
    popup.insertAction(cut, make(res::kCmdLookUp, "查分类账"));
    popup.insertSeparator(cut);
    popup.insertAction(cut, make(kSubLevel, "按子目汇总"));
    popup.insertAction(cut, make(kLevelUp, "后退"));
    if (cut) popup.insertSeparator(cut);
    popup.insertAction(FindAction(popup, res::kCmdSelectAll), make(res::kCmdRefreshView, "刷新"));
}

bool CKwzwpzAllView::IsCommandEnabled(int id) {
    switch (id) {
        case res::kCmdLookUp:
            return CurrentCell().area == "TEXT";
        case kSubLevel:
            // This runs a count in the database whenever the state of the command is asked for.
            return HasSubAccounts(CurrentAccount());
        case kLevelUp:
            return m_pSummary && !m_pSummary->m_strPrefix.empty();
        default:
            return true;
    }
}

void CKwzwpzAllView::OnOpenLedger() {
    const std::string account = CurrentAccount();
    if (account.empty()) return;
    CRootApp* app = CRootApp::Instance();
    // The cast gives null when the index belongs to another kind of data type, and the command
    // then does nothing.
    if (auto* type =
            app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(m_pSummary->GetTabIndex())) : nullptr)
        type->OpenForm(102, 0, {"01", "12", account});
}

void CKwzwpzAllView::ShowRows(int row) {
    // The clamp below needs at least one row: with none its upper bound would be -1, below the
    // lower one, which std::clamp does not allow.
    if (m_pSummary->m_Rows.empty()) m_pSummary->AppendEmptyRow();
    ResetView();
    const int rows = static_cast<int>(m_pSummary->m_Rows.size());
    KwCellPos cell;
    cell.row = std::clamp(row, 0, rows - 1);
    SetCurrentCell(cell);
    SetAnchor(cell);
    LoadCurrentCell();
    EnsureRowVisible();
    UpdateScrollSizes(true);
    // The box may still describe an account of the rows shown before.
    ClearInfo();
}

void CKwzwpzAllView::OnSubLevel() {
    const std::string account = CurrentAccount();
    if (!HasSubAccounts(account)) return;
    // FillRows reads the prefix, so it is set first: with "1001" the table then lists accounts
    // such as "1001-01".
    m_pSummary->m_strPrefix = account;
    m_pSummary->FillRows();
    ShowRows(0);
}

void CKwzwpzAllView::OnLevelUp() {
    if (!m_pSummary || m_pSummary->m_strPrefix.empty()) return;
    // A copy, since the prefix is overwritten next. After the refill it finds the row of the
    // account the user came from; if that row is not there, the cursor goes to the first one.
    const std::string left = m_pSummary->m_strPrefix;
    m_pSummary->m_strPrefix = code_key::parentOf(left);
    m_pSummary->FillRows();
    int row = 0;
    for (int i = 0; i < static_cast<int>(m_pSummary->m_Rows.size()); ++i)
        if (m_pSummary->Cell(i, CKwzwpzAllDoc::kAccount) == left) row = i;
    ShowRows(row);
}

void CKwzwpzAllView::OnRefresh() {
    if (!m_pSummary) return;
    m_pSummary->FillRows();
    // The table may have become shorter; ShowRows brings a row beyond the end back to the last
    // one.
    ShowRows(CurrentCell().area == "TEXT" ? CurrentCell().row : 0);
}

std::unique_ptr<CKwDocTemplate> MakeVoucherSummaryTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CKwzwpzAllDoc>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            // The cast holds because this same template creates its documents as CKwzwpzAllDoc;
            // the two must be changed together.
            return new CKwzwpzAllView(static_cast<CKwzwpzAllDoc*>(&document), parent);
        },
        row.module, row.copyFlag);
}
