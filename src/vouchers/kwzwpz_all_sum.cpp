/*
 * Totals ledger lines by account level and folds the totals into table rows. SumByLevel writes the
 * voucher keys as temporary rows, joins them to P0, groups by the expression from LevelExpression
 * and rolls the rows back after reading. MergeSummaryLines depends on the order of that result,
 * and SummaryFootTexts formats the totals the view has added up.
 */
#include "vouchers/kwzwpz_all_sum.h"

#include <cmath>
#include <cstdio>

#include "core/code_key.h"
#include "core/number_text.h"
#include "vouchers/voucher_head.h"

std::string LevelExpression(int prefixLength) {
    // The cut starts behind the prefix and its dash. For prefix "1001", l is 5 and m is 6: in
    // "1001-02-3" the rest "02-3" has its dash at 3, so Left takes 5+2 characters, "1001-02".
    // Without a further dash the whole rest counts. With no prefix the same code gives "1001".
    const int l = prefixLength == 0 ? 0 : prefixLength + 1;
    const int m = prefixLength == 0 ? 1 : prefixLength + 2;
    char text[256];
    std::snprintf(
        text, sizeof text,
        "Trim(Left(KNO,%d+Iif(Instr(MId(KNO,%d),'-')>0,Instr(MId(KNO,%d),'-')-1,Len(MId(KNO,%d)))))", l, m, m,
        m);
    return text;
}

int SumByLevel(const std::string& keys, const std::string& prefix, std::vector<CPzLine>& lines,
               CDaoDatabase* db) {
    if (!db) return 0;
    const int p = static_cast<int>(prefix.size());  // codes are ASCII: bytes are GBK bytes
    const std::string level = LevelExpression(p);
    std::string sql = "Select " + level + ",F,Sum(MY),Sum(NU) From P0,SysCsTab Where ";
    // The dash in the pattern keeps out entries on the prefix account itself and accounts such as
    // "10012" under prefix "1001".
    if (!prefix.empty()) sql += code_key::likeCondition("KNO", code_key::jetLiteral(prefix) + "-*") + " And ";
    // Val sorts the segment as a number, so 2 comes before 10; -F puts direction 1 before -1.
    char order[48];
    std::snprintf(order, sizeof order, ",%d)),-F", p == 0 ? 1 : p + 2);
    sql += "TT=CsVal And CER=CsNa And Cs=" + std::to_string(kSummaryKeyGroup) + " Group By " + level +
           ",F Order By Val(Mid(" + level + order;

    // Nothing of this unit of work is ever kept: the rows only serve the one query.
    platform::Transaction work(*db);
    for (const std::string& key : SplitVoucherKeys(keys)) {
        std::string month, number;
        // A key that does not split into month and number is passed over.
        if (!SplitVoucherKey(key, month, number)) continue;
        db->execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,0,?,?)",
                    {std::int64_t{kSummaryKeyGroup}, std::string_view(number), std::string_view(month)});
    }
    int read = 0;
    {
        KW_Dbset set(1, 2, 1, db);
        set.m_strLongName = {"F"};
        // The engine names unnamed columns by their position from zero: F is the second and keeps
        // its own name, so the sums are 1002 and 1003. Moving a column in the Select changes these
        // names.
        set.m_strDoubleName = {"Expr1002", "Expr1003"};
        set.m_strTextName = {"Expr1000"};
        set.Open(sql);
        for (; !set.IsEOF(); set.MoveNext()) {
            CPzLine line;
            line.m_strAccount = set.m_strValue[0];
            line.m_nDirection = set.m_lValue[0];
            line.m_dAmount = set.m_dValue[0];
            line.m_dQuantity = set.m_dValue[1];
            lines.push_back(std::move(line));
            ++read;
        }
    }
    work.rollback();
    return read;
}

std::vector<SummaryRow> MergeSummaryLines(const std::vector<CPzLine>& lines) {
    std::vector<SummaryRow> rows;
    for (const CPzLine& line : lines) {
        // Only the last row is compared, so the lines of an account must stand next to each other.
        // A debit of 50 and a credit of 20 on "1001" become one row.
        if (rows.empty() || rows.back().account != line.m_strAccount) rows.push_back({line.m_strAccount});
        SummaryRow& row = rows.back();
        if (line.m_nDirection < 1) {
            row.credit += line.m_dAmount;
            row.hasCredit = true;
        } else {
            row.debit += line.m_dAmount;
            row.hasDebit = true;
        }
    }
    return rows;
}

SummaryFoot SummaryFootTexts(double debit, double credit) {
    SummaryFoot foot{FormatNumber(debit, 0, 2, 2), FormatNumber(credit, 0, 2, 2), {}};
    if (std::fabs(debit - credit) > 0.001) foot.difference = "借-贷=" + FormatNumber(debit - credit, 0, 2, 2);
    return foot;
}
