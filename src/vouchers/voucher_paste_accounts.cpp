/*
 * Checks with one query whether the accounts of a copied voucher can be used in the target file,
 * and words the refusal for the first that cannot. Each distinct account becomes one count column,
 * in the order of its first line, so column i answers for accounts[i].
 */
#include "vouchers/voucher_paste_accounts.h"

#include <algorithm>

#include "core/code_key.h"

std::string PastedAccountRefusal(const CVoucherHead& head, const std::vector<CPzLine>& lines,
                                 CDaoDatabase* target) {
    std::vector<std::string> accounts;
    for (const CPzLine& line : lines)
        if (std::find(accounts.begin(), accounts.end(), line.m_strAccount) == accounts.end())
            accounts.push_back(line.m_strAccount);
    if (accounts.empty()) return {};
    // One column per account: how many accounts its code and the codes below it give here.
    std::string sql = "Select ";
    std::vector<std::string> values;
    for (std::size_t i = 0; i < accounts.size(); ++i)
        sql += std::string(i ? "," : "") + "(Select Count(*) From Subt Where " +
               code_key::boundSubtreeCondition("KNO", accounts[i], values) + ")";
    platform::Statement counts(*target, sql);
    // Bound values are numbered from 1, result columns from 0.
    for (std::size_t i = 0; i < values.size(); ++i)
        counts.bind(static_cast<int>(i) + 1, std::string_view(values[i]));
    if (!counts.step()) return {};
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const std::int64_t found = counts.int64(static_cast<int>(i));
        // A count of 1 is the account alone, 0 means it is missing, and 3 would mean two more
        // accounts below it.
        if (found == 1) continue;
        return "凭证" + head.Key() + "的科目" + accounts[i] +
               (found == 0 ? "在本账套中不存在" : "在本账套中不是最低级科目") + "，不能粘贴！";
    }
    return {};
}
