#include "projects/ck_dw.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/prompt.h"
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

// The rows a write changed; 0 when the engine refused it (a name longer than its column, say).
int changedRows(CDaoDatabase* db, std::string_view sql, std::initializer_list<platform::SqlValue> values) {
    try {
        return db->execute(sql, values);
    } catch (const platform::SqlError&) {
        return 0;
    }
}

void stop(const char* text) {
    platform::prompt().message(text, platform::Icon::Stop);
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

bool CCkDw::Insert(CDaoDatabase* db) {
    platform::Transaction work(*db);
    if (changedRows(db, "Insert Into CkDw(KNO,NA,Path) Values(?,?,?)", {KNO, NA, Path}) != 1) {
        work.rollback();
        stop("插入失败，可能是某些字段不合要求！");
        return false;
    }
    if (countCode(db, KNO) != 1) {
        work.rollback();
        stop("该代码已被使用！");
        return false;
    }
    work.commit();
    return true;
}

bool CCkDw::Update(const std::string& oldCode, CDaoDatabase* db) {
    platform::Transaction work(*db);
    if (changedRows(db, "Update CkDw Set KNO=?,NA=?,Path=? Where KNO=?", {KNO, NA, Path, oldCode}) == 0) {
        work.rollback();
        stop("修改失败，可能是某些字段不合要求！");
        return false;
    }
    if (countCode(db, KNO) != 1) {
        work.rollback();
        stop("目标代码已存在！");
        return false;
    }
    // The postings follow the code in the same unit of work, so no posting names a unit that is gone.
    if (KNO != oldCode) db->execute("Update PM Set DW=? Where DW=?", {KNO, oldCode});
    work.commit();
    return true;
}

bool CCkDw::Delete(const std::string& code, CDaoDatabase* db) {
    platform::Transaction work(*db);
    changedRows(db, "Delete From CkDw Where KNO=?", {code});
    if (countWhere(db, "Select Count(*) From PM Where DW=?", code) >= 1) {
        work.rollback();
        stop("此单位已被引用！");
        return false;
    }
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
    // A number that no longer fits would come out as the rightmost digits: an existing or zero code.
    if (!IntToPadded(static_cast<int>(next), code, GetCkParam(101), false)) return {};
    return code;
}

bool ChangeUnitCodeLength(int oldLength, int newLength, CDaoDatabase* db) {
    if (newLength < oldLength) {
        const long largest = GetSqlLong(db, "Select iif(Count(*)>0,val(Max(KNO)),0) From CKDW");
        if (static_cast<int>(std::to_string(largest).size()) > newLength) {
            platform::prompt().message("单位或部门代码的长度过小！", platform::Icon::Stop);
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
