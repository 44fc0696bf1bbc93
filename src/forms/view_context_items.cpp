/*
 * Makes one action per entry and inserts them, in the order given, before the popup's cut action.
 */
#include "forms/view_context_items.h"

#include <QAction>
#include <QMenu>

#include "res/command_ids.h"

void InsertContextCommands(QMenu& popup, std::span<const ContextCommand> items, QObject* receiver,
                           const std::function<void(int)>& run) {
    QAction* cut = nullptr;
    // If no cut action is found, the pointer stays null and insertAction appends the items at the
    // end.
    for (QAction* action : popup.actions())
        if (!action->isSeparator() && action->data().toInt() == res::kCmdCut) cut = action;
    for (const ContextCommand& item : items) {
        auto* action = new QAction(&popup);
        if (item.id == 0) {
            action->setSeparator(true);
        } else {
            action->setText(QString::fromUtf8(item.text));
            action->setData(item.id);
            // The id is captured by value because the queued call runs after this function
            // returns.
            QObject::connect(
                action, &QAction::triggered, receiver, [run, id = item.id] { run(id); },
                Qt::QueuedConnection);
        }
        popup.insertAction(cut, action);
    }
}
