/*
 * Extends the formula calculator with stored variables, application functions, report files and
 * data files. GetVariable evaluates a variable's expression in a second calculator made by
 * CopyContext, and CallFunction tries the class's own functions, then the application, then the
 * base class. SetDataFileArg leaves the chosen database in m_pSelectedDb, and GetReportFile leaves
 * the report in m_FoundReport. Failures come back as false, mostly with a code that GetError turns
 * into text.
 */
#include "forms/acc_calc.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/path_helpers.h"
#include "core/root_app.h"
#include "core/text_basics.h"

namespace {

constexpr std::array<std::pair<int, std::string_view>, 13> kErrorTexts{{
    {CCaculateChild::kBadArea, "报表区域参数出错！"},
    {CCaculateChild::kNoDefaultReport, "未设置默认报表！"},
    {CCaculateChild::kNoReport, "无此报表！"},
    {CCaculateChild::kTooManyFiles, "文件名参数不能多于两个文件！"},
    {CCaculateChild::kBadDayYear, "取月末日函数据的年参数出错！"},
    {CCaculateChild::kBadDayMonth, "取月末日函数据的月参数出错！"},
    {CCaculateChild::kOpenFailed, "打开数据库失败！"},
    {CCaculateChild::kBadMonth, "月参数出错！"},
    {CCaculateChild::kRangeNotAllowed, "不能使用块参数！"},
    {CCaculateChild::kListNotAllowed, "不能使用并列参数！"},
    {CCaculateChild::kBadEntryGroup, "同类分录出错！"},
    {CCaculateChild::kBadDefaultReport, "默认表名出错！"},
    {CCaculateChild::kBadDefaultLedger, "默认账务文件名出错！"},
}};

// Variables defined through each other in a circle would otherwise recurse until the stack runs out.
constexpr int kMaxVariableDepth = 32;

// ApplyDefaultReport and UseDataFile compare a helper's error with this code to tell a missing
// "#d" or "#z" from one that fails, so it must agree with what the calculator reports for an
// unknown name.
constexpr int kUndefinedVariable = -6;
constexpr int kTypeMismatch = -14;

bool SameNameNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which the bytes of Chinese file names can be
        // as plain char, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Numeric report references (5, 2006/5) are relative to the current report; anything else is a
// full path or a catalogue name and stays as it is.
std::string ResolveReportName(const std::string& name, const std::string& base) {
    if (name.empty() || !AllCharsInSet(name, "0123456789/") || base.empty()) return name;
    std::string path = name;
    ResolveYearPath(path, base);
    return path;
}

}  // namespace

CCaculateChild::CCaculateChild() = default;
CCaculateChild::~CCaculateChild() = default;

// Codes of this class are answered from the table above; the rest, including a failure that
// carries only a message, is left to the base class.
bool CCaculateChild::GetError(int& code, std::string& message, int& position) const {
    for (const auto& [known, text] : kErrorTexts) {
        if (known != m_nError) continue;
        code = m_nError;
        message = text;
        position = ErrorPosition();
        return true;
    }
    return CCaculate::GetError(code, message, position);
}

bool CCaculateChild::GetVariable(const std::string& name, std::string& value, int& type) {
    const auto variable = m_VarTable.Find(name);
    if (!variable) return CCaculate::GetVariable(name, value, type);
    if (m_nVariableDepth >= kMaxVariableDepth) return Fail(kUndefinedVariable);
    // A quoted text (the ledger file's name, say) is its own value: no calculator to copy the
    // context into, which every fetch formula would otherwise pay for.
    if (const std::string& exp = variable->m_strExp;
        exp.size() >= 2 && exp.front() == '"' && exp.back() == '"' && exp.find('"', 1) == exp.size() - 1) {
        // The condition wants the second quote to be the last character, so an expression such as
        // "a"+"b", which also begins and ends with a quote, goes to the calculator instead. A pair
        // of quotes alone yields the empty text.
        value = exp.substr(1, exp.size() - 2);
        type = kText;
    } else if (!EvaluateVariable(variable->m_strExp, value, type)) {
        return false;
    }
    // A stored type of 100 lets a result of any type through; otherwise the result must have
    // exactly the stored type.
    if (variable->m_nType != 100 && variable->m_nType != type) return Fail(kTypeMismatch);
    return true;
}

// Two variables defined through each other add one level per step until GetVariable meets the
// limit and fails. The helper's error is copied over, since the helper itself is gone once this
// returns.
bool CCaculateChild::EvaluateVariable(const std::string& expression, std::string& value, int& type) {
    auto helper = CopyContext();
    auto* child = dynamic_cast<CCaculateChild*>(helper.get());
    if (child) child->m_nVariableDepth = m_nVariableDepth + 1;
    helper->m_bStripComments = true;  // a stored expression may carry comments
    if (helper->Calculate(expression, value, type)) return true;
    AssignError(*helper);
    return false;
}

bool CCaculateChild::CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                                  int& type) {
    if (const OwnFunction function = FindOwnFunction(name)) return (this->*function)(arguments, value, type);
    if (CRootApp* app = CRootApp::Instance()) {
        // A positive answer means the application computed the function, a negative one that it
        // failed, and 0 that the base class should try the name.
        const int answer = app->EvaluateFunction(this, name, arguments, value, type);
        if (answer > 0) return true;
        if (answer < 0) return false;
    }
    return CCaculate::CallFunction(name, arguments, value, type);
}

std::unique_ptr<CCaculate> CCaculateChild::CopyContext() const {
    auto copy = std::make_unique<CCaculateChild>();
    CopyContextInto(*copy);
    return copy;
}

// A new member that nested evaluation depends on must be added here, or variables will be
// calculated without it. The selected database and the two databases this calculator owns are not
// passed on, so a copy chooses its own. The list of cells read is shared, so reads made inside a
// variable are noted as well.
void CCaculateChild::CopyContextInto(CCaculateChild& target) const {
    target.m_nCurrentRow = m_nCurrentRow;
    target.m_nCurrentColumn = m_nCurrentColumn;
    target.m_nGroupRow = m_nGroupRow;
    target.m_nGroupColumn = m_nGroupColumn;
    target.m_VarTable = m_VarTable;
    target.m_CurrentReport = m_CurrentReport;
    target.m_CachedReports = m_CachedReports;
    target.m_FoundReport = m_FoundReport;
    target.m_pSheetSource = m_pSheetSource;
    target.m_nVariableDepth = m_nVariableDepth;
    target.m_pCalculationCache = m_pCalculationCache;
    target.m_pQuerySteps = m_pQuerySteps;
    target.m_pCellsRead = m_pCellsRead;
}

// The code is set to 0 and the text carries the reason, so callers must go by the returned false
// and not by m_nError.
bool CCaculateChild::FailWithMessage(std::string_view detail) {
    m_nError = 0;
    m_strMessage = "SQL语句出错：" + std::string(detail);
    return false;
}

bool CCaculateChild::EvaluateText(std::string_view text, std::string& value) {
    int type = kNumber;
    return EvaluateArgument(text, value, type);
}

// Success does not promise a report: when "#d" is undefined, is not a text or is empty, the answer
// is true and m_CurrentReport stays unloaded.
bool CCaculateChild::ApplyDefaultReport() {
    if (m_CurrentReport.m_bLoaded) return true;
    auto helper = CopyContext();
    std::string name;
    int type = kNumber;
    if (!helper->Calculate("#d", name, type))
        return helper->m_nError == kUndefinedVariable || Fail(kBadDefaultLedger);
    if (type != kText || name.empty()) return true;
    if (!m_CurrentReport.Load(name, SheetSource(),
                              CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr))
        return Fail(kBadDefaultReport);
    return true;
}

const ReportSheetSource* CCaculateChild::SheetSource() const {
    return m_pSheetSource ? m_pSheetSource : FindReportSheetSource();
}

bool CCaculateChild::UseDataFile(const std::string& fileName) {
    CDaoDatabase* yearDb = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
    // The application's open year database is used as it is, so the same file is not opened a
    // second time.
    if (yearDb && SameNameNoCase(fileName, yearDb->name())) {
        m_pSelectedDb = yearDb;
        return true;
    }
    if (m_pSelectedDb && m_pSelectedDb->name() == fileName) return true;

    auto helper = CopyContext();
    std::string defaultLedger;
    int type = kNumber;
    if (!helper->Calculate("#z", defaultLedger, type)) {
        // Without "#z" the selection stays as it was, possibly null; SetDataFileArg tests for
        // that.
        if (helper->m_nError == kUndefinedVariable) return true;
        return Fail(kBadDefaultReport);
    }
    try {
        if (SameNameNoCase(defaultLedger, fileName)) {
            if (!m_pDefaultDb || !SameNameNoCase(m_pDefaultDb->name(), fileName)) {
                // m_pSelectedDb only borrows the database. It is cleared before the owner lets go,
                // because opening the next file may throw and would otherwise leave it pointing at
                // a destroyed object.
                if (m_pSelectedDb == m_pDefaultDb.get()) m_pSelectedDb = nullptr;
                m_pDefaultDb.reset();
                m_pDefaultDb = std::make_unique<CDaoDatabase>(fileName);
            }
            m_pSelectedDb = m_pDefaultDb.get();
            return true;
        }
        // The same order as above: drop the borrowed pointer, close the old file, then open the
        // new one.
        if (m_pSelectedDb == m_pOtherDb.get()) m_pSelectedDb = nullptr;
        m_pOtherDb.reset();
        m_pOtherDb = std::make_unique<CDaoDatabase>(fileName);
        m_pSelectedDb = m_pOtherDb.get();
        return true;
    } catch (const platform::SqlError&) {
        return false;
    }
}

bool CCaculateChild::SetDataFileArg(const std::string& fileName) {
    // A function never reads without a database, even when "#z" is not defined.
    if (!UseDataFile(fileName) || !m_pSelectedDb) return Fail(kOpenFailed);
    return true;
}

bool CCaculateChild::GetReportFile(const std::string& name) {
    if (name.empty()) return Fail(kNoReport);
    const std::string path = ResolveReportName(name, m_CurrentReport.m_strFileName);
    // A slot matches by the name as written or by the resolved path, so "5" finds a report that
    // was loaded under its full path.
    const auto holds = [&](const CReportFileSlot& slot) {
        return slot.m_bLoaded && (slot.m_strFileName == name || slot.m_strFileName == path);
    };
    bool found = true;
    if (holds(m_FoundReport)) {
        // The current report takes precedence over an earlier found copy of the same file, so the
        // found slot is renewed from it.
        if (holds(m_CurrentReport)) m_FoundReport.SetReportFrom(m_CurrentReport);
    } else if (holds(m_CurrentReport)) {
        m_FoundReport.SetReportFrom(m_CurrentReport);
    } else if (auto cached = std::find_if(m_CachedReports.begin(), m_CachedReports.end(), holds);
               cached != m_CachedReports.end()) {
        m_FoundReport.SetReportFrom(*cached);
    } else {
        found = false;
    }
    if (!found) {
        // The report about to be replaced moves to the first cache slot, so fetching A, then B,
        // then A again loads A once.
        if (m_FoundReport.m_bLoaded) m_CachedReports[0].SetReportFrom(m_FoundReport);
        CDaoDatabase* yearDb = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
        if (!m_FoundReport.Load(path, SheetSource(), yearDb)) return Fail(kNoReport);
    }
    // The first report fetched becomes the current one when there is none; later relative names
    // and plain cell references then refer to it.
    if (!m_CurrentReport.m_bLoaded) m_CurrentReport.SetReportFrom(m_FoundReport);
    return true;
}

namespace {

// One or two letters and one to three digits (B12), blanks around; nothing for anything else.
std::optional<CellRef> ReadCellRef(std::string_view text) {
    std::string ref = TrimChars(text, " \t\r\n");
    std::size_t letters = 0;
    while (letters < ref.size() && std::isalpha(static_cast<unsigned char>(ref[letters])))
        ++letters;
    const std::string_view digits = std::string_view(ref).substr(letters);
    if (letters == 0 || letters > 2 || digits.empty() || digits.size() > 3 || !IsAllDigits(digits))
        return std::nullopt;
    // At most three digits reach this point, so the conversion cannot overflow.
    const int row = std::stoi(std::string(digits));
    if (row < 1) return std::nullopt;
    std::string upper = ref.substr(0, letters);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Rows are written from 1 and kept from 0: "b12" becomes the column of "B" and row 11, while
    // "B0" was refused above.
    return CellRef{ColumnLettersToIndex(upper), row - 1};
}

}  // namespace

bool CCaculateChild::ParseCellRef(std::string_view text, CellRef& cell) {
    const std::optional<CellRef> read = ReadCellRef(text);
    if (!read) return Fail(kBadArea);
    cell = *read;
    return true;
}

// A word that is no cell reference gives nothing and sets no error, unlike ParseCellRef, so the
// caller can go on to try another meaning.
std::optional<std::string> CCaculateChild::CellText(std::string_view word) const {
    const std::optional<CellRef> cell = ReadCellRef(word);
    if (!cell || !m_CurrentReport.m_bLoaded) return std::nullopt;
    NoteCellRead(m_CurrentReport, cell->row, cell->column);
    return m_CurrentReport.CleanCellText(m_CurrentReport.Cell(cell->row, cell->column));
}

void CCaculateChild::NoteCellRead(const CReportFileSlot& sheet, int row, int column) const {
    // Reads from other reports are left out, and nothing is noted when no list was supplied. The
    // pair is stored column first, the reverse of the parameter order.
    if (m_pCellsRead && m_CurrentReport.m_bLoaded && sheet.m_strFileName == m_CurrentReport.m_strFileName)
        m_pCellsRead->push_back({column, row});
}

// A single cell such as "B12" comes back as both corners. The corners are returned as written, so
// "B3:A1" is not put in order.
bool CCaculateChild::SplitRange(std::string_view text, CellRef& first, CellRef& second) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        if (!ParseCellRef(text, first)) return false;
        second = first;
        return true;
    }
    return ParseCellRef(text.substr(0, colon), first) && ParseCellRef(text.substr(colon + 1), second);
}

namespace {
CalculationRunHook g_calculationRunHook = nullptr;
}  // namespace

void SetCalculationRunHook(CalculationRunHook hook) {
    g_calculationRunHook = hook;
}

std::shared_ptr<void> BeginCalculationRun(CCaculateChild& calculator) {
    // Without a hook the result is null, so callers must accept an empty pointer.
    return g_calculationRunHook ? g_calculationRunHook(calculator) : nullptr;
}
