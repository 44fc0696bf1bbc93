#include "forms/kw_public_page_list.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "res/form_edit_ids.h"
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
