/*
 * Turns the menu tables into Qt menus, storing each command's id in its action's data, from where
 * CommandIdOf reads it back for triggering and state queries.
 */
#include "shell/menu_builder.h"

#include <QMenu>
#include <QMenuBar>

#include "shell/menu_table.h"

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void SetCommandId(QAction& action, int id) {
    action.setData(id);
}

int CommandIdOf(const QAction* action) {
    if (!action || action->isSeparator() || action->menu()) return -1;
    bool ok = false;
    // An action without data fails the conversion and gives -1, which keeps it apart from one that
    // carries the id 0.
    const int id = action->data().toInt(&ok);
    return ok ? id : -1;
}

void AppendMenuItems(QMenu& menu, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) {
        // The pop-up is tested first because pop-up rows carry the id 0 too. Each nested table is
        // filled by a recursive call.
        if (!item.popup.empty()) {
            AppendMenuItems(*menu.addMenu(Text(item.text)), item.popup);
        } else if (item.id == 0 && item.text.empty()) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(Text(item.text));
            SetCommandId(*action, item.id);
            const std::string_view prompt = CommandPrompt(item.id);
            if (!prompt.empty()) action->setStatusTip(Text(prompt));
        }
    }
}

void FillMenuBar(QMenuBar& bar, std::span<const MenuItem> menus) {
    for (const MenuItem& menu : menus)
        AppendMenuItems(*bar.addMenu(Text(menu.text)), menu.popup);
}
