// The account books document: parameters, the query, the kind and captions of a book and the
// loading of its lines. Default definitions are in zw_sanl_doc_def.cpp, the rows in zw_sanl_doc_rows.cpp.
#include "books/zw_sanl_doc.h"

#include <algorithm>
#include <cmath>

#include "books/book_queries.h"
#include "books/level_summary.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "core/text_basics.h"
#include "ledger/account_subject.h"

namespace {

// In the order of the Parameter enum. A new parameter needs its entry at the same place, since a
// missing one would be a null pointer that cannot become a string.
const char* const kDefaultParameters[CZwSanLDoc::parCount] = {"01", "12", "", "0", "1", "0", "1", "0", "1"};

int ReadInt(const std::string& text) {
    return TextToInt(text);
}

}  // namespace

void CZwSanLDoc::OnFormAttached() {
    CRootApp* app = CRootApp::Instance();
    m_strYear = std::to_string(app ? app->GetDataFile().GetYear() : 0);
    m_strPeriodCaption = m_strYear + " 年 01 月至 12 月";
    // One cell each for kHiddenDate and kHiddenVoucher.
    SetHiddenCount(2);
    m_nOutputMode = 0;
    m_bDetail = 1;
    m_nColumnCount = 0;
    m_nDebitColumns = 0;
    std::vector<std::string>& parameters = FormSettings();
    // A stored list of any other length is replaced whole by the defaults, which keeps the indexed
    // reads below in range.
    if (parameters.size() != parCount)
        parameters.assign(std::begin(kDefaultParameters), std::end(kDefaultParameters));
    m_strStartMonth = parameters[parStartMonth];
    m_strEndMonth = parameters[parEndMonth];
    m_strAccount = parameters[parAccount];
    m_nOutputMode = ReadInt(parameters[parOutputMode]);
    m_bDetail = ReadInt(parameters[parDetail]);
    m_bIncludeUnreviewed = ReadInt(parameters[parUnreviewed]);
    m_bSecondOption = ReadInt(parameters[parSecond]);
    m_bMultiColumn = ReadInt(parameters[parMultiColumn]);
    m_bHideEmpty = ReadInt(parameters[parHideEmpty]);
    m_strAccountName.clear();
}

void CZwSanLDoc::OnCloseDocument() {
    // The last query of any kind is remembered under the form the template box opens.
    SetKind(kAmountBook);
    CKwDoc::OnCloseDocument();
}

// Changes only the form number and passes the other parts of the key back as they are. The
// definition is not rebuilt here; callers that need the new kind's columns call InitDocument
// afterwards.
void CZwSanLDoc::SetKind(int kind) {
    SetFormKey(GetTabIndex(), GetModule(), kind, GetItemName(), GetOpenMode());
}

bool CZwSanLDoc::OpenWithArguments(const std::vector<std::string>& args) {
    // Months are compared as text, which follows the calendar only for two digits: "09" sorts
    // before "10", but "9" would sort after it. A refusal leaves the members untouched.
    if (args.size() != 3 || args[0] > args[1] || args[0] < "01" || args[1] > "12" || args[2].empty())
        return false;
    m_strStartMonth = args[0];
    m_strEndMonth = args[1];
    m_strAccount = args[2];
    return true;
}

void CZwSanLDoc::StoreOutputMode() {
    std::vector<std::string>& parameters = FormSettings();
    // A derived book may keep further entries after the base's.
    if (parameters.size() < parCount) parameters.resize(parCount);
    parameters[parOutputMode] = std::to_string(m_nOutputMode);
    parameters[parDetail] = std::to_string(m_bDetail);
}

// The order matters: the captions step settles the kind and the detail flag that LoadBookLines
// branches on, and the year goes into the headings last because both earlier steps may call
// InitDocument.
void CZwSanLDoc::LoadData() {
    BuildPeriodCaptions();
    LoadBookLines();
    ReplaceYearWords();
}

void CZwSanLDoc::ReplaceYearWords() {
    const std::string year = m_strYear + "年";
    for (CFormTopWord& word : Definition().topWords)
        word.sWords = StrReplace(word.sWords, "#fy", year);
}

// Mode 0 reads the kind and m_bSummaryAccount, so both must be settled before the call.
bool CZwSanLDoc::DetailForMode(int mode) const {
    if (mode == 1) return true;
    if (mode == 2) return false;
    return Kind() == kMultiColumnBook || !m_bSummaryAccount;
}

void CZwSanLDoc::BuildPeriodCaptions() {
    CDaoDatabase* db = GetDatabase();
    const int subjectMode = UsesSubjects() ? CZwSubt::ledgerMode : CZwSubt::itemMode;
    m_strAccountName.clear();
    // A pattern or a list separated by semicolons names no single account, so the look-up below is
    // skipped and m_strAccountName stays empty.
    m_bSummaryAccount = m_strAccount.find_first_of("*?;") != std::string::npos;
    if (!m_bSummaryAccount && db) {
        CZwSubt subject(subjectMode);
        subject.SetCode(m_strAccount);
        std::vector<std::string> codes, names;
        m_bSummaryAccount = subject.GetFullName(db, m_strAccountName, codes, names) > 1;
    }

    m_strPeriodCaption = m_strYear + " 年 " + m_strStartMonth + " 月";
    // Months 01 to 03 read "01 月至 03 月"; a single month is named once.
    if (m_strStartMonth != m_strEndMonth) m_strPeriodCaption += "至 " + m_strEndMonth + " 月";

    m_strAuxCaption.clear();
    int kind = kAmountBook;
    // A summary takes its kind from the multi-column parameter; a single account takes it from its
    // own record. Without a database the amount book remains.
    if (m_bSummaryAccount) {
        kind = m_bMultiColumn ? kMultiColumnBook : kAmountBook;
    } else if (db) {
        CZwSubt subject(subjectMode);
        subject.SetCode(m_strAccount);
        subject.Load(db, scopeSelf);
        kind = TextToInt(subject.m_strValue[CZwSubt::sFz]);
        const std::string& unit = subject.m_strValue[CZwSubt::sFzn];
        if (kind == kQuantityBook) m_strAuxCaption = unit;
        if (kind == kCurrencyBook) m_strAuxCaption = GetCurrencyName(unit, db);
        // An auxiliary mark the chart does not define gives the plain amount book.
        if (kind != kQuantityBook && kind != kCurrencyBook && kind != kMultiColumnBook) kind = kAmountBook;
    }
    if (kind == kMultiColumnBook) {
        // Its columns come from the data: LoadBookLines rebuilds it.
        SetKind(kind);
    } else if (kind != Kind()) {
        // The number goes first because it selects which definition InitDocument works on. When
        // the kind is unchanged, the definition in use is kept.
        SetKind(kind);
        InitDocument();
    }
    // Written after InitDocument, which may have put another definition in place; LoadBookLines
    // repeats it for the same reason.
    Definition().sFna = BuildBookTitle(kind);
    m_bDetail = DetailForMode(m_nOutputMode);
}

std::string CZwSanLDoc::BuildBookTitle(int kind) const {
    static const char* const kLevels[] = {"二", "三", "四", "五",   "六",   "七",
                                          "八", "九", "十", "十一", "十二", "十三"};
    if ((kind != kAmountBook && kind != kMultiColumnBook) || GetTabIndex() != 1) return "会 计 账 页";
    const int levels = CountFields(m_strAccount, '-', 0);
    if (levels <= 1) return "总 分 类 账";
    // kLevels holds twelve names, for levels 2 to 13, so these two returns keep the index within 0
    // to 11. Three levels take entry 1 and give "三 级 分 类 账".
    if (levels >= 14) return "明 细 账";
    return std::string(kLevels[levels - 2]) + " 级 分 类 账";
}

int CZwSanLDoc::LoadBookLines() {
    m_nColumnCount = 0;
    m_nDebitColumns = 0;
    CDaoDatabase* db = GetDatabase();
    int filled = 0;
    switch (Kind()) {
        case kMultiColumnBook: {
            std::vector<CZwBookColLine> lines;
            LoadMultiColumns(lines);
            // Has to stand between loading and filling: the definition needs the columns just
            // found, and the rows need the definition's column positions.
            InitDocument();
            Definition().sFna = BuildBookTitle(kMultiColumnBook);
            filled = FillMultiColumnRows(m_nColumnCount, lines);
            break;
        }
        case kQuantityBook:
        case kCurrencyBook: {
            std::vector<CZwBookQtyLine> lines;
            ZwLoadQtyBookLines(m_bIncludeUnreviewed, m_bSecondOption, m_strAccount, m_strStartMonth,
                               m_strEndMonth, lines, db, LineTable());
            filled = FillQuantityRows(lines);
            break;
        }
        default: {
            const CZwBookLine context(LineTable());
            if (m_bDetail) {
                filled = LoadDetailRows(context);
                break;
            }
            std::vector<CZwBookLine> lines;
            ZwLoadMonthSummary(context, m_bIncludeUnreviewed, m_bSecondOption, m_strAccount, m_strStartMonth,
                               m_strEndMonth, lines, db);
            filled = FillAmountRows(lines);
            break;
        }
    }
    // The blank row is not counted in the answer, so a book without lines still returns the filled
    // count of 0.
    if (m_Rows.empty()) AppendEmptyRow();
    Recalculate();
    RecalculateNumbers();
    return filled;
}

int CZwSanLDoc::LoadMultiColumns(std::vector<CZwBookColLine>& lines) {
    m_ColumnCodes.clear();
    m_ColumnNames.clear();
    m_ColumnWidths.clear();
    // Codes, names and widths run in parallel, one entry per column, with the debit columns first;
    // the answer is how many of them are debit.
    m_nDebitColumns = ZwLoadBookColumns(UsesSubjects(), m_strAccount, m_ColumnCodes, m_ColumnNames,
                                        m_ColumnWidths, GetDatabase());
    m_nColumnCount = static_cast<int>(m_ColumnCodes.size());
    // The negated detail flag asks for month lines instead of vouchers.
    ZwSubAccountOpening(UsesSubjects(), m_bIncludeUnreviewed, m_bSecondOption, m_strAccount, m_ColumnCodes,
                        m_nDebitColumns, m_strStartMonth, m_strEndMonth, lines, GetDatabase(), !m_bDetail);
    if (m_bHideEmpty) DropEmptyColumns(lines);
    return static_cast<int>(lines.size());
}

void CZwSanLDoc::DropEmptyColumns(std::vector<CZwBookColLine>& lines) {
    if (m_nColumnCount > 0) {
        // Runs from the right so that erasing a column does not shift those still to be tested.
        for (int j = m_nColumnCount - 1; j >= 0; --j) {
            // A line too short to hold column j counts as zero there, and the tolerance absorbs
            // rounding residue in sums of doubles.
            const bool empty = std::ranges::all_of(lines, [j](const CZwBookColLine& line) {
                return j >= static_cast<int>(line.m_dAmounts.size()) ||
                       std::fabs(line.m_dAmounts[j]) <= 0.00001;
            });
            if (!empty) continue;
            m_ColumnCodes.erase(m_ColumnCodes.begin() + j);
            m_ColumnNames.erase(m_ColumnNames.begin() + j);
            m_ColumnWidths.erase(m_ColumnWidths.begin() + j);
            for (CZwBookColLine& line : lines)
                if (j < static_cast<int>(line.m_dAmounts.size()))
                    line.m_dAmounts.erase(line.m_dAmounts.begin() + j);
            // Columns left of j are still in place, so j compares directly with the debit count.
            // With 3 debit columns, dropping column 1 leaves 2, while dropping column 4 leaves 3.
            if (j < m_nDebitColumns) --m_nDebitColumns;
        }
        m_nColumnCount = static_cast<int>(m_ColumnCodes.size());
    }
}

bool CZwSanLDoc::YearIsCarriedForward() {
    CRootApp* app = CRootApp::Instance();
    if (!app) return false;
    CKwDataFile& file = app->GetDataFile();
    if (!file.GetAdjacentYearFile(false).empty()) return true;
    // The closed December counts only for the ledger's own books; the others depend on the next
    // year's file alone.
    return UsesSubjects() && file.GetMonth(true) == 12;
}

namespace sanl {

std::string Amount(double x, int minDecimals, int maxDecimals) {
    return PlainNumber(x, minDecimals, maxDecimals);
}

// Blanks inside the text go too, not just those at its ends; a full-width space is not in the list
// and stays.
std::string CleanSummary(std::string_view summary) {
    return RemoveChars(summary, " \t\r\n");
}

}  // namespace sanl
