/*
 * Finds out how the subjects of a condition are kept by project and unit, and checks, replaces or
 * explains a report's row arrangement by it. ReadCkSubjectMode is the one step that reads the
 * database; its result goes to the other functions, which keep no state of their own.
 * CkArrangementFits makes the decision that both the proposal and the explanation start from.
 */
#include "projects/ck_rpt_arrangement.h"

#include <vector>

#include "forms/query_condition.h"
#include "platform/database.h"

namespace {

constexpr const char* kElementNames[] = {"第1项目", "第2项目", "单位", "会计科目"};

// The range check comes before the shift, as a kind of -1 means none is chosen. Kind 3 is kept
// when bit 3 of the place's mask is set, for instance mask 8. Rows by subject need nothing from
// the mode.
bool ElementKept(int element, const CCkRptConditions& conditions, const CkSubjectMode& mode) {
    switch (element) {
        case kCkPlace1:
        case kCkPlace2: {
            const int kind = conditions.kinds[static_cast<std::size_t>(element)];
            return kind >= 0 && kind < 10 &&
                   ((mode.keptKinds[static_cast<std::size_t>(element)] >> kind) & 1U);
        }
        case kCkUnit:
            return mode.anyUnits;
        default:
            return true;
    }
}

// Fills from the front without gaps: subjects with a second project and units but no first project
// give second project, unit, none. A first entry below 0 therefore means that nothing is kept.
std::array<int, 3> ModeElements(const CkSubjectMode& mode) {
    std::array<int, 3> elements = {kCkNone, kCkNone, kCkNone};
    std::size_t n = 0;
    for (const int place : {kCkPlace1, kCkPlace2})
        if (mode.kinds[static_cast<std::size_t>(place)] >= 0) elements[n++] = place;
    if (mode.units) elements[n] = kCkUnit;
    return elements;
}

std::string Joined(const std::array<int, 3>& elements) {
    std::string text;
    for (const int element : elements)
        if (element >= 0) text += (text.empty() ? "" : "×") + std::string(kElementNames[element]);
    return text;
}

}  // namespace

CkSubjectMode ReadCkSubjectMode(const std::string& subject, CDaoDatabase* db) {
    std::string sql = "Select Rtrim(K0),Rtrim(K1),Rtrim(DW) From Subt Where OP='a'";
    std::vector<std::string> values;
    if (!subject.empty()) {
        // Takes the subject itself and the codes that continue it with "-": for 6602 also 6602-1,
        // but not 66021.
        sql += " And (Rtrim(KNO) Like ?1 Or KNO Like ?2)";
        values = {JetPattern(subject), JetPattern(subject) + "-*"};
    }
    // The most frequent combination comes first; the loop below relies on this when it takes the
    // first row as the mode.
    sql += " Group By Rtrim(K0),Rtrim(K1),Rtrim(DW) Order By Count(*) Desc";
    platform::Statement rows(*db, sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.bind(static_cast<int>(i + 1), std::string_view(values[i]));
    CkSubjectMode mode;
    while (rows.step()) {
        std::array<int, 2> kinds = {-1, -1};
        for (const std::size_t place : {0U, 1U}) {
            const std::string kind = rows.text(static_cast<int>(place));
            // Anything but a single digit counts as no kind, which leaves -1 and sets no bit.
            if (kind.size() != 1 || kind[0] < '0' || kind[0] > '9') continue;
            kinds[place] = kind[0] - '0';
            mode.keptKinds[place] |= 1U << kinds[place];
        }
        const bool units = rows.text(2) == "1";
        mode.anyUnits = mode.anyUnits || units;
        // Later rows still add to keptKinds and anyUnits above, but no longer change the proposed
        // kinds and units.
        if (mode.found) continue;
        mode.found = true;
        mode.kinds = kinds;
        mode.units = units;
    }
    return mode;
}

bool CkArrangementFits(const CCkRptConditions& conditions, const CkSubjectMode& mode) {
    // With no subject found, or a mode that lays out nothing, there is no better arrangement to
    // offer, so the present one passes.
    if (!mode.found || ModeElements(mode)[0] < 0) return true;
    for (const int element : conditions.elements)
        if (element >= 0 && !ElementKept(element, conditions, mode)) return false;
    return true;
}

bool ProposeCkArrangement(CCkRptConditions& conditions, const CkSubjectMode& mode) {
    if (CkArrangementFits(conditions, mode)) return false;
    conditions.elements = ModeElements(mode);
    for (const std::size_t place : {0U, 1U}) {
        // A code belongs to its kind, so it is cleared only where the kind changes. With kinds 2
        // and 5 against a mode of 3 and -1, the first becomes 3 and loses its code, while the
        // second keeps both.
        if (mode.kinds[place] < 0 || conditions.kinds[place] == mode.kinds[place]) continue;
        conditions.kinds[place] = mode.kinds[place];
        conditions.code[place].clear();
    }
    return true;
}

std::string CkEmptyTableReason(const CCkRptConditions& conditions, const CkSubjectMode& mode) {
    if (!CkArrangementFits(conditions, mode))
        return "所选科目按" + Joined(ModeElements(mode)) + "核算，按" + Joined(conditions.elements) +
               "排列没有数据：请在“更多...”中把行排列改为" + Joined(ModeElements(mode)) + "。";
    std::string reason = "报告期" + conditions.month + "月及以前没有符合条件的项目、单位核算记录。";
    if (!conditions.unreviewed) reason += "未复核的凭证不计入，可在“更多...”中选“包含未核凭证”。";
    return reason;
}
