// The list of a code directory: its hooks and commands go to the dialog.
#include <QMenu>
#include <algorithm>

#include "res/command_ids.h"
#include "ui/code_list_dlg.h"
#include "ui/list_commands.h"

namespace {

// The level moves join menu 300 before its cut item.
void insertLevelMoves(QMenu& popup) {
    // Stays null when the menu has no cut item; insertActions then appends the moves at the end.
    QAction* cut = nullptr;
    for (QAction* action : popup.actions()) {
        if (ui::MenuCommandId(*action) == res::kCmdCut) cut = action;
    }
    // The popup owns the new actions. The arrow after the tab is only displayed as a shortcut and
    // binds no key.
    auto* up = new QAction(QStringLiteral("后退(&X)\t←"), &popup);
    up->setData(res::kCmdBack);
    auto* down = new QAction(QStringLiteral("前进(&I)\t→"), &popup);
    down->setData(res::kCmdForward);
    auto* separator = new QAction(&popup);
    separator->setSeparator(true);
    popup.insertActions(cut, {up, down, separator});
}

}  // namespace

CCodeListCtrl::CCodeListCtrl(CCodeListDlg& dialog, QWidget* parent) : CKwListCtrl(parent), dialog_(dialog) {}

bool CCodeListCtrl::OnCommand(int id) {
    if (!dialog_.IsDialogCommandAllowed(id)) return false;
    // Remains false when the operation is broken off by an error, because the assignment inside
    // the guard is then not reached.
    bool handled = false;
    dialog_.RunGuarded([&] { handled = CKwListCtrl::OnCommand(id); });
    return handled;
}

void CCodeListCtrl::AdjustContextMenu(QMenu& popup) {
    // Inserted before the dialog is asked, so that its hook sees the complete menu and can change
    // the level moves as well.
    insertLevelMoves(popup);
    dialog_.AdjustContextMenu(popup, *this);
}

bool CCodeListCtrl::IsCommandAllowed(int id) const {
    struct Rule {
        int id;
        bool (*holds)(const CCodeListCtrl& list);
    };
    // Conditions that depend on the list's own state. A command without an entry has none and is
    // decided by the dialog alone.
    static constexpr Rule kRules[] = {
        {res::kCmdOpen, [](const CCodeListCtrl& l) { return l.GetSelectedCount() > 0; }},
        {res::kCmdDelete, [](const CCodeListCtrl& l) { return l.GetSelectedCount() > 0; }},
        {res::kCmdModify, [](const CCodeListCtrl& l) { return l.GetSelectedCount() == 1; }},
        {res::kCmdBack, [](const CCodeListCtrl& l) { return !l.dialog_.CurrentCode().empty(); }},
        {res::kCmdForward,
         [](const CCodeListCtrl& l) {
             // The count is tested first, so the index passed on is valid and HasSubCodes is asked
             // only for a single code. Column 0 holds the code.
             return l.GetSelectedCount() == 1 &&
                    l.dialog_.HasSubCodes(l.GetItemText(l.GetFirstSelected(), 0));
         }},
    };
    const auto rule = std::ranges::find(kRules, id, &Rule::id);
    // A rule can only refuse; when it holds, the dialog still has the last word.
    if (rule != std::end(kRules) && !rule->holds(*this)) return false;
    return dialog_.IsListCommandAllowed(id);
}

bool CCodeListCtrl::IsCommandEnabled(int id) const {
    // Must come before the base class, whose answer is not wanted for commands it does not know
    // from its own menu.
    if (dialog_.IsAddedListCommand(id)) return dialog_.IsListCommandAllowed(id);
    return CKwListCtrl::IsCommandEnabled(id);
}

void CCodeListCtrl::GetIcons(std::vector<int>& ids) const {
    dialog_.GetIcons(ids);
}

int CCodeListCtrl::GetColumnFormat(int column) const {
    return dialog_.GetColumnFormat(column);
}

unsigned CCodeListCtrl::GetClipboardFormat() const {
    return dialog_.GetClipboardFormat();
}

std::string CCodeListCtrl::GetDatabaseName() const {
    // A dialog may run without a database; the name is then empty.
    return dialog_.Database() ? dialog_.Database()->name() : std::string();
}

void CCodeListCtrl::CopyItems(bool cut) {
    // The dialog's default comes back through CopyListItems, which names the base class
    // explicitly. A plain call to CopyItems there would land here again and never end. Reading the
    // clipboard follows the same path.
    dialog_.CopyItems(cut);
}

int CCodeListCtrl::ReadClipboardItems(Strings& out, bool& cut) {
    return dialog_.ReadClipboardItems(out, cut);
}

void CCodeListCtrl::NewItem() {
    dialog_.NewCodes();
}

void CCodeListCtrl::OpenItem() {
    // The dialog's OnOK calls this directly, past OnCommand, so the permission test and the guard
    // are needed here too.
    if (dialog_.IsDialogCommandAllowed(res::kCmdOpen)) dialog_.RunGuarded([this] { dialog_.OpenCode(); });
}

void CCodeListCtrl::ModifyItem() {
    dialog_.ModifyCode();
}

void CCodeListCtrl::DeleteItems() {
    dialog_.DeleteCodes();
}

void CCodeListCtrl::OnEditCut() {
    // CutOrCopy asks for permission itself, under the id of cut or copy.
    dialog_.CutOrCopy(true);
}

void CCodeListCtrl::OnEditCopy() {
    dialog_.CutOrCopy(false);
}

void CCodeListCtrl::Paste() {
    dialog_.PasteCodes();
}

void CCodeListCtrl::LevelUp() {
    // The dialog owns the current level; the list only shows it and passes the key or menu command
    // on.
    dialog_.LevelUp();
}

void CCodeListCtrl::LevelDown() {
    dialog_.LevelDown();
}
