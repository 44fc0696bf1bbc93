/*
 * Fills a popup menu from a fixed table, storing the command id in each action; the tab in a text
 * sets the key off as a shortcut column.
 */
#include "ui/dialog_context_menu.h"

#include <QMenu>

#include "res/command_ids.h"

namespace ui {
namespace {

struct MenuItem {
    const char* text;
    int command;
};

constexpr MenuItem kDialogMenu[] = {
    {"帮助(&H)\tF1", res::kCmdHelp},
    {"计算器\tF12", res::kCmdCalculator},
    {"改变背景图案...", res::kCmdChangeBackground},
};

}  // namespace

void FillDialogContextMenu(QMenu& popup) {
    popup.setTitle(QStringLiteral("对话框右键菜单"));
    for (const MenuItem& item : kDialogMenu)
        popup.addAction(QString::fromUtf8(item.text))->setData(item.command);
}

}  // namespace ui
