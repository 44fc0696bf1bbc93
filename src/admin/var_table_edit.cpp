/*
 * Holds the checks and conversions behind the variable table dialog. VarClipboardItems flattens
 * variables into groups of four strings and VarsFromClipboardItems reads them back, so both must
 * keep the same order of fields. PasteVars then merges the result into a table, asking before it
 * overwrites.
 */
#include "admin/var_table_edit.h"

#include <algorithm>
#include <cstdlib>

#include "core/store_refusal.h"
#include "platform/gbk.h"
#include "platform/prompt.h"

namespace {

std::string Replaced(std::string text, char from, char to) {
    std::ranges::replace(text, from, to);
    return text;
}

}  // namespace

// "#A1" passes; "#", "A1" and "#A#" do not. The size is tested first because front() must not be
// called on an empty name.
bool IsValidVarName(std::string_view name) {
    return name.size() > 1 && name.front() == '#' && name.find('#', 1) == std::string_view::npos;
}

std::string VarNameRuleText() {
    return "变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。";
}

std::string OverlongVarText(const CKwVar& var) {
    const struct {
        const char* what;
        const std::string& text;
        int limit;
    } fields[] = {
        {"变量名", var.m_strName, kVarNameLength},
        {"变量值", var.m_strExp, kVarExpressionLength},
        {"说明", var.m_strNote, kVarNoteLength},
    };
    // Stops at the first text that is too wide, in the order name, expression, note; exactly the
    // limit still fits.
    for (const auto& field : fields)
        if (platform::gbkLength(field.text) > field.limit) return TooLongText(field.what, field.limit);
    return {};
}

std::string VarTypeText(int type) {
    if (type == 5) return "字符";
    if (type == 4) return "数值";
    return "自动";
}

int VarTypeOf(std::string_view text) {
    if (text == "字符") return 5;
    if (text == "数值") return 4;
    return 100;
}

std::vector<std::string> VarClipboardItems(const std::vector<CKwVar>& vars) {
    std::vector<std::string> items;
    for (const CKwVar& v : vars) {
        items.push_back(v.m_strName);
        items.push_back(Replaced(v.m_strExp, '\n', '\r'));
        items.push_back(std::to_string(v.m_nType));
        items.push_back(Replaced(v.m_strNote, '\n', '\r'));
    }
    return items;
}

std::vector<CKwVar> VarsFromClipboardItems(const std::vector<std::string>& items) {
    std::vector<CKwVar> vars;
    // Six items give one variable: the second group would need index 7. A type that is not a
    // number becomes 0, which is shown as "自动".
    for (std::size_t i = 0; i + 3 < items.size(); i += 4)
        vars.push_back({items[i], Replaced(items[i + 1], '\r', '\n'), std::atoi(items[i + 2].c_str()),
                        Replaced(items[i + 3], '\r', '\n')});
    return vars;
}

void PasteVars(CKwVarTable& table, const std::vector<CKwVar>& pasted) {
    for (const CKwVar& v : pasted) {
        // The search also finds variables appended earlier in this loop, so a name that occurs
        // twice among the pasted ones raises the question as well.
        auto found = std::ranges::find(table.m_vars, v.m_strName, &CKwVar::m_strName);
        if (found == table.m_vars.end()) {
            table.m_vars.push_back(v);
            continue;
        }
        if (platform::prompt().ask("变量“" + v.m_strName + "”已存在，覆盖它吗？", "黄牌警告：",
                                   platform::Icon::Exclamation, 1))
            *found = v;
    }
}
