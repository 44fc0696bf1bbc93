// The report formula functions: where a formula stands (dir, dirt, dirn, bbna, col, row, horz, vert),
// column letters (char), cells of this and other reports (sum, count, get), and the page marks.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

#include "core/calculator_arguments.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/path_helpers.h"
#include "core/root_app.h"
#include "core/text_basics.h"
#include "forms/acc_calc.h"
#include "reports/bb_data_type.h"

namespace {

constexpr int kTooManyArguments = -12;
constexpr int kTypeMismatch = -14;
constexpr int kNumber = CCaculate::kNumber;
constexpr int kText = CCaculate::kText;
constexpr std::string_view kBlanks = " \n\t\r";

using Function = int (*)(CCaculateChild&, const std::string&, std::string&, int&);

std::string Argument(std::string_view arguments, int n) {
    return GetArgPosition(arguments, n).text;
}

// Records the code on the calculator and gives the -1 that the formula functions return on
// failure. Zero is kept apart: EvaluateReportFunction returns it for an unknown name.
int Failed(CCaculateChild& calc, int code) {
    calc.Fail(code);
    return -1;
}

// Evaluates a text argument; its value whatever its type.
bool EvaluateText(CCaculateChild& calc, std::string_view text, std::string& value) {
    int type = kNumber;
    return calc.EvaluateArgument(text, value, type);
}

// Starts from the current report's reference, or from the second argument if that isn't blank, and
// climbs the number of levels in the first. A blank or absent level count means 0, which returns
// the reference as it stands.
int Dir(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    const int count = CountArgs(arguments);
    if (count >= 3) return Failed(calc, kTooManyArguments);
    double levels = 0;
    if (count >= 1 && !IsBlankArgument(Argument(arguments, 0))) {
        std::string value;
        int valueType = kNumber;
        if (!calc.EvaluateArgument(Argument(arguments, 0), value, valueType)) return -1;
        if (valueType != kNumber) return Failed(calc, kTypeMismatch);
        // A fraction is dropped, so 1.9 climbs one level; a negative count climbs none, because
        // the loop below starts at 0.
        levels = std::trunc(TextToDouble(value));
    }
    std::string reference = calc.m_CurrentReport.m_strFileName;
    if (count == 2 && !IsBlankArgument(Argument(arguments, 1)) &&
        !EvaluateText(calc, Argument(arguments, 1), reference))
        return -1;
    // Going up ends at the top: more levels than the reference has change nothing further.
    for (double i = 0; i < levels && !reference.empty(); ++i)
        reference = GetParentFolder(reference);
    result = reference;
    type = kText;
    return 1;
}

// Takes the path that Dir gives and keeps what follows its parent folder and one separator. For
// a\b\c the parent a\b has 3 characters, so the cut is at 4 and leaves c.
int DirTail(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    if (Dir(calc, arguments, result, type) < 0) return -1;
    const std::string parent = GetParentFolder(result);
    // The cut is held to the text's length because substr throws when it starts beyond the end.
    if (!parent.empty())
        result = result.substr(std::min(result.size(), parent.size() + 1));
    else if (!result.empty() && (result.front() == '\\' || result.front() == '/'))
        result.erase(0, 1);
    type = kText;
    return 1;
}

// Accepts the last path part if it is made of digits: 12 passes, an empty part or 3a gives
// kTypeMismatch. The text stays as DirTail left it, leading zeros included; just its type becomes
// a number.
int DirNumber(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    if (DirTail(calc, arguments, result, type) < 0) return -1;
    if (result.empty() || !IsAllDigits(result)) return Failed(calc, kTypeMismatch);
    type = kNumber;
    return 1;
}

// The catalogue name of the referenced report or sub-table, read in the year file the reference names.
int ReportTitle(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    if (!calc.CheckArgRange(arguments, 0, 1)) return -1;
    std::string reference;
    if (IsBlankArgument(arguments)) {
        if (Dir(calc, "1", reference, type) < 0) return -1;
    } else if (!EvaluateText(calc, arguments, reference)) {
        return -1;
    }
    std::string path;
    std::string tail;
    int number = 0;
    if (ParseYearPath(reference, path, number, tail) != 1) return Failed(calc, CCaculateChild::kNoReport);
    // sSubNo is matched by plain equality below, so both kinds of slash must be brought to one
    // form first.
    std::replace(tail.begin(), tail.end(), '/', '\\');
    CDaoDatabase* db = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
    // Owns the connection opened for another year file. It stands outside the try block so that it
    // outlives the statement reading through db.
    std::unique_ptr<CDaoDatabase> other;
    try {
        const std::string file = std::filesystem::path(path).lexically_normal().string();
        // Both names are normalised before they are compared, so another spelling of the open year
        // file doesn't open it a second time. An empty path means the year database already open;
        // if there is none, db stays null and the call fails below.
        if (!path.empty() && (!db || std::filesystem::path(db->name()).lexically_normal().string() != file)) {
            other = std::make_unique<CDaoDatabase>(file);
            db = other.get();
        }
        if (!db) return Failed(calc, CCaculateChild::kOpenFailed);
        // The aggregate yields one row even when nothing matches, with an empty title, so an
        // unknown report is no error. Several matches give the greatest name.
        platform::Statement row(*db, "Select iif(Count(*)>0,Max(sNa),'') From bbinfo7 Where nNo=" +
                                         std::to_string(number) + " And sSubNo=?");
        row.bind(1, std::string_view(tail));
        result = row.step() && !row.isNull(0) ? TrimChars(row.text(0), " ") : std::string();
    } catch (const platform::SqlError&) {
        return Failed(calc, CCaculateChild::kOpenFailed);
    }
    type = kText;
    return 1;
}

// Stored positions count from 0 and formulas from 1, so 0 becomes "1". vert and horz read the
// group fields, which AddRange sets to the cell whose condition is being evaluated.
template <int CCaculateChild::*Field>
int Position(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    if (!calc.CheckArgCount(arguments, 0)) return -1;
    result = std::to_string(calc.*Field + 1);
    type = kNumber;
    return 1;
}

int ColumnLetters(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    if (!calc.CheckArgCount(arguments, 1)) return -1;
    std::string value;
    int valueType = kNumber;
    if (!calc.EvaluateArgument(arguments, value, valueType)) return -1;
    if (valueType != kNumber) return Failed(calc, kTypeMismatch);
    const double column = TextToDouble(value);
    // The range is tested on the double because converting one too large for an int is undefined.
    // Below 1 the result is empty text, not an error; 27.8 is cut to 27 and passes index 26.
    result = column >= 1 && column < std::numeric_limits<int>::max()
                 ? ColumnIndexToLetters(static_cast<int>(column) - 1)
                 : std::string();
    type = kText;
    return 1;
}

// Text without a leading number counts as 0, so labels inside a summed range leave the total
// alone.
double CellNumber(const std::string& value) {
    return ReadLeadingDouble(value).value_or(0.0);
}

// Adds the cells of one range of one report (or counts them) that pass the condition.
bool AddRange(CCaculateChild& calc, const std::string& report, CellRef first, CellRef second,
              const std::string& condition, bool counting, double& total) {
    // An empty name, as a blank report field gives, stands for the current report, which must be
    // loaded.
    std::string name = report;
    if (name.empty()) {
        if (!calc.m_CurrentReport.m_bLoaded) return calc.Fail(CCaculateChild::kNoDefaultReport);
        name = calc.m_CurrentReport.m_strFileName;
    }
    // A blank condition becomes "1", and that exact text skips the evaluation in the loop.
    const std::string test = condition.empty() ? std::string("1") : condition;
    if (!calc.GetReportFile(name)) return false;
    // A copy by value, so the bounds and cells stay those of this report even if m_FoundReport is
    // set again during the loop.
    const CReportFileSlot sheet = calc.m_FoundReport;
    // The corners may come in any order and the area is clipped to the sheet. Columns 7 and 2 on a
    // sheet of 5 columns give 2 to 4. An area wholly outside leaves the loops empty and adds
    // nothing.
    const int left = std::max(std::min(first.column, second.column), 0);
    const int top = std::max(std::min(first.row, second.row), 0);
    const int right = std::min(std::max(first.column, second.column), sheet.m_nColumns - 1);
    const int bottom = std::min(std::max(first.row, second.row), sheet.m_nRows - 1);
    // Conditions run on a copy of the calculator, apart from the formula calc is still evaluating.
    // An error therefore has to be carried back with AssignError.
    auto copy = calc.CopyContext();
    auto* helper = dynamic_cast<CCaculateChild*>(copy.get());
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            calc.m_nGroupRow = r;
            calc.m_nGroupColumn = c;
            if (test != "1" && helper) {
                helper->m_nGroupRow = r;
                helper->m_nGroupColumn = c;
                std::string value;
                int type = kNumber;
                if (!helper->Calculate(test, value, type)) {
                    calc.AssignError(*helper);
                    return false;
                }
                if (type != kNumber) return calc.Fail(kTypeMismatch);
                if (TextToDouble(value) == 0.0) continue;
            }
            // Counting looks at no cell content: an empty cell that passes adds 1, and no read is
            // noted.
            if (!counting) calc.NoteCellRead(sheet, r, c);
            total += counting ? 1.0 : CellNumber(sheet.CleanCellText(sheet.Cell(r, c)));
        }
    }
    return true;
}

// Crosses the reports with the ranges. Two ranges in three reports make six AddRange calls on one
// total, and a cell covered by two ranges is added twice. The condition is passed on as text
// because it has to be evaluated anew per cell.
int SumOrCount(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type,
               bool counting) {
    if (!calc.CheckArgRange(arguments, 1, 3)) return -1;
    const std::string ranges = Argument(arguments, 0);
    const std::string reports = Argument(arguments, 1);
    const std::string condition = Argument(arguments, 2);
    double total = 0.0;
    const int reportCount = CountFields(reports, ';', '"');
    const int rangeCount = CountFields(ranges, ';', '"');
    for (int i = 0; i < reportCount; ++i) {
        std::string report;
        const std::string part = GetField(reports, i, ';', '"');
        if (!IsBlankArgument(part) && !EvaluateText(calc, part, report)) return -1;
        report = TrimChars(report, kBlanks);
        for (int j = 0; j < rangeCount; ++j) {
            std::string range;
            if (!EvaluateText(calc, GetField(ranges, j, ';', '"'), range)) return -1;
            CellRef first;
            CellRef second;
            if (!calc.SplitRange(TrimChars(range, kBlanks), first, second)) return -1;
            if (!AddRange(calc, report, first, second, TrimChars(condition, kBlanks), counting, total))
                return -1;
        }
    }
    result = FixedText(total, 6);
    type = kNumber;
    return 1;
}

int Sum(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    return SumOrCount(calc, arguments, result, type, false);
}

int Count(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    return SumOrCount(calc, arguments, result, type, true);
}

// Reads a single cell and fails where sum would clip or accept more: several ranges, a range of
// more than one cell, or a cell beyond the sheet's last row or column give kBadArea, several
// reports kTooManyFiles.
int Get(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    if (!calc.CheckArgRange(arguments, 1, 2)) return -1;
    const std::string cellArgument = Argument(arguments, 0);
    if (CountFields(cellArgument, ';', '"') > 1) return Failed(calc, CCaculateChild::kBadArea);
    std::string cellText;
    if (!EvaluateText(calc, cellArgument, cellText)) return -1;
    CellRef first;
    CellRef second;
    if (!calc.SplitRange(TrimChars(cellText, kBlanks), first, second)) return -1;
    if (first.column != second.column || first.row != second.row)
        return Failed(calc, CCaculateChild::kBadArea);
    const std::string reportArgument = Argument(arguments, 1);
    if (CountFields(reportArgument, ';', '"') > 1) return Failed(calc, CCaculateChild::kTooManyFiles);
    std::string report = calc.m_CurrentReport.m_strFileName;
    if (!IsBlankArgument(reportArgument) && !EvaluateText(calc, reportArgument, report)) return -1;
    if (!calc.GetReportFile(TrimChars(report, kBlanks))) return -1;
    const CReportFileSlot& sheet = calc.m_FoundReport;
    if (first.row >= sheet.m_nRows || first.column >= sheet.m_nColumns)
        return Failed(calc, CCaculateChild::kBadArea);
    calc.NoteCellRead(sheet, first.row, first.column);
    const std::string value = sheet.CleanCellText(sheet.Cell(first.row, first.column));
    if (!value.empty() && IsNumberText(value, 0, 0)) {
        result = PlainNumber(CellNumber(value), 0, 6);
        if (result.empty())
            result.assign(1, '0');  // the formatter leaves zero blank; a number needs its digit
        type = kNumber;
    } else {
        result = value;
        type = kText;
    }
    return 1;
}

// Returns the one character Mark as text; no page number is computed here.
template <char Mark>
int PageMark(CCaculateChild& calc, const std::string& arguments, std::string& result, int& type) {
    if (!calc.CheckArgCount(arguments, 0)) return -1;
    result = std::string(1, Mark);
    type = kText;
    return 1;
}

// Names are matched exactly, in lower case. The size must equal the number of entries: a spare
// slot would hold an empty name and a null function, which an empty name would match and call.
constexpr std::array<std::pair<std::string_view, Function>, 14> kFunctions{{
    {"dir", Dir},
    {"bbna", ReportTitle},
    {"dirn", DirNumber},
    {"dirt", DirTail},
    {"vert", Position<&CCaculateChild::m_nGroupRow>},
    {"horz", Position<&CCaculateChild::m_nGroupColumn>},
    {"row", Position<&CCaculateChild::m_nCurrentRow>},
    {"col", Position<&CCaculateChild::m_nCurrentColumn>},
    {"char", ColumnLetters},
    {"sum", Sum},
    {"count", Count},
    {"get", Get},
    {"page", PageMark<'\x14'>},
    {"totalpage", PageMark<'\x15'>},
}};

}  // namespace

// Gives 1 on success, -1 on failure, and 0 when the name is not in the table; result and type are
// then untouched.
int EvaluateReportFunction(CCaculateChild& calculator, const std::string& name, const std::string& arguments,
                           std::string& result, int& type) {
    for (const auto& [known, function] : kFunctions)
        if (known == name) return function(calculator, arguments, result, type);
    return 0;
}
