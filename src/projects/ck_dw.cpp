#include "projects/ck_dw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "core/code_places.h"
#include "core/loaded_copy.h"
#include "core/measure_text.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/store_refusal.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_quote.h"
#include "projects/ck_type.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_padded_number.h"

namespace {

// Values are bound, never pasted: a name may hold a quote or a NUL byte.
long countWhere(CDaoDatabase* db, const char* sql, const std::string& value) {
    platform::Statement count(*db, sql);
    count.bind(1, std::string_view(value));
    return count.step() ? static_cast<long>(count.int64(0)) : 0;
}

long countCode(CDaoDatabase* db, const std::string& code) {
    return countWhere(db, "Select Count(*) From CkDw Where KNO=?", code);
}

// The rows a write changed; 0 when the engine refused the values (a name longer than its column,
// say). A held lock or a full disk goes on to where the command runs, which tells it as such.
int changedRows(CDaoDatabase* db, std::string_view sql, std::initializer_list<platform::SqlValue> values) {
    try {
        return db->execute(sql, values);
    } catch (const platform::SqlError& error) {
        if (!platform::refusedByConstraint(error)) throw;
        return 0;
    }
}

void stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

// A refusal ends the unit of work first and is told after it, so the box never holds the file's write
// lock; given `out`, the caller tells it once its own, outer unit has ended.
bool refuse(platform::Transaction& work, std::string text, std::string* out) {
    work.rollback();
    if (out)
        *out = std::move(text);
    else
        stop(text);
    return false;
}

// The unit code length stored now, read inside the caller's unit: another operator may have changed it
// since the window read it.
int storedLength(CDaoDatabase* db) {
    return StoredCkParams(db).Param(CCkParamList::kUnitCodeItem);
}

// The code as long as `length`, its number kept ("30" becomes "030" for length 3); false when its
// number does not fit.
bool fitLength(std::string& code, int length) {
    const bool digits =
        !code.empty() && std::ranges::all_of(code, [](char c) { return c >= '0' && c <= '9'; });
    if (digits && static_cast<int>(code.size()) == length) return true;
    std::string padded = code;
    if (!digits || !TextToIntPadded(padded, length, false)) return false;
    code = padded;
    return true;
}

std::string unfitText(const std::string& code, int length) {
    return "代码“" + code + "”不合适：单位或部门代码的长度为" + std::to_string(length) + "位！";
}

constexpr std::string_view kSelectUnits = "Select Rtrim(KNO),Rtrim(NA),Rtrim(Path) From CkDw ";

int appendUnits(platform::Statement& rows, std::vector<CCkDw>& list) {
    while (rows.step()) {
        CCkDw unit;
        unit.KNO = rows.text(0);
        unit.NA = rows.text(1);
        unit.Path = rows.text(2);
        list.push_back(std::move(unit));
    }
    return static_cast<int>(list.size());
}

}  // namespace

void CCkDw::Clear() {
    KNO.clear();
    NA.clear();
    Path.clear();
}

int CCkDw::LoadAll(std::vector<CCkDw>& list, CDaoDatabase* db, const std::string& where) {
    platform::Statement rows(*db, std::string(kSelectUnits) + where + " Order By KNO");
    return appendUnits(rows, list);
}

bool CCkDw::Load(const std::string& code, CDaoDatabase* db) {
    std::vector<CCkDw> found;
    platform::Statement rows(*db, std::string(kSelectUnits) + "Where KNO=?");
    rows.bind(1, std::string_view(code));
    if (appendUnits(rows, found) == 0) return false;
    *this = found.front();
    KNO = code;
    return true;
}

int CCkDw::GetOnly(CDaoDatabase* db) {
    const long count = GetSqlLong(db, "Select Count(*) From CKDW");
    if (count == 0) return 0;
    if (count > 1) return 2;
    std::vector<CCkDw> units;
    LoadAll(units, db);
    *this = units.front();
    return 1;
}

bool CCkDw::Insert(CDaoDatabase* db, std::string* refusal) {
    platform::Transaction work(*db);
    if (const int length = storedLength(db); !fitLength(KNO, length))
        return refuse(work, unfitText(KNO, length), refusal);
    if (changedRows(db, "Insert Into CkDw(KNO,NA,Path) Values(?,?,?)", {KNO, NA, Path}) != 1)
        return refuse(work, "插入失败，可能是某些字段不合要求！", refusal);
    if (countCode(db, KNO) != 1) return refuse(work, "该代码已被使用！", refusal);
    code_refs::RecordCodeTaken(db, code_refs::CodeKind::unit, KNO);
    work.commit();
    return true;
}

bool CCkDw::Update(const std::string& oldCode, CDaoDatabase* db, const CCkDw* loaded, std::string* refusal) {
    platform::Transaction work(*db);
    // Read again under the write lock: a unit gone or changed since the window loaded it is not
    // overwritten, and not told as a failed or taken code either.
    CCkDw now;
    const bool gone = !now.Load(oldCode, db);
    if (gone || (loaded && !(now == *loaded))) {
        const auto state = gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed;
        return refuse(work, StaleRecordText(state, "单位“" + oldCode + "”"), refusal);
    }
    // The texts that name the unit change to this very code: one of another length is refused, not padded.
    if (const int length = storedLength(db); static_cast<int>(KNO.size()) != length)
        return refuse(work, unfitText(KNO, length), refusal);
    if (changedRows(db, "Update CkDw Set KNO=?,NA=?,Path=? Where KNO=?", {KNO, NA, Path, oldCode}) == 0)
        return refuse(work, "修改失败，可能是某些字段不合要求！", refusal);
    if (countCode(db, KNO) != 1) return refuse(work, "目标代码已存在！", refusal);
    // The postings follow the code in the same unit of work, so no posting names a unit that is gone.
    if (KNO != oldCode) db->execute("Update PM Set DW=? Where DW=?", {KNO, oldCode});
    work.commit();
    return true;
}

bool CCkDw::Delete(const std::string& code, CDaoDatabase* db, const CCkDw* loaded, std::string* refusal) {
    platform::Transaction work(*db);
    if (loaded) {
        CCkDw now;
        const bool gone = !now.Load(code, db);
        if (gone || !(now == *loaded))
            return refuse(work,
                          StaleRecordDeleteText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed,
                                                "单位“" + code + "”"),
                          refusal);
    }
    changedRows(db, "Delete From CkDw Where KNO=?", {code});
    if (countWhere(db, "Select Count(*) From PM Where DW=?", code) >= 1)
        return refuse(work, "此单位已被引用！", refusal);
    work.commit();
    return true;
}

int CCkDw::LoadOpeningByUnit(const std::string& subject, const std::string& first, const std::string& second,
                             CDaoDatabase* db, std::vector<CCkDw>& units, std::vector<double>& amounts) {
    units.clear();
    LoadAll(units, db);
    amounts.assign(units.size(), 0.0);
    std::string sql = "Select Sum(F*MY),Rtrim(DW) From PM Where JC='0' And Cer='' And KNO=? And DW<>''";
    std::vector<std::string> values{subject};
    for (const auto& [column, code] : {std::pair{"KNO0", &first}, {"KNO1", &second}}) {
        if (code->empty()) continue;
        sql += std::string(" And ") + column + "=?";
        values.push_back(*code);
    }
    platform::Statement rows(*db, sql + " Group By Rtrim(DW)");
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.bind(static_cast<int>(i) + 1, std::string_view(values[i]));
    while (rows.step()) {
        const std::string dw = rows.text(1);
        const auto unit = std::ranges::find(units, dw, &CCkDw::KNO);
        if (unit != units.end()) amounts[static_cast<std::size_t>(unit - units.begin())] = rows.real(0);
    }
    return static_cast<int>(units.size());
}

std::string NextUnitCode(CDaoDatabase* db) {
    const long next = GetSqlLong(db, "Select iif(Count(*)>0,Max(val(KNO))+1,1) From CkDw");
    std::string code;
    // The length stored now, not the one read at log-on. A number that no longer fits would come out
    // as the rightmost digits: an existing or zero code.
    if (!IntToPadded(static_cast<int>(next), code, storedLength(db), false)) return {};
    return code;
}

bool ChangeUnitCodeLength(int oldLength, int newLength, CDaoDatabase* db, std::string* refusal) {
    if (newLength < oldLength) {
        const long largest = GetSqlLong(db, "Select iif(Count(*)>0,val(Max(KNO)),0) From CKDW");
        if (static_cast<int>(std::to_string(largest).size()) > newLength) {
            const std::string text = "单位或部门代码的长度过小！";
            if (refusal)
                *refusal = text;
            else
                stop(text);
            return false;
        }
    }
    CKwWaitWnd wait;
    // Units and postings change together or not at all.
    platform::Transaction work(*db);
    if (newLength < oldLength) {
        const std::string from = std::to_string(oldLength - newLength + 1);
        db->execute("Update CKDW Set KNO=Mid(KNO," + from + ")", platform::dbFailOnError);
        db->execute("Update PM Set DW=Mid(DW," + from + ") Where DW<>''", platform::dbFailOnError);
    } else if (newLength > oldLength) {
        const std::string zeros =
            platform::sqlQuote(std::string(static_cast<std::size_t>(newLength - oldLength), '0'));
        db->execute("Update CKDW Set KNO=" + zeros + "||KNO", platform::dbFailOnError);
        db->execute("Update PM Set DW=" + zeros + "||DW Where DW<>''", platform::dbFailOnError);
    }
    work.commit();
    return true;
}

code_refs::CodeChanges UnitCodeLengthChanges(CDaoDatabase* db, int oldLength, int newLength) {
    code_refs::CodeChanges changes;
    if (newLength == oldLength || newLength < 1) return changes;
    platform::Statement row(*db, "Select RTrim(KNO) From CKDW Order By KNO");
    while (row.step()) {
        const std::string code = row.text(0);
        const std::string recoded =
            newLength > oldLength
                ? std::string(static_cast<std::size_t>(newLength - oldLength), '0') + code
                : code.substr(std::min(code.size(), static_cast<std::size_t>(oldLength - newLength)));
        changes.push_back({code_refs::CodeKind::unit, code, recoded, code_refs::Match::exact});
    }
    return changes;
}

int CCkDw::ListReportedIn(CDaoDatabase* db, const std::string& month, std::vector<CCkDw>& units,
                          std::vector<int>& marks) {
    units.clear();
    LoadAll(units, db);
    marks.assign(units.size(), 0);
    platform::Statement rows(*db, "Select Distinct Rtrim(DW) From PM Where JC='1' And TT=?");
    rows.bind(1, std::string_view(month));
    while (rows.step()) {
        const auto unit = std::ranges::find(units, rows.text(0), &CCkDw::KNO);
        if (unit != units.end()) marks[static_cast<std::size_t>(unit - units.begin())] = 1;
    }
    return static_cast<int>(units.size());
}

ReportedInShown ReadReportedIn(CDaoDatabase* db) {
    ReportedInShown shown;
    platform::Statement units(*db, "Select Rtrim(KNO),Rtrim(Na) From CKDW");
    while (units.step())
        shown[units.text(0)].name = units.text(1);
    platform::Statement rows(*db,
                             "Select Rtrim(DW),TT,Count(*),Sum(MY),Sum(NU) From PM Where JC='1' "
                             "Group By Rtrim(DW),TT Order By Rtrim(DW),TT");
    while (rows.step()) {
        const auto unit = shown.find(rows.text(0));
        if (unit != shown.end())
            unit->second.months.push_back({rows.text(1), rows.int64(2), rows.real(3), rows.real(4)});
    }
    return shown;
}

namespace {

// The months of the period (one month, or every month for an empty month) of what was read.
std::vector<ReportedInMonth> monthsOf(const ReportedInUnit& unit, const std::string& month) {
    std::vector<ReportedInMonth> months;
    for (const ReportedInMonth& m : unit.months)
        if (month.empty() || m.month == month) months.push_back(m);
    return months;
}

bool sameMonths(const std::vector<ReportedInMonth>& a, const std::vector<ReportedInMonth>& b) {
    return std::ranges::equal(a, b, [](const ReportedInMonth& x, const ReportedInMonth& y) {
        return x.month == y.month && x.rows == y.rows && std::fabs(x.amount - y.amount) < 0.000001 &&
               std::fabs(x.quantity - y.quantity) < 0.000001;
    });
}

// Why the unit's reported-in rows of the period may not go as shown, "" when they may.
std::string reportedInRefusal(const ReportedInShown& now, const ReportedInShown& shown,
                              const std::string& code, const std::string& month) {
    const std::string what = "单位“" + code + "”";
    const auto stored = now.find(code);
    const auto listed = shown.find(code);
    if (stored == now.end() || listed == shown.end())
        return StaleRecordDeleteText(LoadedCopy::State::Gone, what);
    if (stored->second.name != listed->second.name)
        return StaleRecordDeleteText(LoadedCopy::State::Changed, what);
    if (!sameMonths(monthsOf(stored->second, month), monthsOf(listed->second, month)))
        return what + "的报入数据已被其他操作员修改，不能删除！";
    return {};
}

}  // namespace

void DeleteReportedIn(CDaoDatabase* db, const std::string& month, const std::vector<std::string>& codes,
                      const ReportedInShown& shown) {
    const std::string sql =
        std::string("Delete From PM Where JC='1' And DW=?") + (month.empty() ? "" : " And TT=?");
    platform::Transaction work(*db);
    // Read again under the write lock, every unit before the first delete.
    const ReportedInShown now = ReadReportedIn(db);
    for (const std::string& code : codes)
        if (const std::string refusal = reportedInRefusal(now, shown, code, month); !refusal.empty())
            throw StoreRefusal(refusal);
    for (const std::string& code : codes) {
        if (month.empty())
            db->execute(sql, {code});
        else
            db->execute(sql, {code, month});
    }
    work.commit();
}

bool OpenUnitDataFile(const std::string& path, std::unique_ptr<CDaoDatabase>& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        platform::prompt().message("文件“" + path + "”不存在！");
        return false;
    }
    try {
        file = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Existing);
    } catch (const platform::SqlError&) {
        platform::prompt().message("打开数据文件“" + path + "”失败！");
        return false;
    }
    return true;
}

std::string UnitAccountSetFolder(const std::string& location, const std::string& base) {
    std::string folder = location;
    std::ranges::replace(folder, '\\', '/');
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return {};
    const std::filesystem::path path(folder);
    return path.is_absolute() ? folder : (std::filesystem::path(base) / path).string();
}

std::string ReportedInSummary(const std::string& unitName, const std::string& month) {
    constexpr int kSummaryBytes = 40;
    return CutToCharBoundary(unitName + month + "月报表数据", kSummaryBytes);
}

void CompleteReportedInRows(CCkPmRecArray& rows, const CCkDw& unit, CDaoDatabase* db) {
    // Two calendar look-ups per month at most, whatever the number of rows.
    std::array<std::array<std::string, 2>, 13> dates;
    std::array<bool, 13> known{};
    const CKwMonthArray calendar;
    for (CCkPmRec& row : rows) {
        const int month = std::clamp(TextToInt(row.TT), 1, 12);
        if (!known[month]) {
            dates[month] = {calendar.GetMonthDate(db, month, false), calendar.GetMonthDate(db, month, true)};
            known[month] = true;
        }
        row.DW = unit.KNO;
        row.Mk = 4;
        row.Mry = ReportedInSummary(unit.NA, row.TT);
        row.T = dates[month][row.Cer.empty() ? 0 : 1];
    }
}

bool CCkDw::ImportReportedIn(CDaoDatabase* db) {
    const std::filesystem::path yearFile(db->name());
    const std::string folder = UnitAccountSetFolder(Path, yearFile.parent_path().string());
    if (folder.empty()) return false;
    std::unique_ptr<CDaoDatabase> unitFile;
    if (!OpenUnitDataFile((std::filesystem::path(folder) / yearFile.filename()).string(), unitFile))
        return false;
    // Read before anything is deleted, and replace in one unit of work: a unit file that cannot be
    // read, or a write that fails, leaves the rows taken in before.
    CCkPmRecArray rows;
    LoadPmSummary(-1, "12", rows, unitFile.get());
    unitFile.reset();
    CompleteReportedInRows(rows, *this, db);
    platform::Transaction work(*db);
    db->execute("Delete From PM Where DW=? And JC='1'", {KNO});
    SavePmEntries(1, rows, db);
    work.commit();
    return true;
}
