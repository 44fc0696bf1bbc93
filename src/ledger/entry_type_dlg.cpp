/*
 * Shows the stored entry types as rows of a list, lets the user maintain them there, and runs two
 * checks over the selected rows. Refill reads the types into shown_ and writes one row for each,
 * and the commands then work from the row texts or, for deletion, from the copy in shown_. New and
 * Modify hand over to the edit dialog, and Refill runs after a successful change so that rows and
 * shown_ stay in step. IsCommandAllowed ties the commands to the selection and the user's
 * permission. The surrounding dialog holds the list and turns its own confirmation into Modify.
 */
#include "ledger/entry_type_dlg.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clipboard_text.h"
#include "core/root_app.h"
#include "ledger/entry_type_dlg_edit.h"
#include "ledger/ledger_code_places.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/list_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr std::string_view kPermission = "0132";
// Code, usage text, name, debit and credit patterns, in the order of the list columns. Copy and
// Paste both count in this unit, so a new column has to be handled in both, in Refill and in
// RowType.
constexpr std::size_t kFieldsPerType = 5;

// Usage symbols: "×" forbidden, "√" fetchable, nothing for unspecified.
constexpr std::string_view kUsageSymbols[] = {"×", "√"};

// Without an application object the answer is no, so the changing commands stay off.
bool MayChange() {
    CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission(kPermission);
}

// Positions count QString characters, not UTF-8 bytes: each symbol takes several bytes in the
// std::string but one position here. A text that is too short gives unspecified, so an empty cell
// reads as 2 and 2.
int UsageOf(const QString& text, int position) {
    if (position >= text.size()) return CEntryType::usageUnspecified;
    for (int usage = 0; usage < 2; ++usage)
        if (text.mid(position, 1) == QString::fromUtf8(kUsageSymbols[usage])) return usage;
    return CEntryType::usageUnspecified;
}

// A closing line break leaves an empty last piece: "a\nb\n" gives "a", "b" and "". Paste relies on
// this when it checks the number of pieces.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> pieces{std::string()};
    for (char c : text) {
        if (c == '\n')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

}  // namespace

// ---- CEntryTypeList

CEntryTypeList::CEntryTypeList(CDaoDatabase* db, QWidget* parent)
    : CKwSetupList(db,
                   {.icons = {res::kIconEntryForbidden, res::kIconEntryFetchable},
                    .clipboardFormat = res::kEntryTypeClipboardFormat},
                   parent) {}

// Usage 2 adds no symbol, so usages 0 and 2 give "×", which ParseUsage reads back as 0 and 2.
std::string CEntryTypeList::UsageText(int use0, int use1) {
    std::string text;
    for (int usage : {use0, use1})
        if (usage == 0 || usage == 1) text += kUsageSymbols[usage];
    return text;
}

void CEntryTypeList::ParseUsage(const std::string& text, int& use0, int& use1) {
    const QString characters = QString::fromStdString(text);
    use0 = UsageOf(characters, 0);
    use1 = UsageOf(characters, 1);
}

void CEntryTypeList::Refill() {
    // LoadAll appends to the vector it is given, so shown_ has to be emptied along with the rows,
    // or each refill would add the types once more.
    DeleteAllItems();
    shown_.clear();
    CEntryType::LoadAll(shown_, db_);
    for (const CEntryType& type : shown_)
        AddRow({type.m_strCode, UsageText(type.m_nUse0, type.m_nUse1), type.m_strName, type.m_strDebit,
                type.m_strCredit},
               type.m_nUse0 == 0 || type.m_nUse0 == 1 ? type.m_nUse0 : -1);
}

// Built from the cell texts, so the column numbers must match the order in which Refill writes
// them.
CEntryType CEntryTypeList::RowType(int row) const {
    CEntryType type;
    type.m_strCode = GetItemText(row, 0);
    ParseUsage(GetItemText(row, 1), type.m_nUse0, type.m_nUse1);
    type.m_strName = GetItemText(row, 2);
    type.m_strDebit = GetItemText(row, 3);
    type.m_strCredit = GetItemText(row, 4);
    return type;
}

// The pointer leads into shown_ and is void after the next Refill; a caller that needs the type
// for longer takes a copy.
const CEntryType* CEntryTypeList::ShownType(const std::string& code) const {
    const auto found = std::ranges::find(shown_, code, &CEntryType::m_strCode);
    return found == shown_.end() ? nullptr : &*found;
}

void CEntryTypeList::ShowCode(const std::string& code) {
    ClearSelection();
    FindItemText(code, false);
}

bool CEntryTypeList::IsCommandEnabled(int id) const {
    // The two checks are this list's own commands, so their state is settled here; the base class
    // decides about the others.
    if (id == res::kCmdCheckVouchers || id == res::kCmdCheckUnique) return IsCommandAllowed(id);
    return CKwListCtrl::IsCommandEnabled(id);
}

bool CEntryTypeList::OnCommand(int id) {
    if (id == res::kCmdCheckVouchers) {
        OnCheckVouchers();
        return true;
    }
    if (id == res::kCmdCheckUnique) {
        OnCheckUnique();
        return true;
    }
    return CKwListCtrl::OnCommand(id);
}

void CEntryTypeList::AdjustContextMenu(QMenu& popup) {
    // The loop runs over a copy of the action list, so the menu can be changed inside it. Both
    // checks and a separator go in front of Cut, in the order of the table, and Cut itself is then
    // taken out.
    for (QAction* action : popup.actions()) {
        if (action->isSeparator() || action->data().toInt() != res::kCmdCut) continue;
        const struct {
            int id;
            const char* text;
        } added[] = {{res::kCmdCheckVouchers, "检测凭证"}, {res::kCmdCheckUnique, "唯一性检测"}};
        for (const auto& item : added) {
            auto* check = new QAction(QString::fromUtf8(item.text), &popup);
            check->setData(item.id);
            popup.insertAction(action, check);
        }
        popup.insertSeparator(action);
        popup.removeAction(action);
        // An action with another parent is left to that owner. The loop must end right after this,
        // since action may be gone.
        if (action->parent() == &popup) delete action;
        break;
    }
}

bool CEntryTypeList::IsCommandAllowed(int id) const {
    switch (id) {
        // Without the voucher store's reader there is nothing to check against.
        case res::kCmdCheckVouchers:
            return GetSelectedCount() >= 1 && GetMonthVoucherReader() != nullptr;
        case res::kCmdCheckUnique:
            // Crossing is a relation between two types, so a single row gives nothing to compare.
            return GetSelectedCount() >= 2;
        case res::kCmdNew:
            return MayChange();
        case res::kCmdOpen:
        case res::kCmdModify:
        case res::kCmdDelete:
            // Open, Modify and Delete work on the first selected row alone, hence exactly one row.
            return GetSelectedCount() == 1 && MayChange();
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

// One dialog serves every run, so each new type starts with the texts of the one before.
void CEntryTypeList::NewItem() {
    const int row = GetFirstSelected();
    // The selected type's code goes along as the source of the first texts; with no selection the
    // dialog starts empty except for a fresh code.
    CEntryTypeEditDlg edit(true, row >= 0 ? GetItemText(row, 0) : std::string(), db_, window());
    // Each OK stores one type and opens the dialog again; cancelling ends the series. The refill
    // in between shows the new type behind the reopened dialog.
    while (edit.exec() == QDialog::Accepted) {
        Refill();
        ShowCode(edit.Code());
    }
}

void CEntryTypeList::ModifyItem() {
    // The dialog's Validate calls this directly, without asking for the command's state first, so
    // selection and permission are tested here too.
    if (!IsCommandEnabled(res::kCmdModify)) return;
    CEntryTypeEditDlg edit(false, GetItemText(GetFirstSelected(), 0), db_, window());
    if (edit.exec() != QDialog::Accepted) return;
    Refill();
    ShowCode(edit.Code());
}

void CEntryTypeList::DeleteItems() {
    const int row = GetFirstSelected();
    if (row < 0) return;
    // Formulas that fetch along the type keep it (they are told, and nothing is deleted).
    const std::string code = GetItemText(row, 0);
    const CEntryType* shown = ShownType(code);
    if (!shown) return;
    // Delete compares the stored row with this copy, which keeps the state the user saw
    // independent of the list.
    const CEntryType loaded = *shown;
    // Only the type as the list shows it goes: one changed or recoded meanwhile is refused.
    if (!ChangeCodeWithTexts(db_, code_refs::CodeKind::entryType, code, {},
                             [&] { return CEntryType::Delete(code, db_, &loaded); }))
        return;
    Refill();
    if (GetItemCount() == 0) return;
    ClearSelection();
    // The selection stays at the same position, or moves to the new last row: after row 2 of three
    // rows (0 to 2) goes, min(2, 1) selects row 1.
    SelectItem(std::min(row, GetItemCount() - 1));
}

void CEntryTypeList::OnEditCopy() {
    std::string text;
    for (int row : GetSelectedIndexes())
        for (int column = 0; column < static_cast<int>(kFieldsPerType); ++column)
            text += GetItemText(row, column) + "\n";
    if (!text.empty()) CopyTextToClipboard(text, GetClipboardFormat());
}

void CEntryTypeList::Paste() {
    std::string text;
    if (!GetClipboardText(text, GetClipboardFormat())) return;
    const std::vector<std::string> pieces = SplitLines(text);
    // Whole types only: two types give 11 pieces, and 11 % 5 is 1. An empty text gives one piece,
    // which passes the remainder test but fails the minimum of 6.
    if (pieces.size() < kFieldsPerType + 1 || pieces.size() % kFieldsPerType != 1) return;
    std::vector<std::string> inserted;
    // With 11 pieces the loop takes the types at 0 and 5 and stops at 10, where only the empty
    // last piece is left.
    for (std::size_t first = 0; first + kFieldsPerType < pieces.size(); first += kFieldsPerType) {
        CEntryType type;
        type.m_strCode = pieces[first];
        // A code already in use is replaced by the next free one. As each type is stored before
        // the following one is looked up, two pasted types with the same code are told apart as
        // well.
        if (CEntryType existing; existing.Load(type.m_strCode, db_))
            type.m_strCode = CEntryType::NextCode(db_);
        ParseUsage(pieces[first + 1], type.m_nUse0, type.m_nUse1);
        type.m_strName = pieces[first + 2];
        type.m_strDebit = pieces[first + 3];
        type.m_strCredit = pieces[first + 4];
        // A refused type has already given its message; the rest are still pasted, and only the
        // stored ones get selected below.
        if (type.Insert(db_)) inserted.push_back(type.m_strCode);
    }
    Refill();
    ClearSelection();
    SelectItems(inserted);
}

void CEntryTypeList::OnCheckVouchers() {
    const MonthVoucherReader& read = GetMonthVoucherReader();
    if (!read) return;
    std::vector<CEntryType> types;
    // The types are taken once, before the months are read, so the whole run checks against the
    // same rules.
    for (int row : GetSelectedIndexes())
        types.push_back(RowType(row));
    CKwWaitWnd wait;
    bool correct = true;
    for (int month = 1; month <= 12; ++month) {
        // The reader wants two digits: 3 becomes "03", 12 stays "12".
        const std::string tt = (month < 10 ? "0" : "") + std::to_string(month);
        for (const MonthVoucher& voucher : read(tt, db_))
            for (const CEntryType& type : types) {
                // A voucher that breaks several of the selected types is asked about once for each
                // of them.
                if (!type.IsBrokenBy(voucher.lines)) continue;
                // Stays false for the rest of the run, so going on after a broken type still ends
                // with the "not correct" message. Declining to go on leaves at once, without a
                // closing message.
                correct = false;
                if (!platform::prompt().ask("凭证" + tt + "_" + voucher.number + "不符合：\n(" +
                                            type.m_strCode + ")" + type.m_strName +
                                            "\n对分录的限制！\n\t继续检测吗？"))
                    return;
            }
    }
    // The wait window has to go before the result is shown, as it would otherwise last until the
    // function returns.
    wait.Hide();
    platform::prompt().message(correct ? "检测完毕，结果正确！" : "检测完毕，结果不正确！",
                               platform::Icon::Information);
}

void CEntryTypeList::OnCheckUnique() {
    std::vector<CEntryType> types;
    const std::vector<int> rows = GetSelectedIndexes();
    for (int row : rows)
        types.push_back(RowType(row));
    int first = 0;
    int second = 0;
    // On a crossing, first and second are positions in types, which follows the selected rows, not
    // row numbers of the list. One crossing pair is reported per run.
    if (CEntryType::CheckUnique(types, first, second)) {
        platform::prompt().message("检测完毕，符合唯一性！", platform::Icon::Information);
        return;
    }
    const CEntryType& a = types[static_cast<std::size_t>(first)];
    const CEntryType& b = types[static_cast<std::size_t>(second)];
    platform::prompt().message("(" + a.m_strCode + ")" + a.m_strName + "\n  和\n(" + b.m_strCode + ")" +
                                   b.m_strName + "\n存在交叉部份！",
                               platform::Icon::Stop);
}

// ---- CEntryTypeDlg

CEntryTypeDlg::CEntryTypeDlg(CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgEntryTypes, parent), list_(new CEntryTypeList(db, this)) {
    setWindowTitle(QStringLiteral("分录类型"));
    // Enter has to reach Validate, which opens the selected type, instead of moving on to the next
    // control.
    SetEnterMovesFocus(false);
    SetControlId(list_, res::kEntryTypeList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    list_->Init();
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    // Widths and captions run in parallel, in the column order that Refill writes and RowType
    // reads.
    list_->SetColumns({60, 45, 250, 125, 125}, {"代码", "使用", "名称", "借方科目", "贷方科目"});
}

void CEntryTypeDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    list_->Refill();
}

bool CEntryTypeDlg::Validate() {
    list_->ModifyItem();
    // False keeps the dialog open after the change, whether the edit was stored or cancelled.
    return false;
}
