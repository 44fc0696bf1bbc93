/*
 * Implements the lists of the properties sheet that edit one shared form definition, and the page
 * that wraps such a list. Commands arrive through OnCommand or the Enter key, and the handlers
 * change the definition through the functions of a PublicRowKind. The list then rebuilds itself
 * from the definition, except after a deletion, which drops the one row. Row numbers serve both
 * the list and the definition, so the two must stay in step after each change.
 */
#include "forms/kw_public_page_list.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clipboard_text.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "res/list_ids.h"
#include "ui/kw_dlg.h"
#include "ui/list_commands.h"

CPublicPageList::CPublicPageList(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : CKwListCtrl(parent), def_(def), doc_(doc) {}

bool CPublicPageList::IsCommandEnabled(int id) const {
    return id == res::kCmdTakeDefaults || CKwListCtrl::IsCommandEnabled(id);
}

bool CPublicPageList::OnCommand(int id) {
    if (id != res::kCmdTakeDefaults) return CKwListCtrl::OnCommand(id);
    TakeDefaults();
    return true;
}

// Enter is consumed even when the modify command is disabled; passed on, it could reach the
// dialog's default button and close the sheet.
bool CPublicPageList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == &CurrentView()) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
            key.modifiers() == Qt::NoModifier) {
            if (IsCommandEnabled(res::kCmdModify)) ModifyItem();
            return true;
        }
    }
    return CKwListCtrl::eventFilter(watched, event);
}

void CPublicPageList::TrimMenu(QMenu& popup, std::initializer_list<int> removed) {
    // actions() returns a copy of the list, so removing an action does not disturb the loop.
    for (QAction* action : popup.actions()) {
        if (action->isSeparator() || std::ranges::find(removed, ui::MenuCommandId(*action)) == removed.end())
            continue;
        popup.removeAction(action);
        // An action the popup does not own may still be in use elsewhere, so it is taken out but
        // not deleted.
        if (action->parent() == &popup) delete action;
    }
    const QList<QAction*> actions = popup.actions();
    auto* defaults = new QAction(QStringLiteral("取默认值(De&f)"), &popup);
    defaults->setData(res::kCmdTakeDefaults);
    // A null position appends, so in a menu with no entry or just one the defaults command comes
    // last.
    popup.insertAction(actions.size() > 1 ? actions[1] : nullptr, defaults);
}

void CPublicPageList::FillAndSelect(int first, int count) {
    FillList();
    ClearSelection();
    // Runs from the bottom up so that the first row is the last one selected: for first 3 and
    // count 2 it selects row 4, then row 3.
    for (int row = first + count - 1; row >= first; --row)
        SelectItem(row);
}

// The kind is held by reference and must outlive the list.
CPublicRowList::CPublicRowList(CFormDef& def, CKwDoc& doc, const PublicRowKind& kind, QWidget* parent)
    : CPublicPageList(def, doc, parent), kind_(kind) {}

void CPublicRowList::FillList() {
    DeleteAllItems();
    for (int row = 0; row < RowCount(); ++row)
        AddRow(kind_.cells(Definition(), row), 0);
}

void CPublicRowList::TakeDefaults() {
    kind_.takeDefaults(Definition(), Document());
    FillList();
}

int CPublicRowList::GetColumnFormat(int column) const {
    return column >= 0 && column < static_cast<int>(kind_.formats.size())
               ? kind_.formats[static_cast<std::size_t>(column)]
               : 0;
}

// A new row is expected at the end. RowCount is asked again after the dialog: with 4 rows before
// and 5 after, row 4 is selected.
void CPublicRowList::NewItem() {
    if (kind_.mayAdd && !kind_.mayAdd(Definition())) return;
    if (kind_.edit(Definition(), Document(), -1, window())) FillAndSelect(RowCount() - 1);
}

void CPublicRowList::ModifyItem() {
    const int row = SingleSelected();
    if (row >= 0 && kind_.edit(Definition(), Document(), row, window())) FillAndSelect(row);
}

// The definition loses the row first, then the list, without a refill. A row beyond the
// definition's count is left alone, as there is nothing to erase.
void CPublicRowList::DeleteItems() {
    const int row = SingleSelected();
    if (row < 0 || row >= RowCount() || !MayDelete(row)) return;
    kind_.erase(Definition(), row);
    DeleteItem(row);
}

// A row the list shows but the definition no longer holds is not the kind's to judge.
bool CPublicRowList::MayDelete(int row) const {
    return !kind_.mayDelete || row < 0 || row >= RowCount() || kind_.mayDelete(Definition(), row);
}

void CPublicRowList::AdjustContextMenu(QMenu& popup) {
    TrimMenu(popup, {res::kCmdOpen, res::kCmdCut});
}

bool CPublicRowList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdModify:
            return SingleSelected() >= 0;
        case res::kCmdDelete:
            return SingleSelected() >= 0 && MayDelete(SingleSelected());
        case res::kCmdOpen:
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

void CPublicRowList::CopyItems(bool) {
    const std::vector<int> rows = GetSelectedIndexes();
    if (!rows.empty()) CopyTextToClipboard(kind_.copy(Definition(), rows), kind_.clipboardFormat);
}

// The count before pasting is the index of the first new row: with 5 rows and 2 added, rows 5 and
// 6 are selected. When nothing is added the list and its selection stay as they are.
void CPublicRowList::Paste() {
    std::string text;
    if (!GetClipboardText(text, kind_.clipboardFormat)) return;
    const int first = RowCount();
    if (const int added = kind_.paste(Definition(), text); added > 0) FillAndSelect(first, added);
}

CPublicRowPage::CPublicRowPage(CFormDef& def, CKwDoc& doc, const PublicRowKind& kind, QWidget* parent)
    : QWidget(parent), list_(new CPublicRowList(def, doc, kind, this)) {
    CKwDlg::SetControlId(list_, kind.controlId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    list_->Init();
    list_->SetViewStyle(res::kViewReport);
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns(kind.widths, kind.headings);
}
