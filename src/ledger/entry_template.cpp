/*
 * Reads and changes template heads in AutDir, and takes the AutCer lines along when a template is
 * renumbered or deleted. Number text is parsed to an integer before it is bound to a query, so
 * text that is no number never gets that far. Inserts, updates and deletes run as a lambda inside
 * UnitOfWork, where answering false gives the change up. A head passed in as the caller loaded it
 * is compared with the stored row inside that same unit, ahead of the first write.
 */
#include "ledger/entry_template.h"

#include <algorithm>
#include <cstdlib>

#include "ledger/entry_template_sql.h"

using entry_template_sql::Count;
using entry_template_sql::Run;
using entry_template_sql::UnitOfWork;

namespace {

// Whether the head is stored as the window loaded it (always, without a loaded head); `stale` says
// how it differs.
bool stillAsLoaded(std::string_view number, CDaoDatabase* db, const CZwTemplateHead* loaded,
                   LoadedCopy::State* stale) {
    if (!loaded) return true;
    CZwTemplateHead now;
    now.Load(number, db);
    // Load leaves the record untouched when the row is missing, so an empty number means gone. The
    // returned name could not tell, as a stored template may have a blank name.
    const LoadedCopy::State state = now.m_strNo.empty() ? LoadedCopy::State::Gone
                                    : now == *loaded    ? LoadedCopy::State::Same
                                                        : LoadedCopy::State::Changed;
    if (stale) *stale = state;
    return state == LoadedCopy::State::Same;
}

}  // namespace

// Leading zeros are accepted and count towards the nine: "007" gives 7, while an empty text, "-1",
// "1.5" and a ten-digit text give nothing.
std::optional<std::int64_t> ParseTemplateNumber(std::string_view text) {
    // Nine digits at most keeps every value inside the LONG column.
    if (text.empty() || text.size() > 9) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// The record takes the number in plain decimal form, so loading "05" leaves "5" in it. Comparisons
// with heads from ListAutDir, which writes numbers the same way, rely on this.
std::string CZwTemplateHead::Load(std::string_view number, CDaoDatabase* db) {
    const auto n = ParseTemplateNumber(number);
    if (!n) return {};
    platform::Statement st(*db, "Select RTrim(NA),RTrim(bz) From AutDir Where N=?");
    st.bind(1, *n);
    if (!st.step()) return {};
    m_strNo = std::to_string(*n);
    m_strName = st.text(0);
    m_nFlag = std::atoi(st.text(1).c_str());
    return m_strName;
}

int ListAutDir(CZwTemplateHeadArray& heads, CDaoDatabase* db) {
    platform::Statement st(*db, "Select N,RTrim(NA),RTrim(bz) From AutDir Order By N");
    while (st.step())
        heads.push_back({std::to_string(st.int64(0)), st.text(1), std::atoi(st.text(2).c_str())});
    return static_cast<int>(heads.size());
}

namespace entry_template_sql {

// Numbers typed as "05" and listed as "5" name the same row.
bool SameNumber(std::string_view a, std::string_view b) {
    const auto x = ParseTemplateNumber(a);
    const auto y = ParseTemplateNumber(b);
    return x && y ? *x == *y : a == b;
}

}  // namespace entry_template_sql

int FindAutDir(std::string_view number, const CZwTemplateHeadArray& heads) {
    const auto it = std::find_if(heads.begin(), heads.end(), [&](const auto& h) {
        return entry_template_sql::SameNumber(h.m_strNo, number);
    });
    // 0 is also the index of the first template, so a caller that must tell absent from first has
    // to compare the number, and one with an empty array must not index with it.
    return it == heads.end() ? 0 : static_cast<int>(it - heads.begin());
}

long NextAutDirNumber(CDaoDatabase* db) {
    // Gaps are not filled: 1, 2 and 7 give 8, and an empty table gives 1. The number is not
    // reserved; InsertAutDir finds out if it was taken meanwhile.
    return GetSqlLong(db, "Select iif(Count(*)>0,Max(Val(N)),0) From AutDir") + 1;
}

bool InsertAutDir(const CZwTemplateHead& head, CDaoDatabase* db) {
    const auto n = ParseTemplateNumber(head.m_strNo);
    if (!n) return false;
    // The tables carry no index: the number is unique only because the count is checked before commit.
    return UnitOfWork(*db, [&] {
        const std::string flag = std::to_string(head.m_nFlag);
        Run(*db, "Insert Into AutDir(N,NA,bz) Values(?,?,?)", {*n, head.m_strName, flag});
        // The row just added is counted too: 1 means the number was free, 2 that another head
        // already had it.
        return Count(*db, "Select Count(*) From AutDir Where N=?", {*n}) <= 1;
    });
}

bool UpdateAutDir(std::string_view oldNumber, const CZwTemplateHead& head, CDaoDatabase* db,
                  const CZwTemplateHead* loaded, LoadedCopy::State* stale) {
    const auto oldN = ParseTemplateNumber(oldNumber);
    const auto newN = ParseTemplateNumber(head.m_strNo);
    if (!oldN || !newN) return false;
    // Head and lines move together: a renumbered head never leaves its lines behind.
    return UnitOfWork(*db, [&] {
        if (!stillAsLoaded(oldNumber, db, loaded, stale)) return false;
        const std::string flag = std::to_string(head.m_nFlag);
        Run(*db, "Update AutDir Set N=?,NA=?,bz=? Where N=?", {*newN, head.m_strName, flag, *oldN});
        // Counted after the update, so the head itself is among the rows: renumbering 3 to an
        // existing 5 counts 2 and is given up before any line moves.
        if (Count(*db, "Select Count(*) From AutDir Where N=?", {*newN}) > 1) return false;
        if (*newN != *oldN) Run(*db, "Update AutCer Set N=? Where N=?", {*newN, *oldN});
        return true;
    });
}

bool DeleteAutDir(std::string_view number, CDaoDatabase* db, const CZwTemplateHead* loaded,
                  LoadedCopy::State* stale, const CZwTemplateLineArray* loadedLines,
                  LoadedCopy::State* linesStale) {
    const auto n = ParseTemplateNumber(number);
    if (!n) return false;
    return UnitOfWork(*db, [&] {
        if (!stillAsLoaded(number, db, loaded, stale)) return false;
        // The lines go with the head: only those shown, not one another operator changed meanwhile.
        if (loadedLines) {
            CZwTemplateLineArray now;
            ListAutCer(number, now, db);
            // The comparison covers the number of lines, their order and their fields, so one
            // edited formula is enough to refuse the delete.
            if (now != *loadedLines) {
                if (linesStale) *linesStale = LoadedCopy::State::Changed;
                return false;
            }
        }
        Run(*db, "Delete From AutDir Where N=?", {*n});
        Run(*db, "Delete From AutCer Where N=?", {*n});
        return true;
    });
}

std::string StaleTemplateText(LoadedCopy::State stale, std::string_view number, bool deleting) {
    const std::string what = "分录模板" + std::string(number);
    return deleting ? StaleRecordDeleteText(stale, what) : StaleRecordText(stale, what);
}

std::string StaleTemplateLineText(LoadedCopy::State stale, std::string_view templateNumber,
                                  std::string_view lineNumber, bool deleting) {
    const std::string what = "模板" + std::string(templateNumber) + "的分录" + std::string(lineNumber);
    return deleting ? StaleRecordDeleteText(stale, what) : StaleRecordText(stale, what);
}
