#include "projects/ck_dw.h"

#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "projects/ck_type.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_padded_number.h"

namespace {

using platform::sqlQuote;

long countCode(CDaoDatabase* db, const std::string& code) {
    return GetSqlLong(db, "Select Count(*) From CkDw Where KNO=" + sqlQuote(code));
}

}  // namespace

void CCkDw::Clear() {
    KNO.clear();
    NA.clear();
    Path.clear();
}

int CCkDw::LoadAll(std::vector<CCkDw>& list, CDaoDatabase* db, const std::string& where) {
    KW_Dbset set(0, 0, 3, db);
    set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002"};
    set.Open("Select Rtrim(KNO),Rtrim(NA),Rtrim(Path) From CkDw " + where + " Order By KNO");
    for (; !set.IsEOF(); set.MoveNext()) {
        CCkDw unit;
        unit.KNO = set.m_strValue[0];
        unit.NA = set.m_strValue[1];
        unit.Path = set.m_strValue[2];
        list.push_back(std::move(unit));
    }
    return static_cast<int>(list.size());
}

bool CCkDw::Load(const std::string& code, CDaoDatabase* db) {
    std::vector<CCkDw> found;
    if (LoadAll(found, db, "Where KNO=" + sqlQuote(code)) == 0) return false;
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
    db->execute("Insert Into CkDw(KNO,NA,Path) Values(" + sqlQuote(KNO) + "," + sqlQuote(NA) + "," +
                    sqlQuote(Path) + ")",
                platform::dbDenyWrite);
    if (countCode(db, KNO) != 1) {
        work.rollback();
        platform::prompt().message("该代码已被使用！", platform::Icon::Stop);
        return false;
    }
    work.commit();
    return true;
}

bool CCkDw::Update(const std::string& oldCode, CDaoDatabase* db) {
    platform::Transaction work(*db);
    db->execute("Update CkDw Set KNO=" + sqlQuote(KNO) + ",NA=" + sqlQuote(NA) + ",Path=" + sqlQuote(Path) +
                    " Where KNO=" + sqlQuote(oldCode),
                platform::dbDenyWrite);
    if (countCode(db, KNO) != 1) {
        work.rollback();
        platform::prompt().message("目标代码已存在！", platform::Icon::Stop);
        return false;
    }
    // The postings follow the code in the same unit of work, so no posting names a unit that is gone.
    if (KNO != oldCode)
        db->execute("Update PM Set DW=" + sqlQuote(KNO) + " Where DW=" + sqlQuote(oldCode),
                    platform::dbFailOnError);
    work.commit();
    return true;
}

bool CCkDw::Delete(const std::string& code, CDaoDatabase* db) {
    platform::Transaction work(*db);
    db->execute("Delete From CkDw Where KNO=" + sqlQuote(code), platform::dbDenyWrite);
    if (GetSqlLong(db, "Select Count(*) From PM Where DW=" + sqlQuote(code)) >= 1) {
        work.rollback();
        platform::prompt().message("此单位已被引用！", platform::Icon::Stop);
        return false;
    }
    work.commit();
    return true;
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
        const std::string zeros = sqlQuote(std::string(static_cast<std::size_t>(newLength - oldLength), '0'));
        db->execute("Update CKDW Set KNO=" + zeros + "||KNO", platform::dbFailOnError);
        db->execute("Update PM Set DW=" + zeros + "||DW Where DW<>''", platform::dbFailOnError);
    }
    work.commit();
    return true;
}
