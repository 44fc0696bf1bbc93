/*
 * Rebuilds the window entries of a menu: tagged actions from the previous call go first, then
 * newly tagged ones are appended.
 */
#include "forms/window_list_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

// Marks the actions that belong to the list, so the next showing removes exactly them.
constexpr const char* kListedWindow = "listedDocumentWindow";

}  // namespace

void ListDocumentWindows(QMenu& menu, const QMdiArea& area) {
    // actions() returns its list by value, so removing entries does not disturb this loop.
    for (QAction* action : menu.actions()) {
        if (action->property(kListedWindow).toBool()) {
            menu.removeAction(action);
            action->deleteLater();
        }
    }
    // Creation order keeps the numbers from shifting when another window becomes active.
    const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    QAction* separator = menu.addSeparator();
    separator->setProperty(kListedWindow, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        // Windows 1 to 9 get a digit mnemonic; the tenth reads "10 " without one.
        const QString prefix =
            number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        QAction* item = menu.addAction(prefix + window->windowTitle());
        item->setProperty(kListedWindow, true);
        item->setCheckable(true);
        item->setChecked(window == area.activeSubWindow());
        // The window may be destroyed while its entry remains; the pointer then turns null and
        // choosing does nothing.
        const QPointer<QMdiSubWindow> target(window);
        QObject::connect(item, &QAction::triggered, item, [target] {
            if (!target) return;
            if (QMdiArea* owner = target->mdiArea()) owner->setActiveSubWindow(target);
            target->setFocus();
        });
    }
}
