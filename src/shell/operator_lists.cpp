/*
 * Shows the stored operators and the permission items of one of them, and turns list commands and
 * check marks into calls on the operator store. The operator list keeps the records it read in row
 * order, finds the record of a selected row by its index, and reads everything again after a saved
 * change. The permission list is first given its items, tab and operator and then filled; from
 * then on a changed mark is written for that operator before it is accepted. Store refusals and
 * SQL errors end in a message.
 */
#include "shell/operator_lists.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <initializer_list>

#include "core/root_app.h"
#include "core/store_refusal.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "res/operator_ids.h"
#include "shell/operator_edit_dlg.h"
#include "shell/operator_store.h"

namespace {

constexpr int kPrefixLength = 2;
constexpr std::string_view kSharedPrefix = "00";

// Removes the menu items of the commands; with `firstSeparator` also the first separator.
void RemoveCommands(QMenu& popup, std::initializer_list<int> ids, bool firstSeparator = false) {
    // actions() returns a copy of the menu's list, so removing actions inside the loop does not
    // disturb it.
    for (QAction* action : popup.actions()) {
        const bool separator = action->isSeparator();
        const int id = separator ? 0 : action->data().toInt();
        const bool remove = separator ? firstSeparator : std::ranges::find(ids, id) != ids.end();
        if (!remove) continue;
        // Clearing the flag keeps every later separator in the menu.
        if (separator) firstSeparator = false;
        popup.removeAction(action);
        // removeAction only detaches the action; it is deleted here only when the popup owns it,
        // as another parent may still use it.
        if (action->parent() == &popup) delete action;
    }
}

void ShowFailure(const platform::SqlError& error) {
    platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
}

}  // namespace

// ---- COperatorList

COperatorList::COperatorList(COperatorStore& store, QWidget* parent) : CKwListCtrl(parent), store_(store) {}

void COperatorList::Fill() {
    // The operators are read before the rows are cleared, so a read that throws leaves rows and
    // records as they were. Row n must stay records_[n], because the other methods look up records
    // by row number.
    records_ = store_.Operators();
    DeleteAllItems();
    for (const CStr3Rec& op : records_)
        AddRow({op.code, op.name}, 0);
}

int COperatorList::FindCode(const std::string& code) const {
    for (std::size_t row = 0; row < records_.size(); ++row)
        if (records_[row].code == code) return static_cast<int>(row);
    return -1;
}

bool COperatorList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdOpen:
        case res::kCmdModify:
            return GetSelectedCount() == 1;
        case res::kCmdDelete:
            // The count is tested first, so the code is read only when exactly one row is
            // selected.
            return GetSelectedCount() == 1 && GetItemText(GetFirstSelected(), 0) != kAdministratorCode;
        default:
            return true;
    }
}

std::string COperatorList::GetDatabaseName() const {
    return store_.Database().name();
}

void COperatorList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconOperators};
}

void COperatorList::AdjustContextMenu(QMenu& popup) {
    RemoveCommands(popup, {res::kCmdCut, res::kCmdCopy, res::kCmdPaste});
}

void COperatorList::ShowRow(int row) {
    ClearSelection();
    SelectItem(row);
}

void COperatorList::ShowCode(const std::string& code) {
    // A code that is no longer listed gives -1, which becomes row 0.
    ShowRow(std::max(FindCode(code), 0));
}

bool COperatorList::RunEditDialog(COperatorEditDlg& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

// The dialog opens again after every saved operator, with the next free code and the last name, until
// the user cancels.
void COperatorList::NewItem() {
    int row = GetFirstSelected();
    // Without a selection the last row serves as the model: with three rows that is row 2. An
    // empty list leaves -1 and so an empty record.
    if (row < 0) row = GetItemCount() - 1;
    current_ = row >= 0 ? records_[static_cast<std::size_t>(row)] : CStr3Rec{};
    COperatorEditDlg dialog(store_, current_.code, current_.name, true, window());
    for (;;) {
        // Fill has renewed records_ since the last save, so the proposal counts the operator just
        // added: after 105 is stored, 106 comes next.
        dialog.ProposeCode(NextOperatorCode(records_));
        if (!RunEditDialog(dialog)) return;
        Fill();
        ShowCode(dialog.Code());
        const int shown = std::max(FindCode(dialog.Code()), 0);
        if (shown < static_cast<int>(records_.size()))
            dialog.SetName(records_[static_cast<std::size_t>(shown)].name);
    }
}

void COperatorList::ModifyItem() {
    const int row = GetFirstSelected();
    if (!IsCommandEnabled(res::kCmdModify) || row < 0) return;
    current_ = records_[static_cast<std::size_t>(row)];
    COperatorEditDlg dialog(store_, current_.code, current_.name, false, window());
    // Cancel and an OK without changes both end here, since nothing was written that the list
    // would have to show.
    if (!RunEditDialog(dialog) || !dialog.Changed()) return;
    // The logged-on operator (only the administrator reaches this dialog) keeps his new name.
    if (CRootApp* app = CRootApp::Instance()) {
        CKwDataFile& file = app->GetDataFile();
        if (file.GetOperatorCode() == dialog.OldCode()) file.SetOperatorName(dialog.Name());
    }
    Fill();
    ShowCode(dialog.Code());
}

// No question is asked; an operator named by any voucher stays.
void COperatorList::DeleteItems() {
    const int row = GetFirstSelected();
    // Row numbers below 1 cover no selection (-1) and the first row; the second test also refuses
    // a multiple selection and the administrator's code in whatever row it stands.
    if (row < 1 || !IsCommandAllowed(res::kCmdDelete)) return;
    const CStr3Rec op = records_[static_cast<std::size_t>(row)];
    try {
        // The name goes along so that the store can tell whether the operator is still the one
        // listed; false means that his code is still in use.
        if (!store_.Delete(op.code, op.name)) {
            platform::prompt().message("该操作员已有操作记录，不能删除！", platform::Icon::Stop);
            return;
        }
    } catch (const StoreRefusal& refusal) {
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
        return;
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    Fill();
    // The selection stays at the same position, or moves up when the last row went: deleting row 4
    // of five rows selects row 3.
    ShowRow(std::min(row, GetItemCount() - 1));
}

// ---- CPermissionList

CPermissionList::CPermissionList(COperatorStore& store, QWidget* parent)
    : CKwListCtrl(parent), store_(store) {}

void CPermissionList::SetItems(std::vector<std::string> prefixes, std::vector<std::string> codes,
                               std::vector<std::string> names) {
    prefixes_ = std::move(prefixes);
    codes_ = std::move(codes);
    names_ = std::move(names);
    // Fill reads names_ at every index of codes_, so missing names become empty texts and surplus
    // ones are dropped.
    names_.resize(codes_.size());
}

void CPermissionList::SetTab(int tab) {
    tab_ = tab;
}

// Only stores the operator; Fill has to follow, because marks are written for operator_ while the
// rows would still show the former operator's rights.
void CPermissionList::SetOperator(const std::string& code, const std::string& name) {
    operator_ = code;
    operatorName_ = name;
}

void CPermissionList::Fill() {
    DeleteAllItems();
    // While this is set, OnItemMarkChanging accepts marks without writing them, as they only
    // repeat what the store holds.
    filling_ = true;
    shownCodes_.clear();
    const std::string prefix = tab_ >= 0 && tab_ < static_cast<int>(prefixes_.size())
                                   ? prefixes_[static_cast<std::size_t>(tab_)]
                                   : "";
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        const std::string& code = codes_[i];
        if (operator_ == kAdministratorCode) {
            // The administrator holds the one item that stands for everything, whatever the tab.
            const int row = AddRow({names_[i]}, 0);
            shownCodes_.push_back(code);
            SetItemMark(row, code.starts_with(kSharedPrefix) ? 1 : 0);
            break;
        }
        // Item 0 is the administrator's item for everything and is not offered to other operators.
        if (i == 0 || !ShownOnTab(code, prefix)) continue;
        const int row = AddRow({names_[i]}, 0);
        // One code is added per row, in row order, since OnItemMarkChanging finds the permission
        // by row number.
        shownCodes_.push_back(code);
        SetItemMark(row, store_.HasPermission(operator_, code) ? 1 : 0);
    }
    filling_ = false;
}

bool CPermissionList::ShownOnTab(const std::string& code, const std::string& prefix) const {
    const std::string own = code.substr(0, kPrefixLength);
    if (own == prefix) return true;
    // The rights of programs that share the year file (the inventory program's catalogues, module 7
    // and 8) have no tab of their own: they are granted with the shared items.
    return prefix == kSharedPrefix && std::ranges::find(prefixes_, own) == prefixes_.end();
}

bool CPermissionList::IsCommandEnabled(int id) const {
    // Toggling works on several rows at once, so any selection is enough.
    if (id == res::kCmdTogglePermission) return GetSelectedCount() > 0 && IsCommandAllowed(id);
    return CKwListCtrl::IsCommandEnabled(id);
}

bool CPermissionList::OnCommand(int id) {
    if (id != res::kCmdTogglePermission) return CKwListCtrl::OnCommand(id);
    ToggleSelected();
    return true;
}

void CPermissionList::ToggleSelected() {
    // Each row is flipped by itself: a selection of one marked and one unmarked row ends with the
    // two marks exchanged.
    for (int row : GetSelectedIndexes())
        ChangeItemMark(row, !GetItemMark(row));
}

std::string CPermissionList::GetDatabaseName() const {
    return store_.Database().name();
}

void CPermissionList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconPermissions};
}

void CPermissionList::AdjustContextMenu(QMenu& popup) {
    QAction* cut = nullptr;
    for (QAction* action : popup.actions())
        if (!action->isSeparator() && action->data().toInt() == res::kCmdCut) cut = action;
    auto* toggle = new QAction(QStringLiteral("收授操作权"), &popup);
    toggle->setData(res::kCmdTogglePermission);
    // The new entry takes its place in front of the cut command, so it must be inserted before
    // RemoveCommands takes that one out. Without a cut command the null pointer makes Qt append it
    // at the end.
    popup.insertAction(cut, toggle);
    RemoveCommands(popup,
                   {res::kCmdOpen, res::kCmdNew, res::kCmdDelete, res::kCmdModify, res::kCmdCut,
                    res::kCmdCopy, res::kCmdPaste},
                   true);
}

// The result decides whether the mark may change, and the store is written first, so a mark is
// accepted only once the right is stored or was already as asked.
bool CPermissionList::OnItemMarkChanging(int item, bool marked) {
    if (filling_) return true;
    if (operator_ == kAdministratorCode || item < 0 || item >= static_cast<int>(shownCodes_.size()))
        return false;
    try {
        store_.SetPermission(operator_, operatorName_, shownCodes_[static_cast<std::size_t>(item)], marked,
                             GetItemText(item, 0));
    } catch (const StoreRefusal& refusal) {
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
        // The dialog reads the operators and their rights again, once this mark's change is over.
        QMetaObject::invokeMethod(this, &CPermissionList::Refused, Qt::QueuedConnection);
        return false;
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return false;
    }
    return true;
}
