/*
 * Stores and reads the lines of entry templates in table AutCer, where N is the template number
 * and RN the line number. Numbers arrive as text and are parsed first; one that does not parse
 * ends the call before any SQL runs. Reads share one column list and one row converter. Writes run
 * as a unit of work that first compares the stored line with the caller's loaded copy, when one is
 * given, and insert and update then undo themselves if the line number turns out to be taken.
 */
#include <cstdlib>

#include "ledger/entry_template.h"
#include "ledger/entry_template_sql.h"

using entry_template_sql::Count;
using entry_template_sql::Run;
using entry_template_sql::UnitOfWork;

// The sign of F holds the direction and its size holds the option plus one: -3 gives direction -1
// and option 2, while 1 gives direction 1 and option 0.
void CZwTemplateLine::UnpackF(long f) {
    // A hand-made F of 0 reads back as direction 0, option -1: shown as it is, not guessed at.
    m_nDirection = (f > 0) - (f < 0);
    m_nOption = static_cast<int>(std::labs(f)) - 1;
}

namespace {

// Callers put "Select " before it and a Where or Order By after it. The order of the columns must
// match the offsets in lineOf.
constexpr std::string_view kLineFields = "RN,RTrim(MRY),Trim(KNO),F,Trim(FML),Trim(FMLNU) From AutCer ";

// The line from kLineFields, which start at column `first`.
CZwTemplateLine lineOf(const platform::Statement& st, int first = 0) {
    // ListAllAutCer selects N ahead of these fields and so passes 1; the other readers start at 0.
    CZwTemplateLine line;
    line.m_strNo = std::to_string(st.int64(first));
    line.m_strSummary = st.text(first + 1);
    line.m_strAccount = st.text(first + 2);
    line.UnpackF(static_cast<long>(st.int64(first + 3)));
    line.m_strFormula = st.text(first + 4);
    line.m_strQuantityFormula = st.text(first + 5);
    return line;
}

std::optional<CZwTemplateLine> readLine(CDaoDatabase& db, std::int64_t n, std::int64_t rn) {
    platform::Statement st(db, "Select " + std::string(kLineFields) + "Where N=? And RN=?");
    st.bind(1, n);
    st.bind(2, rn);
    if (!st.step()) return std::nullopt;
    return lineOf(st);
}

// Whether line `rn` is stored as the window loaded it (always, without a loaded line); `stale` says
// how it differs.
bool stillAsLoaded(CDaoDatabase& db, std::int64_t n, std::int64_t rn, const CZwTemplateLine* loaded,
                   LoadedCopy::State* stale) {
    // Without a loaded copy `stale` is left untouched, so a caller that reads it must have set it
    // beforehand.
    if (!loaded) return true;
    // Read inside the caller's unit of work, so the comparison and the write that follows belong
    // to the same transaction.
    const std::optional<CZwTemplateLine> now = readLine(db, n, rn);
    const LoadedCopy::State state = !now              ? LoadedCopy::State::Gone
                                    : *now == *loaded ? LoadedCopy::State::Same
                                                      : LoadedCopy::State::Changed;
    if (stale) *stale = state;
    return state == LoadedCopy::State::Same;
}

}  // namespace

// Appends without clearing `lines` and answers only the number added, so a caller that wants just
// this template must empty the array first.
int ListAutCer(std::string_view templateNumber, CZwTemplateLineArray& lines, CDaoDatabase* db) {
    const auto n = ParseTemplateNumber(templateNumber);
    if (!n) return 0;
    platform::Statement st(*db, "Select " + std::string(kLineFields) + "Where N=? Order By RN");
    st.bind(1, *n);
    int appended = 0;
    for (; st.step(); ++appended)
        lines.push_back(lineOf(st));
    return appended;
}

// Keys are plain decimal numbers without leading zeros, and a template without lines gets no key.
// Sorting by RN keeps each array in the order ListAutCer gives.
std::map<std::string, CZwTemplateLineArray> ListAllAutCer(CDaoDatabase* db) {
    std::map<std::string, CZwTemplateLineArray> lines;
    platform::Statement st(*db, "Select N," + std::string(kLineFields) + "Order By N,RN");
    while (st.step())
        lines[std::to_string(st.int64(0))].push_back(lineOf(st, 1));
    return lines;
}

// Answers 0 when nothing matches, the same as for a match in the first line, so the result cannot
// be used to test whether a line exists.
int FindAutCer(std::string_view lineNumber, const CZwTemplateLineArray& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (entry_template_sql::SameNumber(lines[i].m_strNo, lineNumber)) return static_cast<int>(i);
    return 0;
}

long NextAutCerNumber(std::string_view templateNumber, CDaoDatabase* db) {
    const auto n = ParseTemplateNumber(templateNumber);
    if (!n) return 1;
    return static_cast<long>(
               Count(*db, "Select iif(Count(*)>0,Max(Val(RN)),0) From AutCer Where N=?", {*n})) +
           1;
}

bool InsertAutCer(std::string_view templateNumber, const CZwTemplateLine& line, CDaoDatabase* db) {
    const auto n = ParseTemplateNumber(templateNumber);
    const auto rn = ParseTemplateNumber(line.m_strNo);
    if (!n || !rn) return false;
    return UnitOfWork(*db, [&] {
        Run(*db, "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(?,?,?,?,?,?,?)",
            {*n, *rn, line.m_strSummary, line.m_strAccount, std::int64_t{line.PackedF()}, line.m_strFormula,
             line.m_strQuantityFormula});
        // Checked after the insert: if the number was already stored the count is 2, the work
        // answers false and the new row is rolled back.
        return Count(*db, "Select Count(*) From AutCer Where N=? And RN=?", {*n, *rn}) <= 1;
    });
}

bool UpdateAutCer(std::string_view templateNumber, std::string_view oldLineNumber,
                  const CZwTemplateLine& line, CDaoDatabase* db, const CZwTemplateLine* loaded,
                  LoadedCopy::State* stale) {
    const auto n = ParseTemplateNumber(templateNumber);
    const auto oldRn = ParseTemplateNumber(oldLineNumber);
    const auto rn = ParseTemplateNumber(line.m_strNo);
    if (!n || !oldRn || !rn) return false;
    return UnitOfWork(*db, [&] {
        // A refusal here leaves the reason in `stale`. If the call fails while `stale` says Same,
        // the cause lies elsewhere, such as a number already taken.
        if (!stillAsLoaded(*db, *n, *oldRn, loaded, stale)) return false;
        Run(*db, "Update AutCer Set N=?,RN=?,MRY=?,KNO=?,F=?,FML=?,FMLNU=? Where N=? And RN=?",
            {*n, *rn, line.m_strSummary, line.m_strAccount, std::int64_t{line.PackedF()}, line.m_strFormula,
             line.m_strQuantityFormula, *n, *oldRn});
        return Count(*db, "Select Count(*) From AutCer Where N=? And RN=?", {*n, *rn}) <= 1;
    });
}

bool DeleteAutCer(std::string_view templateNumber, std::string_view lineNumber, CDaoDatabase* db,
                  const CZwTemplateLine* loaded, LoadedCopy::State* stale) {
    const auto n = ParseTemplateNumber(templateNumber);
    const auto rn = ParseTemplateNumber(lineNumber);
    if (!n || !rn) return false;
    return UnitOfWork(*db, [&] {
        if (!stillAsLoaded(*db, *n, *rn, loaded, stale)) return false;
        Run(*db, "Delete From AutCer Where N=? And RN=?", {*n, *rn});
        return true;
    });
}
