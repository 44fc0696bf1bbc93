// The context menu and the editing shortcuts of the third view level.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "forms/kw_third_view.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"

namespace {

struct ContextItem {
    int command;  // 0: a separator
    const char* text;
};

// The grid's own three items (cut, copy, paste) stand in the middle.
constexpr ContextItem kContextItems[] = {
    {res::kCmdPrintOddPages, "打印奇数页"},
    {res::kCmdPrintEvenPages, "打印偶数页"},
    {0, ""},
    {res::kCmdCut, "剪切(&T)\tCtrl+X"},
    {res::kCmdCopy, "复制(&C)\tCtrl+C"},
    {res::kCmdPaste, "粘贴(&P)\tCtrl+V"},
    {res::kCmdPasteMany, "在多个单元格内粘贴(&B)\tCtrl+B"},
    {res::kCmdPasteColumn, "将此单元格内容在整栏粘贴\tCtrl+L"},
    {res::kCmdBlankRowBefore, "在当前行处加一空行\tShift+Enter"},
    {res::kCmdBlankRowAfter, "在当前行后加一空行\tCtrl+Enter"},
    {res::kCmdDelete, "删除(D)\tDelete"},
    {res::kCmdSelectAll, "全选(&L)\tCtrl+A"},
    {0, ""},
    {res::kCmdFind, "查找(&F)...\tCtrl+F"},
    {res::kCmdFindNext, "查找下一个(&I)\tF3"},
    {res::kCmdReplace, "替换(&E)\tCtrl+H"},
};

// One chord and its command; modifiers must equal the held set exactly, so Ctrl+Shift+C does not
// find the Ctrl+C entry.
struct Shortcut {
    Qt::KeyboardModifiers modifiers;
    int key;
    int command;
};

// Ctrl+B, Ctrl+L, Shift+Enter and Ctrl+Enter stand in the menu texts but not here, so those keys
// go on to CSecondView::keyPressEvent. Undo and redo are the reverse case: they have keys but no
// item in kContextItems.
constexpr Shortcut kShortcuts[] = {
    {Qt::NoModifier, Qt::Key_Delete, res::kCmdDelete},    {Qt::NoModifier, Qt::Key_F3, res::kCmdFindNext},
    {Qt::ShiftModifier, Qt::Key_Insert, res::kCmdPaste},  {Qt::ShiftModifier, Qt::Key_Delete, res::kCmdCut},
    {Qt::ControlModifier, Qt::Key_Insert, res::kCmdCopy}, {Qt::ControlModifier, Qt::Key_C, res::kCmdCopy},
    {Qt::ControlModifier, Qt::Key_A, res::kCmdSelectAll}, {Qt::ControlModifier, Qt::Key_F, res::kCmdFind},
    {Qt::ControlModifier, Qt::Key_H, res::kCmdReplace},   {Qt::ControlModifier, Qt::Key_V, res::kCmdPaste},
    {Qt::ControlModifier, Qt::Key_X, res::kCmdCut},       {Qt::ControlModifier, Qt::Key_Y, res::kCmdRedo},
    {Qt::ControlModifier, Qt::Key_Z, res::kCmdUndo},
};

// Shift, Ctrl and Alt as they are held; the keypad flag does not count.
Qt::KeyboardModifiers Held(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

}  // namespace

int CThirdView::ShortcutCommand(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = Held(modifiers);
    for (const Shortcut& s : kShortcuts)
        if (s.key == key && s.modifiers == held) return s.command;
    return 0;
}

// Keys are offered in order to OnEnterKey, the shortcut table and the base class. In a view that
// is not editable the first two are skipped, so even copy and find keys are left to the base
// class.
void CThirdView::keyPressEvent(QKeyEvent* event) {
    if (m_bEditable) {
        const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                                 Qt::AltModifier | Qt::MetaModifier);
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Keypad Enter arrives as Key_Enter with the keypad flag, which the mask above removes, so
        // it counts as plain Enter. When OnEnterKey answers false the key still reaches the base
        // class.
        if (enter && held == Qt::NoModifier && OnEnterKey()) {
            event->accept();
            return;
        }
        if (const int command = ShortcutCommand(event->key(), event->modifiers())) {
            OnCommand(command);
            event->accept();
            return;
        }
    }
    CSecondView::keyPressEvent(event);
}

// ResetView calls this after each reset once the initial update is done. Clearing first keeps
// items from doubling, but it also deletes the actions the menu owns, so no pointer to one may be
// kept across a reset.
void CThirdView::ExtendContextMenu() {
    if (!m_pMenu) return;
    m_pMenu->clear();
    for (const ContextItem& item : kContextItems) {
        if (item.command == 0) {
            m_pMenu->addSeparator();
            continue;
        }
        QAction* action = m_pMenu->addAction(QString::fromUtf8(item.text));
        // PrepareContextMenu reads the command back from this data. An action added in
        // BuildContextMenu without it is treated as command 0.
        action->setData(item.command);
        connect(action, &QAction::triggered, this, [this, id = item.command] { OnCommand(id); });
    }
    BuildContextMenu(*m_pMenu);
}

void CThirdView::PrepareContextMenu() {
    if (!m_pMenu) return;
    UpdateContextMenuStates(*m_pMenu);
    for (QAction* action : m_pMenu->actions()) {
        if (action->isSeparator()) continue;
        const int id = action->data().toInt();
        // The view's own rule for the command (the same as its menu item's), then the module's say.
        CommandState state(id);
        OnUpdateCommand(state);
        // Qt flips a checkable action when it is clicked, so the tick is set again from the view's
        // state before each opening. With m_nPageParity at 1, the odd item is ticked and the even
        // one is not.
        action->setCheckable(id == res::kCmdPrintOddPages || id == res::kCmdPrintEvenPages);
        action->setChecked(state.IsChecked());
        action->setEnabled(state.IsEnabled() && IsCommandEnabled(id));
    }
}

void CThirdView::contextMenuEvent(QContextMenuEvent* event) {
    // Accepted before the menu test, so the event does not travel on to the parent widget even
    // when there is no menu.
    event->accept();
    if (!m_pMenu) return;
    PrepareContextMenu();
    m_pMenu->exec(event->globalPos());
}
