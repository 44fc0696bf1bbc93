/*
 * Answers questions about operators with one query each on OPR or PWR, and finds a code in a list
 * already read. Codes enter the SQL through sqlQuote and are compared with trimmed columns, so
 * blanks padding a stored code do not prevent a match.
 */
#include "shell/logon_operators.h"

#include "platform/sql_quote.h"

using platform::sqlQuote;

bool CheckOperatorPassword(std::string_view code, CStr3Rec& out, CDaoDatabase* db) {
    // Set before the query, so a false result still changes the code but leaves name and password
    // as they were.
    out.code = code;
    KW_Dbset set(0, 0, 2, db);
    set.m_strTextName = {"Expr1000", "Expr1001"};
    set.Open("SELECT RTrim(Na),RTrim(Psd) FROM Opr Where RTrim(OPNO)=" + sqlQuote(code));
    if (set.IsEOF()) return false;
    out.name = set.m_strValue[0];
    out.password = set.m_strValue[1];
    return true;
}

int GetOperatorList(CStr3RecArray& out, CDaoDatabase* db, bool include101) {
    KW_Dbset set(0, 0, 3, db);
    set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002"};
    set.Open("SELECT RTrim(Opno),RTrim(Na),RTrim(Psd) FROM Opr Order By Opno");
    for (; !set.IsEOF(); set.MoveNext()) {
        if (!include101 && set.m_strValue[0] == "101") continue;
        out.push_back({set.m_strValue[0], set.m_strValue[1], set.m_strValue[2]});
    }
    // Counts entries the caller already had: two before and three read give 5.
    return static_cast<int>(out.size());
}

long OperatorHasPermission(std::string_view code, std::string_view permission, CDaoDatabase* db) {
    return GetSqlLong(db, "Select Count(*) From PWR Where TRIM(OPNO)=" + sqlQuote(code) +
                              " And TRIM(PWR)=" + sqlQuote(permission));
}

int FindOperatorIndex(std::string_view code, const CStr3RecArray& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code) return static_cast<int>(i);
    return 0;
}
