/*
 * Moves a set of formula variables between memory and the KWVAR rows of one owner, and keeps a
 * save from overwriting what another operator stored meanwhile. Load appends the rows, Save
 * deletes and reinserts them, and SaveOver rereads them through StoredNow and compares before it
 * calls Save. The owner numbers nSoft and nNo choose the rows, so they must be set before any of
 * these calls.
 */
#include "core/var_table.h"

#include <algorithm>
#include <array>

#include "core/store_refusal.h"
#include "platform/sql_quote.h"

namespace {

struct DefaultVar {
    const char* name;
    const char* expression;
    std::int32_t type;
    const char* note;
};

// CCaculateChild::UseDataFile evaluates "#z" to learn the default data file, so this name is
// relied on outside the table.
constexpr std::array<DefaultVar, 3> kFrameworkDefaults{{
    {"#z", "zw()", 5, "当前账务数据文件名"},
    {"#y", "pzt(1)", 4, "当前业务月"},
    {"#y1", "\"1:\"+str(pzt(1))", 5, "一月至当前业务月"},
}};

std::string ownerCondition(std::int32_t nSoft, std::int32_t nNo) {
    return "Where nSoft=" + std::to_string(nSoft) + " And nNo=" + std::to_string(nNo);
}

}  // namespace

void CKwVarTable::Clear() {
    nSoft = nNo = nThird = 0;
    m_vars.clear();
}

std::optional<CKwVar> CKwVarTable::Find(std::string_view name) const {
    auto it =
        std::find_if(m_vars.begin(), m_vars.end(), [&](const CKwVar& v) { return v.m_strName == name; });
    if (it == m_vars.end()) return std::nullopt;
    return *it;
}

void CKwVarTable::SetDefaults(const KwVarDefaults* modules) {
    // An owner other than the framework gets nothing when no modules object is passed.
    if (nSoft != 0) {
        if (modules) modules->AddModuleDefaults(*this);
        return;
    }
    nSoft = nNo = nThird = 0;
    for (const auto& d : kFrameworkDefaults)
        m_vars.push_back({d.name, d.expression, d.type, d.note});
}

void CKwVarTable::Load(CDaoDatabase* db) {
    KW_Dbset set(1, 0, 3, db);
    // The query gives the three texts first and the type last. They are read back as texts 0 to 2
    // and long 0, so the column list, these names and the indexes in the loop must change
    // together.
    set.m_strLongName[0] = "NTYPE";
    set.m_strTextName = {"EXpr1000", "EXpr1001", "EXpr1002"};
    set.Open("SELECT RTRIM(SVAR),RTRIM(SEXP),RTRIM(SNOTE),NTYPE FROM KWVAR \t\t" +
             ownerCondition(nSoft, nNo) + " Order By SVAR");
    for (; !set.IsEOF(); set.MoveNext())
        m_vars.push_back({set.m_strValue[0], set.m_strValue[1], set.m_lValue[0], set.m_strValue[2]});
}

void CKwVarTable::Save(CDaoDatabase* db) const {
    // The rows are replaced as a whole: without the transaction a failing insert would leave the
    // stored table cut short.
    platform::Transaction unit(*db);
    db->execute("DELETE FROM KWVAR " + ownerCondition(nSoft, nNo), platform::dbFailOnError);
    // The position in m_vars is not stored: Load returns the rows sorted by SVAR, whatever order
    // they were inserted in.
    for (const auto& v : m_vars) {
        db->execute("INSERT INTO KWVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) \t\t\tVALUES(" +
                        std::to_string(nSoft) + "," + std::to_string(nNo) + "," +
                        platform::sqlQuote(v.m_strName) + "," + platform::sqlQuote(v.m_strExp) + "," +
                        platform::sqlQuote(v.m_strNote) + "," + std::to_string(v.m_nType) + ")",
                    platform::dbFailOnError);
    }
    unit.commit();
}

namespace {

// The first variable of `now` not as in `loaded`, as the sentence the user reads; "" when none.
std::string FirstDifference(const CKwVarTable& now, const CKwVarTable& loaded) {
    const auto told = [](const std::string& name, const char* how) {
        return "变量“" + name + "”已被其他操作员" + how + "，不能存盘！";
    };
    // Additions and changes are looked for first, in the order of `now`; a deletion is reported
    // only when there are none.
    for (const CKwVar& var : now.m_vars) {
        const std::optional<CKwVar> was = loaded.Find(var.m_strName);
        if (!was) return told(var.m_strName, "增加");
        if (!(*was == var)) return told(var.m_strName, "修改");
    }
    for (const CKwVar& var : loaded.m_vars)
        if (!now.Find(var.m_strName)) return told(var.m_strName, "删除");
    return {};
}

}  // namespace

CKwVarTable CKwVarTable::StoredNow(CDaoDatabase* db) const {
    // Only the owner numbers are taken over, because Load selects by them; starting from an empty
    // table keeps this one's edits out of the result.
    CKwVarTable now;
    now.nSoft = nSoft;
    now.nNo = nNo;
    now.nThird = nThird;
    now.Load(db);
    return now;
}

std::string CKwVarTable::ChangedSince(const CKwVarTable& loaded, CDaoDatabase* db) const {
    return FirstDifference(StoredNow(db), loaded);
}

void CKwVarTable::SaveOver(CDaoDatabase* db, const CKwVarTable& loaded) const {
    platform::Transaction unit(*db);
    const CKwVarTable now = StoredNow(db);
    // Tested before the comparison with `loaded`, so an operator who stored the very same table
    // causes no refusal. Leaving without a commit loses nothing, as only reading has taken place.
    if (now == *this) return;  // already stored as this table holds it
    if (const std::string changed = FirstDifference(now, loaded); !changed.empty())
        throw StoreRefusal(changed);
    Save(db);
    unit.commit();
}
