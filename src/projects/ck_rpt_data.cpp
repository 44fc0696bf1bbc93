/*
 * Reads the year file for one load of the table: key lists for the row levels, grouped sums over
 * PM, and the head captions. BuildCkPmGroupQuery only composes the statement and its values;
 * QueryCkPmGroups binds and runs it and stores the result by column position. The own unit's code
 * of zeros appears both in the unit list and in the groups read, so that lines without a unit find
 * their row.
 */
#include "projects/ck_rpt_data.h"

#include <algorithm>
#include <cstdint>

#include "forms/query_condition.h"
#include "ledger/account_subject.h"
#include "platform/database.h"
#include "projects/ck_dw.h"
#include "projects/ck_type.h"
#include "ui/list_padded_number.h"

namespace {

std::vector<CkKeyEntry> ReadEntries(platform::Statement& rows) {
    std::vector<CkKeyEntry> entries;
    while (rows.step())
        entries.push_back({rows.text(0), rows.text(1)});
    return entries;
}

// The own unit is not taken from the loaded units, so it is put in by hand and stands first.
std::vector<CkKeyEntry> UnitEntries(CDaoDatabase* db, const std::string& ownUnitName) {
    std::vector<CkKeyEntry> entries = {{CkOwnUnitCode(), ownUnitName}};
    std::vector<CCkDw> units;
    CCkDw::LoadAll(units, db);
    for (const CCkDw& unit : units)
        entries.push_back({unit.KNO, unit.NA});
    return entries;
}

std::vector<CkKeyEntry> ProjectEntries(CDaoDatabase* db, int kind, int level) {
    // With a kind chosen, the statement does all the filtering: codes begin with the kind digit,
    // and the + 1 in the length limit makes room for that digit.
    if (kind >= 0 && level >= 0) {
        platform::Statement rows(*db,
                                 "Select Rtrim(KNO),Rtrim(Na) From PRG Where KNO Like ? And "
                                 "Len(Rtrim(KNO))<=? Order By KNO");
        rows.bind(1, std::to_string(kind) + "*");
        rows.bind(2, static_cast<std::int64_t>(GetProjectCodeLength(kind, level) + 1));
        return ReadEntries(rows);
    }
    platform::Statement rows(*db, "Select Rtrim(KNO),Rtrim(Na) From PRG Order By KNO");
    std::vector<CkKeyEntry> entries = ReadEntries(rows);
    // Without a chosen kind the list mixes kinds whose level lengths may differ, so the limit is
    // worked out for each code from its own first digit. A negative level keeps the whole list.
    if (level >= 0)
        std::erase_if(entries, [level](const CkKeyEntry& e) {
            const int own = e.code.empty() ? 0 : e.code[0] - '0';
            return static_cast<int>(e.code.size()) > 1 + GetProjectCodeLength(own, level);
        });
    return entries;
}

std::string ProjectName(CDaoDatabase* db, const std::string& code) {
    platform::Statement row(*db, "Select Rtrim(Na) From PRG Where KNO=?");
    row.bind(1, std::string_view(code));
    return row.step() ? row.text(0) : std::string();
}

// Five sums over my, then the same five over nu: the signed total up to the report month, the f=1
// and f=-1 parts of that month alone, and the same two parts up to that month. The four parts
// leave out lines with an empty Cer; the signed total does not. QueryCkPmGroups reads by position,
// so this order must match CkPmGroups, with kKeys after it.
constexpr const char* kSums =
    "Sum(f*my),Sum(iif(f=1 And Cer<>'' And TT=?1,my,0)),Sum(iif(f=-1 And Cer<>'' And TT=?1,my,0)),"
    "Sum(iif(f=1 And Cer<>'',my,0)),Sum(iif(f=-1 And Cer<>'',my,0)),"
    "Sum(f*nu),Sum(iif(f=1 And Cer<>'' And TT=?1,nu,0)),Sum(iif(f=-1 And Cer<>'' And TT=?1,nu,0)),"
    "Sum(iif(f=1 And Cer<>'',nu,0)),Sum(iif(f=-1 And Cer<>'',nu,0))";
constexpr const char* kKeys = "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(DW),Rtrim(bz)";

}  // namespace

std::string CkOwnUnitCode() {
    // The lower bound of 0 keeps a negative parameter from turning into a huge string length.
    return std::string(static_cast<std::size_t>(std::max(0, GetCkParam(101))), '0');
}

std::vector<CkKeyEntry> LoadCkKeyList(const CCkRptConditions& conditions, int element, CDaoDatabase* db,
                                      const std::string& ownUnitName) {
    switch (element) {
        case kCkUnit:
            return UnitEntries(db, ownUnitName);
        case kCkSubject: {
            platform::Statement rows(*db, "Select Rtrim(KNO),Rtrim(NA) From Subt Where OP='a' Order By KNO");
            return ReadEntries(rows);
        }
        case kCkPlace1:
        case kCkPlace2:
            return ProjectEntries(db, conditions.kinds[static_cast<std::size_t>(element)],
                                  conditions.levels[static_cast<std::size_t>(element)]);
        default:
            return {};
    }
}

CkPmGroupQuery BuildCkPmGroupQuery(const CCkRptConditions& c) {
    // ?1 is the report month throughout; the other values follow in order.
    CkPmGroupQuery query{std::string("Select ") + kSums + "," + kKeys + " From PM Where TT<=?1", {c.month}};
    // Adds the value first, so the list size is its parameter number. The month already holds ?1;
    // with only own entries wanted, the first call appends " And JC=?2" with the value "0".
    const auto bound = [&query](const std::string& condition, std::string value) {
        query.values.push_back(std::move(value));
        query.sql += condition + "?" + std::to_string(query.values.size());
    };
    // Equal flags, both set or both clear, put no limit on JC.
    if (c.ownEntries != c.reportedIn) bound(" And JC=", c.ownEntries ? "0" : "1");
    if (!c.unreviewed) query.sql += " And MK='4'";
    for (const int element : c.elements)
        if ((element == kCkPlace1 || element == kCkPlace2) && c.kinds[static_cast<std::size_t>(element)] >= 0)
            bound(" And KNO" + std::to_string(element) + " Like ",
                  std::to_string(c.kinds[static_cast<std::size_t>(element)]) + "*");
    // A place's kind and code limit the rows only where the layout shows that place: a place no row
    // element uses would otherwise keep out every line without a project of its kind.
    for (const std::size_t place : {0U, 1U})
        if (c.kinds[place] >= 0 && c.UsesElement(static_cast<int>(place)))
            bound(" And KNO" + std::to_string(place) + " Like ",
                  std::to_string(c.kinds[place]) + JetPattern(c.code[place]) + "*");
    if (!c.unit.empty()) bound(" And DW Like ", JetPattern(c.unit) + "*");
    // Matches the subject itself or codes that continue it after a "-": 1002 takes 1002-01 but not
    // 10021. The brackets keep the Or from undoing the conditions before it.
    if (!c.subject.empty()) {
        bound(" And (Rtrim(KNO) Like ", JetPattern(c.subject));
        bound(" Or KNO Like ", JetPattern(c.subject) + "-*");
        query.sql += ")";
    }
    query.sql += std::string(" Group By ") + kKeys;
    return query;
}

void QueryCkPmGroups(const CCkRptConditions& conditions, CDaoDatabase* db, CkPmGroups& groups) {
    groups.Clear();
    const CkPmGroupQuery query = BuildCkPmGroupQuery(conditions);
    platform::Statement rows(*db, query.sql);
    // Parameters count from 1, the values from 0.
    for (std::size_t i = 0; i < query.values.size(); ++i)
        rows.bind(static_cast<int>(i + 1), std::string_view(query.values[i]));
    const bool unitRows = conditions.UsesElement(kCkUnit);
    const std::string ownUnit = CkOwnUnitCode();
    while (rows.step()) {
        for (std::size_t s = 0; s < CkPmGroups::kSumCount; ++s)
            groups.sums[s].push_back(rows.real(static_cast<int>(s)));
        for (std::size_t t = 0; t < CkPmGroups::kTextCount; ++t) {
            std::string text = rows.text(static_cast<int>(CkPmGroups::kSumCount + t));
            // Gives such lines the key that UnitEntries uses for the own unit; left empty, they
            // would not carry that row's code.
            if (t == CkPmGroups::kDw && text.empty() && unitRows) text = ownUnit;
            groups.texts[t].push_back(std::move(text));
        }
    }
}

// Fills the captions from the front: subject, then both projects joined by "×" in one caption,
// then the unit. A name that is not found leaves just the code in brackets.
std::array<std::string, 3> BuildCkLimitCaptions(const CCkRptConditions& c, CDaoDatabase* db) {
    std::array<std::string, 3> captions;
    std::size_t s = 0;
    if (!c.subject.empty()) {
        CZwSubt subject(CZwSubt::ledgerMode);
        const std::string name = subject.FindBoundSubject(c.subject, db) ? subject.GetName() : "";
        captions[0] = "账户：(" + c.subject + ")" + name;
        s = 1;
    }
    bool projects = false;
    for (const std::size_t place : {0U, 1U}) {
        if (c.kinds[place] < 0 || c.code[place].empty()) continue;
        std::string& caption = captions[s];
        caption += caption.empty() ? "科目：" : "×";
        caption +=
            "(" + c.code[place] + ")" + ProjectName(db, std::to_string(c.kinds[place]) + c.code[place]);
        projects = true;
    }
    if (!c.unit.empty()) {
        CCkDw unit;
        const std::string name = unit.Load(c.unit, db) ? unit.NA : "";
        captions[std::min<std::size_t>(2, s + (projects ? 1 : 0))] = "单位：(" + c.unit + ")" + name;
    }
    // Moves fewer than three captions one place back: subject and unit end in the second and third
    // fields, a subject alone in the second.
    if (captions[2].empty()) captions = {"", captions[0], captions[1]};
    return captions;
}
