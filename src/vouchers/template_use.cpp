/*
 * Expands template lines in two stages: the calculator turns each account pattern into a condition
 * for a query over SUBT, and the codes found are then filtered down to accounts with nothing below
 * them.
 */
#include "vouchers/template_use.h"

#include "forms/acc_calc.h"
#include "ledger/account_subject.h"

namespace {

bool IsLowestAccount(const std::string& code, CDaoDatabase* db) {
    // Loading the subtree counts the account itself, so exactly 1 means that it has no accounts
    // below it.
    CZwSubt account(CZwSubt::ledgerMode);
    account.SetCode(code);
    return account.Load(db, scopeSubtree) == 1;
}

}  // namespace

void ExpandTemplateLines(CCaculateChild& calc, CZwTemplateLineArray& lines, CDaoDatabase* db,
                         std::vector<std::string>& errors) {
    CZwTemplateLineArray expanded;
    for (const CZwTemplateLine& line : lines) {
        if (line.m_strAccount.find_first_not_of(' ') == std::string::npos) continue;
        std::string condition;
        if (!calc.AddPatternCondition(line.m_strAccount, condition, "KNO", "-")) {
            errors.push_back("科目“" + line.m_strAccount + "”出错！");
            continue;
        }
        std::vector<std::string> accounts;
        {
            // The codes are collected and the statement closed before IsLowestAccount runs its own
            // loads on the same connection.
            platform::Statement st(*db, "SELECT DISTINCT TRIM(KNO) FROM SUBT WHERE " + condition);
            while (st.step())
                accounts.push_back(st.text(0));
        }
        for (const std::string& account : accounts) {
            if (!IsLowestAccount(account, db)) continue;
            CZwTemplateLine copy = line;
            copy.m_strAccount = account;
            expanded.push_back(std::move(copy));
        }
    }
    lines = std::move(expanded);
}
