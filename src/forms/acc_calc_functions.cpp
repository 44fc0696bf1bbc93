// The accounting calculator's own functions: day, zw, and the report and ledger-file functions.
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/calculator_arguments.h"
#include "core/dates.h"
#include "core/number_text.h"
#include "core/path_helpers.h"
#include "core/root_app.h"
#include "core/text_basics.h"
#include "forms/acc_calc.h"

namespace {

// Reported by sql() when its statement evaluates to blank text. The argument count check alone
// cannot catch that, because an argument was written.
constexpr int kTooFewArguments = -11;
constexpr const char* kTooLong = "查询语句运行时间过长，已停止！";

// A number that is a whole in [low, high] when truncated; NaN is not.
bool WithinInt(double x, int low, int high) {
    return x >= low && x < static_cast<double>(high) + 1;
}

std::string ArgumentText(std::string_view arguments, int n) {
    return GetArgPosition(arguments, n).text;
}

// A fetch formula only reads: a statement that could change the ledger (perhaps from a report file
// someone else wrote) is refused before it runs.
bool IsQuery(std::string_view statement) {
    const std::string text = TrimChars(statement, " \t\r\n");
    constexpr std::string_view kSelect = "select";
    // A bare "select" is refused here, which also guarantees that the character after the keyword
    // exists when it is read below.
    if (text.size() <= kSelect.size()) return false;
    for (std::size_t i = 0; i < kSelect.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kSelect[i]) return false;
    const unsigned char next = static_cast<unsigned char>(text[kSelect.size()]);
    // The keyword must end here: "select*" and "SELECT (" pass, while "selection" and "select_x"
    // do not. A statement opening with anything else, such as a WITH clause, is refused too.
    return !std::isalnum(next) && next != '_';
}

}  // namespace

// Null is no error in itself; it only says that the name is not one of this class's own functions.
// The match is exact, including case. A new function needs a line in the table and a larger array
// size.
CCaculateChild::OwnFunction CCaculateChild::FindOwnFunction(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, OwnFunction>, 9> kFunctions{{
        {"day", &CCaculateChild::Day},
        {"zw", &CCaculateChild::YearFileName},
        {"bb", &CCaculateChild::ReportName},
        {"kvz", &CCaculateChild::KvzName},
        {"wmx", &CCaculateChild::WmxName},
        {"rownum", &CCaculateChild::RowCount},
        {"colnum", &CCaculateChild::ColumnCount},
        {"co", &CCaculateChild::CompanyItem},
        {"sql", &CCaculateChild::SqlValue},
    }};
    for (const auto& [known, function] : kFunctions)
        if (known == name) return function;
    return nullptr;
}

bool CCaculateChild::Day(const std::string& arguments, std::string& value, int& type) {
    double year = 0.0;
    double month = 0.0;
    if (!CheckArgCount(arguments, 2) || !EvaluateNumberArgument(ArgumentText(arguments, 0), year) ||
        !EvaluateNumberArgument(ArgumentText(arguments, 1), month))
        return false;
    // The two checks treat fractions differently: a year of 2024.9 counts as 2024, and a month of
    // 2.5 as 2, but a month of 12.5 is refused because it exceeds 12. NaN fails both tests, so the
    // casts below are always defined.
    if (!WithinInt(year, 0, std::numeric_limits<int>::max())) return Fail(kBadDayYear);
    if (!(month >= 1 && month <= 12)) return Fail(kBadDayMonth);
    value = std::to_string(DaysInMonth(static_cast<int>(year), static_cast<int>(month)));
    type = kNumber;
    return true;
}

// Takes no arguments and gives the path of the open year file, or empty text when there is no
// application object.
bool CCaculateChild::YearFileName(const std::string& arguments, std::string& value, int& type) {
    if (!CheckArgCount(arguments, 0)) return false;
    const CRootApp* app = CRootApp::Instance();
    value = app ? app->GetDataFile().GetFilePath() : std::string();
    type = kText;
    return true;
}

// Common first step of bb, kvz, wmx, rownum and colnum. On success the report is in m_FoundReport,
// which the callers read straight afterwards; the next lookup may replace it, so nothing should be
// evaluated in between.
bool CCaculateChild::FindReportArgument(const std::string& arguments) {
    if (!CheckArgRange(arguments, 0, 1)) return false;
    std::string name;
    if (IsBlankArgument(arguments)) {
        name = m_CurrentReport.m_strFileName;
    } else {
        // Counted on the raw text, before evaluation, so that a list of files gets its own error
        // code instead of whatever the evaluator would say about it.
        if (CountFields(arguments, ';', '"') > 1) return Fail(kTooManyFiles);
        if (!EvaluateText(arguments, name)) return false;
    }
    // Reached both when no report is current and when the argument evaluates to empty text.
    if (name.empty()) return Fail(kNoDefaultReport);
    return GetReportFile(name);
}

bool CCaculateChild::ReportName(const std::string& arguments, std::string& value, int& type) {
    if (!FindReportArgument(arguments)) return false;
    value = m_FoundReport.m_strFileName;
    type = kText;
    return true;
}

bool CCaculateChild::KvzName(const std::string& arguments, std::string& value, int& type) {
    if (!FindReportArgument(arguments)) return false;
    const std::string& name = m_FoundReport.m_strFileName;
    const std::string ext = GetFileExt(name);
    // A KVZ report is its own answer. For a WMX sub-table the KVZ file is searched for from the
    // sub-table's path without its extension, and a name without an extension is answered from its
    // parent folder.
    if (ext == "KVZ")
        value = name;
    else if (ext == "WMX")
        value = FindKvzFileUpward(RemoveFileExt(name));
    else if (ext.empty())
        value = RemoveFileExt(GetParentFolder(name));
    else
        return Fail(kBadDefaultLedger);
    type = kText;
    return true;
}

bool CCaculateChild::WmxName(const std::string& arguments, std::string& value, int& type) {
    if (!FindReportArgument(arguments)) return false;
    const std::string& name = m_FoundReport.m_strFileName;
    const std::string ext = GetFileExt(name);
    // The counterpart of kvz: a WMX name, or one without an extension, is returned unchanged. A
    // KVZ report gives empty text rather than an error, so a formula can test for it.
    if (ext == "WMX" || ext.empty())
        value = name;
    else if (ext == "KVZ")
        value.clear();
    else
        return Fail(kBadDefaultLedger);
    type = kText;
    return true;
}

bool CCaculateChild::RowCount(const std::string& arguments, std::string& value, int& type) {
    if (!FindReportArgument(arguments)) return false;
    value = std::to_string(m_FoundReport.m_nRows);
    type = kNumber;
    return true;
}

bool CCaculateChild::ColumnCount(const std::string& arguments, std::string& value, int& type) {
    if (!FindReportArgument(arguments)) return false;
    value = std::to_string(m_FoundReport.m_nColumns);
    type = kNumber;
    return true;
}

// The argument is itself an expression, so a file name may be computed. Success leaves the chosen
// database in m_pSelectedDb, which co and sql use directly.
bool CCaculateChild::SelectLedgerArgument(const std::string& argument) {
    std::string fileName;
    if (!EvaluateText(IsBlankArgument(argument) ? std::string_view("#z") : std::string_view(argument),
                      fileName))
        return false;
    return SetDataFileArg(fileName);
}

// Gives one item about the ledger named by the second argument: 1 is KJ, 2 is T1, 3 the operator's
// name, and any other number NA. The ledger is selected last, after the item number has been
// evaluated.
bool CCaculateChild::CompanyItem(const std::string& arguments, std::string& value, int& type) {
    double item = 0.0;
    if (!CheckArgRange(arguments, 1, 2) || !EvaluateNumberArgument(ArgumentText(arguments, 0), item) ||
        !SelectLedgerArgument(ArgumentText(arguments, 1)))
        return false;
    try {
        KW_Dbset set(0, 0, 3, m_pSelectedDb);
        // One name for each selected expression, in the order of the SELECT, so m_strValue[0] is
        // NA, [1] is KJ and [2] is T1. Changing the column list means changing this list, the
        // count of 3 above and the cases below.
        set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002"};
        set.Open("SELECT rtrim(NA),rtrim(KJ),rtrim(T1) FROM SYSTAB");
        value.clear();
        // With no row in SYSTAB the result is the empty text set above, and the function still
        // succeeds.
        if (!set.IsEOF()) {
            // Fractions are dropped, so 2.9 picks item 2. Numbers outside 1 to 3 become 0 and take
            // the default branch.
            switch (WithinInt(item, 1, 3) ? static_cast<int>(item) : 0) {
                case 1:
                    value = set.m_strValue[1];
                    break;
                case 2:
                    value = set.m_strValue[2];
                    break;
                case 3:
                    // This comes from the application's open data file and not from the selected
                    // ledger, even when the second argument names another one.
                    value = CRootApp::Instance()->GetDataFile().GetOperatorName();
                    break;
                default:
                    value = set.m_strValue[0];
                    break;
            }
        }
    } catch (const platform::SqlError& error) {
        return FailWithMessage(error.what());
    }
    type = kText;
    return true;
}

// Arguments are the statement, an optional result mode and an optional ledger file. Each is
// evaluated as an expression first, so the statement can be assembled from variables and cells.
bool CCaculateChild::SqlValue(const std::string& arguments, std::string& value, int& type) {
    if (!CheckArgRange(arguments, 1, 3)) return false;
    std::string statement;
    std::string mode = "0";
    if (!EvaluateText(ArgumentText(arguments, 0), statement)) return false;
    // Tests the evaluated text, so an expression that yields nothing is refused like a missing
    // argument.
    if (IsBlankArgument(statement)) return Fail(kTooFewArguments);
    if (const std::string modeArgument = ArgumentText(arguments, 1); !IsBlankArgument(modeArgument)) {
        if (!EvaluateText(modeArgument, mode)) return false;
        // The number 0 computed by an expression is the empty text. (push_back rather than
        // assigning "0": GCC 12 at -O2 reports a false -Wrestrict overlap for the assignment.)
        if (mode.empty()) mode.push_back('0');
    }
    // Selected after the other arguments are evaluated and before the limits are set, since those
    // apply to the database selected here.
    if (!SelectLedgerArgument(ArgumentText(arguments, 2))) return false;
    if (!IsQuery(statement)) return FailWithMessage("只能使用查询语句（SELECT）");
    // The statement may come with a report from anywhere: it reads, without the operators' and the
    // reports' passwords, and for what is left of the run's time.
    if (*m_pQuerySteps <= 0) return FailWithMessage(kTooLong);
    // Declared outside the try block so that the handler can still ask it why the statement
    // stopped. It starts with the steps left to the whole run, and both the success and the
    // failure path write the remainder back; without that, each cell would start again with the
    // full allowance.
    platform::ReadOnlyScope limits(
        *m_pSelectedDb, {{"OPR", "PSD"}, {"bbInfo", "sWritePsd"}, {"bbInfo", "sReadPsd"}}, *m_pQuerySteps);
    try {
        // The mode is compared as text: "0" gives a whole number, "1" a text, and anything else a
        // number with up to 6 decimals.
        if (mode == "0") {
            value = std::to_string(GetSqlLong(m_pSelectedDb, statement));
            type = kNumber;
        } else if (mode == "1") {
            value = GetSqlText(m_pSelectedDb, statement);
            type = kText;
        } else {
            value = PlainNumber(GetSqlDouble(m_pSelectedDb, statement), 0, 6);
            type = kNumber;
        }
    } catch (const platform::SqlError& error) {
        *m_pQuerySteps = limits.stepsLeft();
        // The specific causes are asked before the general one, so the user reads why the
        // statement was stopped; the engine's own text is used only when none of them applies.
        if (limits.refused()) return FailWithMessage("只能使用查询语句（SELECT）");
        if (limits.stopped()) return FailWithMessage(kTooLong);
        if (!limits.refusedFunction().empty())
            return FailWithMessage("查询语句中不能使用函数" + limits.refusedFunction() + "！");
        return FailWithMessage(error.what());
    }
    *m_pQuerySteps = limits.stepsLeft();
    return true;
}
