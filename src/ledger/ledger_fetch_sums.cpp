// Balances, movements and split balances of account patterns, and the helpers every fetch shares.
#include <array>
#include <string_view>
#include <vector>

#include "core/calculator_arguments.h"
#include "core/data_access.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "ledger/ledger_fetch_batch.h"
#include "ledger/ledger_fetch_internal.h"
#include "platform/database.h"
#include "platform/sql_error.h"
#include "platform/sql_quote.h"
#include "platform/sql_shape.h"

namespace ledger_fetch {
namespace {

// Patterns written only in these characters are taken literally; anything else is an expression.
constexpr std::string_view kAccountPatternChars = "0123456789-\\;*?";

// The PM columns of the parts of a project or unit pattern, in order, and the suffix of each: the
// account selects its sub-accounts, the other codes everything beginning with them.
struct PatternPart {
    std::string_view column;
    std::string_view suffix;
};
constexpr std::array<PatternPart, 5> kPatternParts{{
    {"KNO", "-"},
    {"KNO0", ""},
    {"KNO1", ""},
    {"DW", ""},
    {"JC", ""},
}};

// The period mode of a normalised name: y and t names read before the period ("c") or up to its
// end; f and n names the period itself.
int PeriodMode(const std::string& name) {
    if (name.front() == 'f' || name.front() == 'n') return 0;
    return name[2] == 'c' ? 1 : 2;
}

struct SumQuery {
    std::string account;  // ends in " And "
    std::string plainCode;
    std::string period;
    bool projectTable = false;
    const char* table() const { return projectTable ? "PM" : "P0"; }
};

// Account pattern, period (blank "#y") and ledger file (blank "#z") of a sum function, and where
// its lines are read; with `codeSums`, a batch answers a plain code from its sums in memory.
bool PrepareSum(FetchCall& call, const std::string& name, std::string_view arguments,
                const std::string& column, SumQuery& query, SumSource& source, bool codeSums = false) {
    CCaculateChild& calc = call.calc;
    return calc.CheckArgRange(arguments, 1, 3) &&
           BuildAccountCondition(calc, Argument(arguments, 0), query.account, query.projectTable,
                                 &query.plainCode) &&
           calc.BuildCondition(ArgumentOr(arguments, 1, "#y"), query.period, PeriodMode(name), "TT", "CER") &&
           SelectLedgerFile(calc, Argument(arguments, 2)) &&
           ChooseSumSource(calc, query.table(), query.period, call.flagCondition, column,
                           codeSums && !query.plainCode.empty(), source);
}

bool ReadDoubleFrom(CCaculateChild& calc, CDaoDatabase* db, const std::string& sql, double& value) {
    try {
        value = GetSqlDouble(db, sql);
        return true;
    } catch (const platform::SqlError& error) {
        calc.m_strMessage = error.what();
        return calc.Fail(0);
    }
}

// The table of one account's sum read from the ledger itself. P0 through the covering index P04,
// the account's range of it: without statistics the planner would read a month's lines through
// P0_TT_CER, looking up each of them.
std::string LinesOf(const SumSource& source) {
    if (source.table == "P0" && source.db &&
        (source.coveringIndex ? *source.coveringIndex : HasIndex(*source.db, "P04")))
        return "P0 Indexed By P04";
    return source.table;
}

// A sum over a batch's grouped table. The formulas of a sheet differ in their codes alone, so with
// the codes bound they share one compiled statement instead of compiling one each.
bool ReadGroupedDouble(CCaculateChild& calc, const SumSource& source, const std::string& sql, double& value) {
    std::vector<std::string> texts;
    const std::string shape = platform::sqlTextsAsParameters(sql, texts);
    try {
        platform::Statement statement(*source.db, shape);
        for (std::size_t i = 0; i < texts.size(); ++i)
            statement.bind(static_cast<int>(i + 1), std::string_view(texts[i]));
        value = statement.step() && !statement.isNull(0) ? statement.real(0) : 0.0;
        return true;
    } catch (const platform::SqlError& error) {
        calc.m_strMessage = error.what();
        return calc.Fail(0);
    }
}

bool ReadSum(CCaculateChild& calc, const SumSource& source, const std::string& sql, double& value) {
    return source.grouped ? ReadGroupedDouble(calc, source, sql, value)
                          : ReadDoubleFrom(calc, source.db, sql, value);
}

// The digits and "-" of an account code: a pattern of these alone selects the code and its subtree.
constexpr std::string_view kCodeChars = "0123456789-";

// The columns that tell the individual accounts of a split balance apart.
constexpr std::array<std::string_view, 4> kSplitColumns{"KNO", "KNO0", "KNO1", "DW"};

// A condition for each account (or account, project and unit combination) the query's rows touch.
// Each selects exactly its own rows by the listed codes: codes read back from the data are never
// parsed as patterns, so a code that is also a parent, or a blank project code, cannot pull another
// account's rows into its balance.
bool ListAccounts(CCaculateChild& calc, const SumQuery& query, const SumSource& source,
                  std::vector<std::string>& accounts) {
    const std::size_t columns = query.projectTable ? kSplitColumns.size() : 1;
    std::string listed;
    for (std::size_t i = 0; i < columns; ++i)
        listed += (i > 0 ? ",Rtrim(" : "Rtrim(") + std::string(kSplitColumns[i]) + ")";
    const std::string sql = "Select Distinct " + listed + " From " + source.table + " WHERE MK = '4' AND " +
                            query.account + " " + source.period;
    try {
        KW_Dbset set(0, 0, static_cast<int>(columns), source.db);
        for (std::size_t i = 0; i < columns; ++i)
            set.m_strTextName[i] = "Expr" + std::to_string(1000 + i);
        for (set.Open(sql); !set.IsEOF(); set.MoveNext()) {
            std::string account;
            for (std::size_t i = 0; i < columns; ++i)
                account += "IfNull(Rtrim(" + std::string(kSplitColumns[i]) +
                           "),'')=" + platform::sqlQuote(set.m_strValue[i]) + " And ";
            accounts.push_back(std::move(account));
        }
    } catch (const platform::SqlError& error) {
        calc.m_strMessage = error.what();
        return calc.Fail(0);
    }
    return true;
}

}  // namespace

std::string Argument(std::string_view arguments, int n) {
    return GetArgPosition(arguments, n).text;
}

std::string ArgumentOr(std::string_view arguments, int n, std::string_view fallback) {
    std::string text = Argument(arguments, n);
    return IsBlankArgument(text) ? std::string(fallback) : text;
}

bool SelectLedgerFile(CCaculateChild& calc, std::string_view argument) {
    std::string fileName;
    int type = CCaculate::kText;
    return calc.EvaluateArgument(IsBlankArgument(argument) ? std::string_view("#z") : argument, fileName,
                                 type) &&
           calc.SetDataFileArg(fileName);
}

bool EvaluateFormula(CCaculateChild& calc, const std::string& formula, std::string& value) {
    const auto helper = calc.CopyContext();
    int type = CCaculate::kNumber;
    if (helper->Calculate(formula, value, type)) return true;
    calc.AssignError(*helper);
    return false;
}

std::string SumText(double x) {
    return PlainNumber(x, 0, 6);
}

bool ReadDouble(CCaculateChild& calc, const std::string& sql, double& value) {
    return ReadDoubleFrom(calc, calc.GetSelectedDatabase(), sql, value);
}

bool BuildAccountCondition(CCaculateChild& calc, std::string_view pattern, std::string& condition,
                           bool& projectTable, std::string* plainCode) {
    std::string text(pattern);
    if (!AllCharsInSet(text, kAccountPatternChars)) {
        int type = CCaculate::kText;
        if (!calc.EvaluateArgument(pattern, text, type)) return false;
    }
    const int parts = CountFields(text, '\\', '"');
    if (parts > static_cast<int>(kPatternParts.size())) return calc.Fail(kTooManyArguments);
    condition.clear();
    for (int i = 0; i < parts; ++i) {
        const std::string part = GetField(text, i, '\\', '"');
        if (IsBlankArgument(part)) continue;
        const PatternPart& column = kPatternParts[static_cast<std::size_t>(i)];
        std::string partCondition;
        if (!calc.AddPatternCondition(part, partCondition, column.column, column.suffix)) return false;
        condition += partCondition + " And ";
    }
    if (condition.empty()) return calc.Fail(kTooFewArguments);
    projectTable = parts > 1;
    if (plainCode) *plainCode = parts == 1 && !text.empty() && AllCharsInSet(text, kCodeChars) ? text : "";
    return true;
}

bool FetchAccountSum(FetchCall& call, const std::string& name, bool amounts, std::string_view arguments,
                     std::string& value) {
    const std::string column = amounts ? "MY" : "NU";
    const bool movement = name.front() == 'f';
    const std::string direction = name[1] == 'j' ? "1" : "-1";
    const std::string grouped = (movement ? (name[1] == 'j' ? "J" : "D") : "F") + column;
    SumQuery query;
    SumSource source;
    if (!PrepareSum(call, name, arguments, grouped, query, source, true)) return false;
    double sum = 0.0;
    std::string sql;
    if (source.sums)
        sum = source.sums->Subtree(query.plainCode, source.column);
    else if (source.grouped)
        sql = "Select Total(" + grouped + ") From " + source.table + " Where Mk = '4' And " + query.account +
              " " + source.period;
    else if (movement)
        sql = "Select iif(Count(*)>0,Sum(" + column + "),0) From " + LinesOf(source) +
              " Where Mk = '4' And " + query.account + " " + source.period + " And f=" + direction +
              source.flags;
    else
        sql = "Select iif(Count(*)>0,Sum(f*" + column + "),0) From " + LinesOf(source) +
              " Where Mk = '4' And " + query.account + " " + source.period + source.flags;
    if (!source.sums && !ReadSum(call.calc, source, sql, sum)) return false;
    // Credit-positive balances and movements turn the debit-positive sum round.
    if (name.front() != 'f' && name[1] == 'd') sum = -sum;
    value = SumText(sum);
    return true;
}

bool FetchSplitBalance(FetchCall& call, const std::string& name, bool amounts, std::string_view arguments,
                       std::string& value) {
    SumQuery query;
    SumSource source;
    std::vector<std::string> accounts;
    const std::string column = amounts ? "MY" : "NU";
    if (!PrepareSum(call, name, arguments, "F" + column, query, source) ||
        !ListAccounts(call.calc, query, source, accounts))
        return false;
    const bool debit = name[1] == 'j';
    double total = 0.0;
    for (const std::string& account : accounts) {
        double balance = 0.0;
        const std::string sum =
            source.grouped ? "Total(F" + column + ")" : "iif(Count(*)>0,SUM(F*" + column + "),0)";
        if (!ReadSum(call.calc, source,
                     "Select " + sum + " FROM " + source.table + " WHERE MK = '4' AND " + query.account +
                         account + source.period + source.flags,
                     balance))
            return false;
        if (debit && balance > 0.000001) total += balance;
        if (!debit && balance < -0.000001) total -= balance;
    }
    value = SumText(total);
    return true;
}

}  // namespace ledger_fetch
