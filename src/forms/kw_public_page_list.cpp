#include "forms/kw_public_page_list.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "res/command_ids.h"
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
