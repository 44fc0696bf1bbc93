/*
 * Holds the rows from which the frame's menus, keys and tool bar are built, and the prompts looked
 * up by command id. The accessors return spans over constant arrays, so the views stay valid for
 * the whole run and nothing is copied. Menu, key and button rows meet only in the command id: the
 * same id in two tables leads to the same handler.
 */
#include "shell/menu_table.h"

#include "res/command_ids.h"
#include "res/menu_ids.h"

namespace {

// All defaults, that is id 0, no text and no pop-up, which AppendMenuItems turns into a separator
// line.
constexpr MenuItem kSeparator{};

constexpr MenuItem kFileMenu[] = {
    {res::kCmdFileNew, "新建(&N)"},
    {res::kCmdFileOpen, "打开(&O)..."},
    kSeparator,
    {res::kCmdPrintSetup, "打印设置(&R)..."},
    kSeparator,
    {res::kCmdExit, "退出(&X)"},
};

constexpr MenuItem kSystemMenu[] = {
    {res::kCmdLogOn, "操作环境注册 ..."},
    {res::kCmdOperators, "操作员及操作权限 ..."},
    {res::kCmdPassword, "设置或更改口令"},
    kSeparator,
    {res::kCmdNewYearFile, "建立新年度数据文件 ..."},
    {res::kCmdYearFileInfo, "年度文件信息 ..."},
    {res::kCmdYearEndTransfer, "年末转账..."},
    {res::kCmdBusinessMonth, "设置业务月 ..."},
    kSeparator,
    {res::kCmdCalculator, "计算器(D)..."},
    {res::kCmdViewLog, "查看日志 ..."},
    kSeparator,
    {res::kCmdBackup, "数据备份 ..."},
    {res::kCmdRestore, "数据恢复 ..."},
    {res::kCmdCompactDataFile, "整理当前年度数据文件"},
    {res::kCmdCompactLogFile, "整理当前年度日志文件"},
    kSeparator,
    {res::kCmdDataCheck, "数据关系检测..."},
    {res::kCmdSpecialPrint, "特殊打印设置 ..."},
    {res::kCmdSqlMaintain, "SQL语言数据维护 ..."},
    kSeparator,
    {res::kCmdExportInterface, "导出标准接口数据 ..."},
    {res::kCmdImportInterface, "导入标准接口数据 ..."},
};

// The part after the tab only displays a key. The key itself works through its row in
// kMainAccelerators, so a change of key needs both places, and the context menu's row as well.
constexpr MenuItem kViewMenu[] = {
    {res::kBarToolBar, "工具栏(&T)"},
    {res::kBarStatusBar, "状态栏(&S)"},
    {res::kBarTemplateBox, "模板框(&G)\tAlt+2"},
    {res::kBarInfoBox, "信息框(&I)\tAlt+3"},
};

constexpr MenuItem kHelpMenu[] = {
    {res::kCmdHelp, "帮助主题(&H)"},
    kSeparator,
    {res::kCmdAbout, "关于本软件(&A)..."},
};

// Each row refers to an array above, which must therefore be defined before this table. The id
// stays 0 because a pop-up carries no command.
constexpr MenuItem kMainMenu[] = {
    {0, "文件(&F)", kFileMenu},
    {0, "系统(&X)", kSystemMenu},
    {0, "查看(&V)", kViewMenu},
    {0, "帮助(&H)", kHelpMenu},
};

constexpr MenuItem kFrameContextMenu[] = {
    {res::kCmdLogOn, "操作环境注册...\tAlt+1"},
    kSeparator,
    {res::kBarToolBar, "工具栏(&T)"},
    {res::kBarStatusBar, "状态栏(&S)"},
    {res::kBarTemplateBox, "模板框(&G)\tAlt+2"},
    {res::kBarInfoBox, "信息框(&I)\tAlt+3"},
    kSeparator,
    {res::kCmdHelp, "帮助(&H)\tF1"},
    {res::kCmdCalculator, "计算器(D)...\tF12"},
    kSeparator,
    {res::kCmdChangeBackground, "改变框架背景图案..."},
};

// These work whether or not a menu shows them: Ctrl+N and Ctrl+O have rows here though the file
// menu's texts name no key.
constexpr Accelerator kMainAccelerators[] = {
    {"Alt+1", res::kCmdLogOn},     {"Alt+2", res::kBarTemplateBox}, {"Alt+3", res::kBarInfoBox},
    {"F12", res::kCmdCalculator},  {"F1", res::kCmdHelp},           {"Ctrl+N", res::kCmdFileNew},
    {"Ctrl+O", res::kCmdFileOpen},
};

constexpr ToolButton kMainToolBar[] = {
    {res::kCmdFileNew, "新建"},
    {res::kCmdFileOpen, "打开"},
    {0, {}},
    {res::kCmdCopy, "复制"},
    {res::kCmdPaste, "粘贴"},
    {0, {}},
    {res::kCmdCalculator, "计算器"},
    {0, {}},
    {res::kCmdAbout, "关于本软件"},
    {res::kCmdContextHelp, "帮助"},
};

struct Prompt {
    int id;
    std::string_view text;  // status-bar text, "\n", short tip
};

constexpr Prompt kPrompts[] = {
    {res::kBarTemplateBox, "显示或隐藏模板框\n模板框"},
    {res::kBarInfoBox, "显示或隐藏信息框\n信息框"},
};

// The first row with the id wins; an id without a row gives an empty view, which both callers
// below can cut up without a special case.
std::string_view FindPrompt(int id) {
    for (const Prompt& prompt : kPrompts)
        if (prompt.id == id) return prompt.text;
    return {};
}

}  // namespace

std::span<const MenuItem> MainMenu() {
    return kMainMenu;
}

std::span<const MenuItem> FrameContextMenu() {
    return kFrameContextMenu;
}

std::span<const Accelerator> MainAccelerators() {
    return kMainAccelerators;
}

std::span<const ToolButton> MainToolBar() {
    return kMainToolBar;
}

// For the template box this gives "显示或隐藏模板框". In a text without a line break find answers npos,
// and substr then returns the whole text.
std::string_view CommandPrompt(int id) {
    const std::string_view text = FindPrompt(id);
    return text.substr(0, text.find('\n'));
}

std::string_view CommandTip(int id) {
    const std::string_view text = FindPrompt(id);
    const auto newline = text.find('\n');
    // For the template box the tip is "模板框". The test for npos is needed because npos + 1 wraps
    // round to 0, and substr would then return the whole prompt as the tip.
    return newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
}
