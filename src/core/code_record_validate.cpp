// Checking a record's values against the field rules its subclass gives.
#include "core/code_record.h"
#include "core/number_text.h"
#include "core/typed_value.h"
#include "platform/prompt.h"

namespace {

std::string rightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

}  // namespace

// Integers, doubles and strings share one running index, so the rules must stay in the column
// order of desc.names. The first failure ends all three loops.
bool CKwData::Validate(bool showMessages) const {
    const CKwFieldDesc desc = GetFieldDesc();
    std::vector<CKwFieldRule> rules(static_cast<std::size_t>(desc.ColumnCount()));
    for (std::size_t i = 0; i < rules.size(); ++i)
        rules[i].strColumn = desc.names[i];
    GetFieldRules(rules);

    std::string failure;
    std::size_t i = 0;
    // Takes the rule at i and advances i, so a value must pass here once. ValidateField runs only
    // after the type check succeeds.
    auto check = [&](std::string value) {
        CKwFieldRule& rule = rules[i++];
        rule.strValue = value;
        if (!CheckTypedValue(value, "", 0, rule.strType, rule.nParam1, rule.nParam2) || !ValidateField(rule))
            failure = rule.strCaption + " ：“" + value + "”不合适！";
    };
    for (std::size_t k = 0; k < m_lValue.size() && failure.empty(); ++k)
        check(StrReplace(FormatInt(m_lValue[k], 0, 2, 0), ",", ""));
    // The arguments read rules[i] before check moves i on, so both parameters belong to this
    // column.
    for (std::size_t k = 0; k < m_dValue.size() && failure.empty(); ++k)
        check(PlainNumber(m_dValue[k], rules[i].nParam1, rules[i].nParam2));
    for (std::size_t k = 0; k < m_strValue.size() && failure.empty(); ++k) {
        // Only this copy is trimmed: a value of three spaces counts as empty, while the record
        // keeps them.
        std::string value = rightTrimmed(m_strValue[k]);
        if (value.empty() && !rules[i].bAllowEmpty)
            failure = "“" + rules[i].strCaption + "”不能为空！";
        else
            check(std::move(value));
    }
    if (failure.empty()) return true;
    if (showMessages) platform::prompt().message(failure);
    return false;
}
