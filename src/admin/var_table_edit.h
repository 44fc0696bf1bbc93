#pragma once
// The rules of the variable table dialog that do not need a window: the name rule, the type texts,
// the clipboard items of variables and the paste.
#include <string>
#include <string_view>
#include <vector>

#include "core/var_table.h"

// KWVAR's column sizes in GBK bytes; longer input is refused so that saving a table never loses a
// variable and never meets the column's own check.
inline constexpr int kVarNameLength = 10;
inline constexpr int kVarExpressionLength = 200;
inline constexpr int kVarNoteLength = 60;

// The sentence refusing the first of the variable's texts wider than its column ("变量值超过200个字节，
// 不能存盘！"); "" when every text fits.
std::string OverlongVarText(const CKwVar& var);

// Longer than "#", begins with "#" and holds no second "#".
bool IsValidVarName(std::string_view name);
// The message shown for a name that breaks the rule.
std::string VarNameRuleText();

// "字符" (5), "数值" (4), "自动" for any other type; and back, 100 for any other text.
std::string VarTypeText(int type);
int VarTypeOf(std::string_view text);

// Four items per variable: name, expression, type "%d", note. Line ends inside a text travel as a
// lone carriage return, since the items themselves are separated by line feeds.
std::vector<std::string> VarClipboardItems(const std::vector<CKwVar>& vars);
// The variables of the items; an incomplete last group is dropped.
std::vector<CKwVar> VarsFromClipboardItems(const std::vector<std::string>& items);

// Appends each pasted variable, or replaces one of the same name when the user agrees.
void PasteVars(CKwVarTable& table, const std::vector<CKwVar>& pasted);
