// Binding an account to project or unit accounting: a bound account has OP 'a', the project kinds in
// K0 and K1, the unit mark in DW and its balance direction in DLF.
#include "core/code_key.h"
#include "ledger/account_subject.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"

namespace {

const char* const kHasFigures = "此科目已有余额或发生额！";

std::string quoted(const std::string& text) {
    return platform::sqlQuote(text);
}

long projectLineCount(CDaoDatabase* db, const std::string& code) {
    return GetSqlLong(db, "Select Count(*) From PM Where KNO=" + quoted(code));
}

void showError(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

}  // namespace

bool CZwSubt::FindBoundSubject(const std::string& code, CDaoDatabase* db) {
    SetMode(ledgerMode);
    SetCode(code);
    std::string fullName;
    std::vector<std::string> codes, names;
    GetFullName(db, fullName, codes, names);
    SetCode(code);
    if (Load(db, scopeSelf) != 1) return false;
    if (m_strValue[sOp] != "a" && m_strValue[sOp] != "A") return false;
    SetName(fullName);
    return true;
}

int CZwSubt::LoadBoundSubjects(CDaoDatabase* db, CKwDataArray& records) {
    SetMode(ledgerMode);
    records.RemoveAll();
    CKwDataArray rows;
    LoadAll(db, rows, scopeSubtree, "Where OP='a'", "Order by KNO");
    for (int i = 0; i < rows.GetSize(); ++i) {
        CZwSubt bound(ledgerMode);
        if (bound.FindBoundSubject(rows[i].GetCode(), db)) records.Add(bound);
    }
    return records.GetSize();
}

// Read inside the adding unit of work: a binding made while the adding dialog was open refuses too. A
// bound account's lines, and a generator relation's mark, belong to the account itself; a child would
// take over its references while the now-summary account kept the binding.
std::string CZwSubt::RefuseBelow(const CKwData& parent) const {
    if (!IsLedgerMode()) return {};
    std::string op = parent.m_strValue[sOp];
    std::erase(op, ' ');
    if (op == "a" || op == "A") return "科目“" + parent.GetCode() + "”已按项目或单位核算，";
    if (!op.empty() && op != "0") return "科目“" + parent.GetCode() + "”已被作它用，";
    return {};
}

bool CZwSubt::CanBindSubject(std::string& message, CDaoDatabase* db) const {
    const std::string code = GetCode();
    const std::string exact = "KNO=" + quoted(code);
    struct Check {
        std::string sql;
        bool mustBeOne;  // otherwise the count must be 0
        const char* failure;
    };
    const Check checks[] = {
        {"Select Count(*) From Subt Where " + exact, true, "对应会计科目不存在！"},
        {"Select Count(*) From Subt Where KNO Like '" + code_key::likeLiteral(code) + "-*'", false,
         "对应会计科目不是最低级明细科目！"},
        {"Select Count(*) From Subt Where OP='0' And " + exact, true,
         "对应会计科目已被作它用或已按项目或单位核算！"},
        {"Select Count(*) From P0 Where " + code_key::subtreeCondition("KNO", code), false,
         "对应会计科目已有余额或发生额！"},
        {"Select Count(*) From PM Where " + exact, false, kHasFigures},
    };
    for (const Check& check : checks) {
        const long count = GetSqlLong(db, check.sql);
        if (check.mustBeOne ? count != 1 : count > 0) {
            message = check.failure;
            return false;
        }
    }
    message.clear();
    return true;
}

// A kind the table refuses leaves as platform::SqlError with nothing written, rather than binding the
// account without it.
bool CZwSubt::BindSubject(CDaoDatabase* db) const {
    const std::string code = GetCode();
    platform::HeldMessages held;  // a refusal is told once the unit has ended
    platform::Transaction work(*db);
    db->execute("Update Subt Set K0=" + quoted(m_strValue[sK0]) + ",K1=" + quoted(m_strValue[sK1]) +
                    ",DW=" + quoted(m_strValue[sDw]) + ",DLF=" + std::to_string(m_lValue[lDlf]) +
                    " Where KNO=" + quoted(code),
                platform::dbDenyWrite | platform::dbFailOnError);
    std::string message;
    if (!CanBindSubject(message, db)) {
        work.rollback();
        showError(message);
        return false;
    }
    // The mark goes in with the kinds, so no half-bound account is ever stored.
    db->execute("Update Subt Set OP='a' Where KNO=" + quoted(code), platform::dbFailOnError);
    work.commit();
    return true;
}

// An account that lost its mode since the window read it is bound anew, with the checks of a new
// binding: it may have taken plain vouchers meanwhile.
bool CZwSubt::RebindSubject(const CZwSubt& oldRecord, CDaoDatabase* db) const {
    const std::string code = GetCode();
    platform::HeldMessages held;  // a refusal, its own or the new binding's, is told once the unit has ended
    platform::Transaction work(*db);
    if (GetSqlLong(db, "Select Count(*) From Subt Where OP In ('a','A') And KNO=" + quoted(code)) == 0) {
        if (!BindSubject(db)) return false;
        work.commit();
        return true;
    }
    const bool sameKinds = m_strValue[sK0] == oldRecord.m_strValue[sK0] &&
                           m_strValue[sK1] == oldRecord.m_strValue[sK1] &&
                           m_strValue[sDw] == oldRecord.m_strValue[sDw];
    if (sameKinds) {
        if (m_lValue[lDlf] != oldRecord.m_lValue[lDlf])
            db->execute(
                "Update Subt Set DLF=" + std::to_string(m_lValue[lDlf]) + " Where KNO=" + quoted(code),
                platform::dbFailOnError);
        work.commit();
        return true;
    }
    db->execute("Update Subt Set OP='a',K0=" + quoted(m_strValue[sK0]) + ",K1=" + quoted(m_strValue[sK1]) +
                    ",DW=" + quoted(m_strValue[sDw]) + ",DLF=" + std::to_string(m_lValue[lDlf]) +
                    " Where KNO=" + quoted(code),
                platform::dbDenyWrite | platform::dbFailOnError);
    if (projectLineCount(db, code) > 0) {
        work.rollback();
        showError(kHasFigures);
        return false;
    }
    work.commit();
    return true;
}

bool CZwSubt::UnbindSubject(CDaoDatabase* db) const {
    const std::string code = GetCode();
    // Counted inside the unit of work: a project line saved meanwhile keeps the mode. A refusal is told
    // once the unit has ended.
    platform::HeldMessages held;
    platform::Transaction work(*db);
    if (projectLineCount(db, code) > 0) {
        work.rollback();
        showError(kHasFigures);
        return false;
    }
    db->execute("Update Subt Set OP='0',K0='',K1='',DW='' Where KNO=" + quoted(code),
                platform::dbFailOnError);
    work.commit();
    return true;
}
