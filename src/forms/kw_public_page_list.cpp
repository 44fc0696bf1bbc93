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
    for (QAction* action : popup.actions()) {
        if (action->isSeparator() || std::ranges::find(removed, ui::MenuCommandId(*action)) == removed.end())
            continue;
        popup.removeAction(action);
        if (action->parent() == &popup) delete action;
    }
    const QList<QAction*> actions = popup.actions();
    auto* defaults = new QAction(QStringLiteral("取默认值(De&f)"), &popup);
    defaults->setData(res::kCmdTakeDefaults);
    popup.insertAction(actions.size() > 1 ? actions[1] : nullptr, defaults);
}

void CPublicPageList::FillAndSelect(int first, int count) {
    FillList();
    ClearSelection();
    for (int row = first + count - 1; row >= first; --row)
        SelectItem(row);
}

CPublicRowList::CPublicRowList(CFormDef& def, CKwDoc& doc, unsigned clipboardFormat, int icon,
                               QWidget* parent)
    : CPublicPageList(def, doc, parent), clipboardFormat_(clipboardFormat), icon_(icon) {}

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
    if (!rows.empty()) CopyTextToClipboard(RowsText(rows), clipboardFormat_);
}

void CPublicRowList::Paste() {
    std::string text;
    if (!GetClipboardText(text, clipboardFormat_)) return;
    const int first = RowCount();
    if (const int added = PasteRows(text); added > 0) FillAndSelect(first, added);
}

void CPublicRowList::SetUpPage(QWidget& page, CKwListCtrl& list, int controlId,
                               const std::vector<int>& widths, const std::vector<std::string>& headings) {
    CKwDlg::SetControlId(&list, controlId);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(&list);
    list.Init();
    list.SetViewStyle(res::kViewReport);
    list.AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list.SetColumns(widths, headings);
}
