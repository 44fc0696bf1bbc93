// The statements a code-keyed record generates from its table description. Every value goes through the
// quoting helpers; codes inside Like patterns are made literal.
#include <charconv>

#include "core/code_key.h"
#include "core/code_record.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"

namespace {

// A double as C's "%lf" writes it (six decimals), whatever the process locale says about the point.
std::string sixDecimals(double value) {
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string joined(const std::vector<std::string>& items, const std::string& glue) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : glue) + item;
    return out;
}

// The condition on the code column for mode 1 (subtree) or 2 (children); "" selects everything.
std::string codeCondition(const CKwFieldDesc& desc, const std::string& code, int mode) {
    using code_key::likeLiteral;
    const std::string& name = desc.CodeName();
    const std::string& sep = desc.strSeparator;
    const bool hasLevel = desc.nLevelIndex >= 0;
    const std::string level =
        hasLevel ? desc.names[static_cast<std::size_t>(desc.nLevelIndex)] : std::string();
    if (mode == scopeSubtree)
        return code.empty() ? std::string() : code_key::subtreeCondition(name, code, sep);
    if (code.empty())  // the top level; without a level column: the codes that have no separator
        return hasLevel ? level + "=1" : name + " Not Like '*" + likeLiteral(sep) + "*'";
    const std::string below = likeLiteral(code) + likeLiteral(sep);
    // The range of the subtree serves the index; the level (or the absence of a deeper separator)
    // picks the children out of it.
    const std::string subtree =
        code_key::likeCondition(name, code_key::jetLiteral(code) + code_key::jetLiteral(sep) + "*");
    if (hasLevel) return subtree + " And  " + level + "=" + std::to_string(code_key::levelOf(code, sep) + 1);
    return subtree + " And " + name + " Not Like '" + below + "*" + likeLiteral(sep) + "*'";
}

}  // namespace

std::string CKwData::JoinColumns(const std::vector<std::string>& names) {
    return joined(names, ",");
}

std::string CKwData::BuildValueList(std::vector<std::string>& texts) const {
    std::vector<std::string> values;
    for (auto v : m_lValue)
        values.push_back(std::to_string(v));
    for (auto v : m_dValue)
        values.push_back(sixDecimals(v));
    for (const auto& v : m_strValue) {
        values.emplace_back("?");
        texts.push_back(v);
    }
    return joined(values, ",");
}

std::string CKwData::BuildWhere(const CKwFieldDesc& desc, int mode) const {
    std::vector<std::string> terms;
    std::size_t i = 0;
    for (std::size_t k = 0; k < m_lValue.size(); ++k, ++i)
        if (desc.flags[i]) terms.push_back(desc.names[i] + "=" + std::to_string(m_lValue[k]));
    for (std::size_t k = 0; k < m_dValue.size(); ++k, ++i)
        if (desc.flags[i]) terms.push_back(desc.names[i] + "=" + sixDecimals(m_dValue[k]));
    for (std::size_t k = 0; k < m_strValue.size(); ++k, ++i) {
        if (!desc.flags[i]) continue;
        const bool code = static_cast<int>(k) == desc.nCodeIndex;
        if (code && (mode == scopeSubtree || mode == scopeChildren)) {
            std::string term = codeCondition(desc, m_strValue[k], mode);
            if (!term.empty()) terms.push_back(std::move(term));
        } else {
            terms.push_back(desc.names[i] + "=" + platform::sqlQuote(m_strValue[k]));
        }
    }
    return terms.empty() ? std::string() : "Where " + joined(terms, " And ");
}

std::string CKwData::BuildOrderBy(const CKwFieldDesc& desc, int mode) const {
    if (mode == scopeSelf || !desc.HasCode()) return {};
    if (mode != scopeChildren || desc.strSeparator.empty()) return "Order By " + desc.CodeName();
    // Children in the numeric order of their own level: 101-2, 101-9, 101-10.
    const std::string code = GetCode();
    const int start =
        code.empty() ? 1 : platform::gbkLength(code) + platform::gbkLength(desc.strSeparator) + 1;
    const std::string mid = "Mid(" + desc.CodeName() + "," + std::to_string(start) + ")";
    const std::string instr = "Instr(1," + mid + "," + platform::sqlQuote(desc.strSeparator) + ",0)";
    const std::string end = "iif(" + instr + ">0," + instr + ",1000)";
    return "Order By Val(Rtrim(Mid(" + mid + ",1," + end + "-1)))";
}

std::string CKwData::BuildSetClause(const CKwData& oldRecord, const CKwFieldDesc& desc) const {
    std::vector<std::string> items;
    const std::string code = GetCode();
    const std::string oldCode = oldRecord.GetCode();
    std::size_t i = 0;
    for (std::size_t k = 0; k < m_lValue.size(); ++k, ++i) {
        const std::string& name = desc.names[i];
        if (static_cast<int>(k) == desc.nLevelIndex && desc.HasCode())
            items.push_back(name + "=" + name + "+(" +
                            std::to_string(code_key::levelOf(code, desc.strSeparator) -
                                           code_key::levelOf(oldCode, desc.strSeparator)) +
                            ")");
        else if (desc.flags[i])
            items.push_back(name + "=" + std::to_string(m_lValue[k]));
    }
    for (std::size_t k = 0; k < m_dValue.size(); ++k, ++i)
        if (desc.flags[i]) items.push_back(desc.names[i] + "=" + sixDecimals(m_dValue[k]));
    for (std::size_t k = 0; k < m_strValue.size(); ++k, ++i) {
        if (!desc.flags[i]) continue;
        const std::string& name = desc.names[i];
        if (static_cast<int>(k) != desc.nCodeIndex)
            items.push_back(name + "=" + platform::sqlQuote(m_strValue[k]));
        else if (!code.empty())  // the old prefix gives way to the new one in every code below it
            items.push_back(name + "=" + platform::sqlQuote(code) + "||Mid(" + name + "," +
                            std::to_string(platform::gbkLength(oldCode) + 1) + ")");
    }
    return items.empty() ? std::string() : "Set " + joined(items, ",");
}
