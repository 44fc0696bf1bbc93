/*
 * Holds the menus, keys and tool bar of the form framework as constant tables and hands them out
 * as spans. The menu bar table refers to the file, edit and window tables, so these have to be
 * defined before it. The tables have static storage, so a span stays valid for the whole run
 * without a copy.
 */
#include "forms/form_menus.h"

#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"

namespace {

// An entry with nothing set, used between groups of commands.
constexpr MenuItem kSeparator{};

// The text after the tab only tells the user the key; of these keys, this table set binds just
// Ctrl+S and Ctrl+P, in kAccelerators.
constexpr MenuItem kFileMenu[] = {
    {res::kCmdFileNew, "新建(&N)\tCtrl+N"},
    {res::kCmdFileOpen, "打开(&O)...\tCtrl+O"},
    {res::kCmdFileSave, "存盘(&S)\tCtrl+S"},
    {res::kCmdFileSaveAs, "另存为(&A)..."},
    {res::kCmdSaveAsText, "保存为文本文档 ..."},
    {res::kCmdFileClose, "关闭(&C)"},
    kSeparator,
    {res::kCmdCalculator, "计算器(&L)..."},
    {res::kCmdDataCheck, "数据关系检测..."},
    kSeparator,
    {res::kCmdOverlayPrint, "套打(&T)\tCtrl+T"},
    {res::kCmdOverlayPreview, "套打预览(&W)"},
    {res::kCmdPrint, "打印(&P)...\tCtrl+P"},
    {res::kCmdPrintPreview, "打印预览(&V)"},
    {res::kCmdPrintSetup, "打印设置(&R)..."},
    {res::kCmdSpecialPrint, "特殊打印设置 ..."},
    {res::kCmdPageSetup, "页面设置(&U)..."},
    kSeparator,
    {res::kCmdDocProperties, "文档属性(&B)..."},
    kSeparator,
    {res::kCmdExit, "退出(&X)"},
};

constexpr MenuItem kEditMenu[] = {
    {res::kCmdUndo, "撤消(&U)\tCtrl+Z"},
    {res::kCmdRedo, "重复(&R)\tCtrl+Y"},
    kSeparator,
    {res::kCmdCopy, "复制(&C)\tCtrl+C"},
    {res::kCmdCut, "剪切(&T)\tCtrl+X"},
    {res::kCmdPaste, "粘贴(&P)\tCtrl+V"},
    {res::kCmdPasteMany, "在多个单元格内粘贴(&B)\tCtrl+B"},
    {res::kCmdPasteColumn, "将此单元格内容在整栏粘贴\tCtrl+L"},
    kSeparator,
    {res::kCmdBlankRowBefore, "在当前行处加一空行\tShift+Enter"},
    {res::kCmdBlankRowAfter, "在当前行后加一空行\tCtrl+Enter"},
    {res::kCmdDelete, "删除(D)\tDelete"},
    {res::kCmdSelectAll, "全选(&L)\tCtrl+A"},
    kSeparator,
    {res::kCmdFind, "查找(&F)...\tCtrl+F"},
    {res::kCmdFindNext, "查找下一个(&I)\tF3"},
    {res::kCmdReplace, "替换(&E)\tCtrl+H"},
};

constexpr MenuItem kWindowMenu[] = {
    {res::kCmdWindowCascade, "层叠(&C)"},
    {res::kCmdWindowTile, "平铺(&T)"},
    {res::kCmdWindowArrange, "排列图标(&A)"},
};

// The headings have id 0 and a submenu in place of a command.
constexpr MenuItem kDocumentMenu[] = {
    {0, "文件(&F)", kFileMenu},
    {0, "编辑(&E)", kEditMenu},
    {0, "窗口(&W)", kWindowMenu},
};

constexpr MenuItem kLogMenu[] = {
    {0, "空菜单"},
};

// These share their command ids with the file menu and the tool bar, so a key and a click ask for
// the same command.
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+S", res::kCmdFileSave},
    {"Ctrl+P", res::kCmdPrint},
};

// Entries with id 0 and no text divide the buttons into groups.
constexpr ToolButton kToolBar[] = {
    {res::kCmdFileSave, "存盘"},
    {0, ""},
    {res::kCmdCopy, "复制"},
    {res::kCmdPaste, "粘贴"},
    {0, ""},
    {res::kCmdPrint, "打印"},
    {res::kCmdPrintPreview, "打印预览"},
    {0, ""},
    {res::kCmdCalculator, "计算器"},
    {res::kCmdFileClose, "关闭"},
};

}  // namespace

std::span<const MenuItem> FormDocumentMenu() {
    return kDocumentMenu;
}

std::span<const MenuItem> OperationLogMenu() {
    return kLogMenu;
}

std::span<const MenuItem> FormMenuOf(int resourceId) {
    if (resourceId == res::kMenuOperationLog) return kLogMenu;
    if (resourceId == res::kMenuFormDocument) return kDocumentMenu;
    return {};
}

std::span<const Accelerator> FormAccelerators() {
    return kAccelerators;
}

std::span<const ToolButton> FormToolBar() {
    return kToolBar;
}
