/*
 * Runs a tree's commands from menu, keys and double clicks through one table that calls virtual
 * actions, which derived trees override. A command is normally checked first by IsCommandEnabled,
 * which joins the general condition on selection and clipboard with the derived tree's
 * IsCommandAllowed. Initialize has to run before the menu, icons and clipboard format are usable.
 * Copy and cut write the selected item's path together with the database name, and reading the
 * clipboard keeps the source's name for the derived tree.
 */
#include "ui/tree_ctrl.h"

#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "platform/clipboard.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "ui/calc_dlg.h"
#include "ui/guarded_command.h"
#include "ui/list_clipboard.h"
#include "ui/list_commands.h"
#include "ui/list_icons.h"

namespace {

// Commands from the control's own menu, keys and double clicks: an error ends here as a message.
void RunGuardedCommand(CKwTreeCtrl& control, int id) {
    ui::RunGuarded(ui::ListCommandName(id), [&control, id] { control.OnCommand(id); });
}

void RunGuardedOpen(CKwTreeCtrl& control) {
    ui::RunGuarded(ui::ListCommandName(res::kCmdOpen), [&control] { control.OpenItem(); });
}

}  // namespace

CKwTreeCtrl::CKwTreeCtrl(QWidget* parent) : QTreeWidget(parent), menu_(std::make_unique<QMenu>()) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &CKwTreeCtrl::OnContextMenuRequested);
}

CKwTreeCtrl::~CKwTreeCtrl() = default;

void CKwTreeCtrl::OnCalculator() {
    CCalcDlg calculator(nullptr, {}, nullptr);
    calculator.exec();
}

void CKwTreeCtrl::Initialize() {
    // The hooks are virtual, so they are asked here and not in the constructor, where a derived
    // tree's overrides would not yet be reached.
    clipboardFormat_ = GetClipboardFormat();
    databaseName_ = GetDatabaseName();
    // Emptying the menu first keeps a second Initialize from doubling its entries.
    menu_->clear();
    ui::FillTreeContextMenu(*menu_);
    AdjustContextMenu(*menu_);
    LoadIcons();
}

void CKwTreeCtrl::LoadIcons() {
    std::vector<int> first;
    std::vector<int> second;
    GetIcons(first, second);
    // A tree that supplies no icons keeps the lists it already has.
    if (first.empty()) return;
    firstIcons_.clear();
    secondIcons_.clear();
    for (std::size_t i = 0; i < first.size(); ++i) {
        firstIcons_.push_back(ui::LoadIconResource(first[i]));
        // A short second list is padded with empty icons so both stay equally long: three first
        // ids and two second ids give a third pair with an empty second icon.
        secondIcons_.push_back(i < second.size() ? ui::LoadIconResource(second[i]) : QIcon());
    }
}

unsigned CKwTreeCtrl::GetClipboardFormat() const {
    return res::kDefaultListClipboardFormat;
}

std::string CKwTreeCtrl::GetDatabaseName() const {
    return {};
}

void CKwTreeCtrl::GetIcons(std::vector<int>&, std::vector<int>&) const {}

void CKwTreeCtrl::AdjustContextMenu(QMenu&) {}

bool CKwTreeCtrl::IsCommandEnabled(int id) const {
    ui::ListCommandState state;
    state.selectedCount = SelectedItem() ? 1 : 0;
    // Format 0 counts as no format, so the clipboard is not asked and paste finds nothing to read.
    state.clipboardHasFormat = clipboardFormat_ != 0 && platform::clipboardHasFormat(clipboardFormat_);
    return ui::TreeBaseCondition(id, state) && IsCommandAllowed(id);
}

bool CKwTreeCtrl::IsCommandAllowed(int) const {
    return true;
}

QTreeWidgetItem* CKwTreeCtrl::SelectedItem() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.front();
}

int CKwTreeCtrl::GetItemPath(Strings& out, QTreeWidgetItem* item) const {
    out.clear();
    // Walking up from the item and inserting at the front puts the root first: C below B below A
    // gives A, B, C and the answer 3. Without an item or a selection the path is empty and the
    // answer 0.
    for (QTreeWidgetItem* node = item ? item : SelectedItem(); node != nullptr; node = node->parent())
        out.insert(out.begin(), node->text(0).toStdString());
    return static_cast<int>(out.size());
}

bool CKwTreeCtrl::GetSelectedText(std::string& text) const {
    const QTreeWidgetItem* item = SelectedItem();
    text = item ? item->text(0).toStdString() : std::string();
    return item != nullptr;
}

void CKwTreeCtrl::CopyItems(bool cut) {
    // The file open now: a tree is built before log-on and outlives a change of year file.
    databaseName_ = GetDatabaseName();
    Strings path;
    // Without a selection the clipboard is left alone. Cut is only recorded as a flag here; no
    // item is removed from the tree.
    if (GetItemPath(path) > 0) ui::WriteClipboardItems(clipboardFormat_, cut, databaseName_, path);
}

bool CKwTreeCtrl::ReadClipboardItems(Strings& out, bool& cut) {
    out.clear();
    databaseName_ = GetDatabaseName();
    auto items = ui::ReadClipboardItems(clipboardFormat_);
    // On failure the output is already empty, but the cut flag and the source name keep their
    // previous values.
    if (!items) return false;
    cut = items->cut;
    sourceName_ = std::move(items->sourceName);
    out = std::move(items->items);
    return true;
}

bool CKwTreeCtrl::OnCommand(int id) {
    struct Entry {
        int id;
        void (*run)(CKwTreeCtrl& tree);
    };
    static constexpr Entry kCommands[] = {
        // No help file is shipped, so help has nothing to open.
        {res::kCmdHelp, [](CKwTreeCtrl&) {}},
        {res::kCmdCalculator, [](CKwTreeCtrl& t) { t.OnCalculator(); }},
        {res::kCmdNew, [](CKwTreeCtrl& t) { t.NewItem(); }},
        {res::kCmdOpen, [](CKwTreeCtrl& t) { t.OpenItem(); }},
        {res::kCmdModify, [](CKwTreeCtrl& t) { t.ModifyItem(); }},
        {res::kCmdDelete, [](CKwTreeCtrl& t) { t.DeleteItems(); }},
        {res::kCmdCopy, [](CKwTreeCtrl& t) { t.OnEditCopy(); }},
        {res::kCmdCut, [](CKwTreeCtrl& t) { t.OnEditCut(); }},
        {res::kCmdPaste, [](CKwTreeCtrl& t) { t.Paste(); }},
    };
    const auto entry = std::ranges::find(kCommands, id, &Entry::id);
    if (entry == std::end(kCommands)) return false;
    entry->run(*this);
    return true;
}

bool CKwTreeCtrl::SendCommand(int id) {
    // False means either that the command is disabled or that the table does not know it.
    return IsCommandEnabled(id) && OnCommand(id);
}

void CKwTreeCtrl::UpdateContextMenu() {
    for (QAction* action : menu_->actions()) {
        const int id = ui::MenuCommandId(*action);
        // Entries without a command id keep their state, and help stays grey whatever the rules
        // say.
        if (id != 0) action->setEnabled(id != res::kCmdHelp && IsCommandEnabled(id));
    }
}

void CKwTreeCtrl::ShowContextMenu(const QPoint& globalPos) {
    UpdateContextMenu();
    if (QAction* chosen = menu_->exec(globalPos)) RunGuardedCommand(*this, ui::MenuCommandId(*chosen));
}

void CKwTreeCtrl::OnContextMenuRequested(const QPoint& pos) {
    // The menu's rules apply to the item under the click, so it is selected first.
    if (QTreeWidgetItem* item = itemAt(pos)) setCurrentItem(item);
    ShowContextMenu(viewport()->mapToGlobal(pos));
}

void CKwTreeCtrl::keyPressEvent(QKeyEvent* event) {
    const auto command = ui::TreeKeyCommand(event->key(), event->modifiers());
    if (!command) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // A disabled command does not run, yet its key is still consumed below, unless it is Home.
    if (command->unconditional || IsCommandEnabled(command->command))
        RunGuardedCommand(*this, command->command);
    // Home still moves; the tree's own copy and the dialog's calculator must not run a second time.
    if (event->key() == Qt::Key_Home) {
        QTreeWidget::keyPressEvent(event);
    } else {
        event->accept();
    }
}

void CKwTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    const QTreeWidgetItem* item = SelectedItem();
    // Only a leaf opens; on an item with children the double click keeps just the base tree's
    // handling.
    if (item && item->childCount() == 0 && IsCommandEnabled(res::kCmdOpen)) RunGuardedOpen(*this);
}
