// Opening-balance rows: the empty voucher number marks them, there is at most one per account.
#include "ledger/opening_balance.h"

#include <cmath>

#include "core/code_key.h"
#include "core/fixed_text.h"
#include "core/loaded_copy.h"
#include "core/month_calendar.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "ledger/account_subject.h"
#include "platform/sql_quote.h"

namespace {

// Empty when no application object exists; Save then stores the row with an empty OPNO.
std::string OperatorCode() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetOperatorCode() : std::string();
}

}  // namespace

CZwOpening::CZwOpening(int mode) : m_nMode(mode) {}

std::string CZwOpening::LineTable() const {
    return m_nMode == CZwSubt::ledgerMode ? "P0" : "PX";
}

std::string CZwOpening::OpeningSummary() {
    CRootApp* app = CRootApp::Instance();
    const bool carried = app && !app->GetDataFile().GetAdjacentYearFile(true).empty();
    return carried ? "上 年 结 转" : "期 初 余 额";
}

// The figures are cleared first, so a caller never keeps old values when there is no row. The
// amount comes back unsigned, with its side in the returned direction.
int CZwOpening::Read(const std::string& code, double& my, double& nu, CDaoDatabase* db) const {
    my = nu = 0.0;
    platform::Statement st(*db, "Select F,MY,NU From " + LineTable() +
                                    " Where KNO=" + platform::sqlQuote(code) + " And CER='' Limit 1");
    if (!st.step()) return 0;
    my = st.real(1);
    nu = st.real(2);
    return static_cast<int>(st.int64(0));
}

// Runs one query over the whole subtree and distributes its rows in memory. Each row goes to the
// first child that equals or contains its account; rows that fit no child are ignored. A credit of
// 50 on 1001-01-02 adds -50 to child 1001-01.
void CZwOpening::ReadTree(const std::string& parentCode, const CKwDataArray& children, COpeningList& out,
                          CDaoDatabase* db) const {
    out.clear();
    for (int i = 0; i < children.GetSize(); ++i)
        out.push_back({children[i].GetCode(), 0.0, 0.0});
    std::string sql = "Select KNO,F*MY,F*NU From " + LineTable() + " Where CER=''";
    if (!parentCode.empty()) sql += " And " + code_key::subtreeCondition("KNO", parentCode);
    platform::Statement st(*db, sql + " Order By KNO");
    while (st.step()) {
        const std::string kno = st.text(0);
        for (auto& row : out) {
            if (kno != row.sCode && !code_key::isBelow(kno, row.sCode)) continue;
            row.dMy += st.real(1);
            row.dNu += st.real(2);
            break;
        }
    }
    // Relies on out having one entry per child in the same order, so index i means the same
    // account in both.
    for (int i = 0; i < children.GetSize(); ++i)
        if (children[i].m_strValue.at(CZwSubt::sFz) == "0") out[static_cast<std::size_t>(i)].dNu = 0.0;
}

bool CZwOpening::Holds(const std::string& code, const OpeningFigures& shown, CDaoDatabase* db) const {
    OpeningFigures now;
    now.f = Read(code, now.my, now.nu, db);
    // The margins are half of the last decimal that Save writes, two places for the amount and
    // four for the quantity, so rounding alone does not count as a change.
    return now.f == shown.f && std::fabs(now.my - shown.my) < 0.005 && std::fabs(now.nu - shown.nu) < 0.00005;
}

std::string CZwOpening::ChangedText(const std::string& code) {
    return StaleCopyText(LoadedCopy::State::Changed, "“" + code + "”的期初余额");
}

// The quantity comes before the amount here, the reverse of Read; both are doubles, so the
// compiler will not notice a swap.
bool CZwOpening::Save(const std::string& code, int f, double nu, double my, CDaoDatabase* db,
                      const OpeningFigures* shown) const {
    // The date is looked up first, so a missing calendar leaves the old balance in place.
    const std::string first = CKwMonthArray().GetMonthDate(db, 1, false);
    if (first.size() != 8) return false;
    const std::string table = LineTable();
    platform::Transaction work(*db);
    // Has to run inside the transaction and before the deletes, which would remove the very row it
    // compares.
    if (shown && !Holds(code, *shown, db)) throw StoreRefusal(ChangedText(code));
    db->execute("Delete From " + table + " Where KNO=" + platform::sqlQuote(code) + " And CER=''",
                platform::dbFailOnError);
    // Once 1001-01 has a balance of its own, a row left on 1001 would count the opening twice in
    // sums over the tree. Only the direct parent is cleared.
    const std::string parent = code_key::parentOf(code);
    if (!parent.empty())
        db->execute("Delete From " + table + " Where KNO=" + platform::sqlQuote(parent) + " And CER=''",
                    platform::dbFailOnError);
    // Absolute values keep an amount and a quantity of opposite sign from cancelling out. A
    // quantity without an amount still gets a row, while zero for both leaves just the deletions,
    // which also return true.
    if (std::fabs(my) + std::fabs(nu) > 0.0001)
        db->execute("Insert Into " + table + "(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(" +
                        platform::sqlQuote(first) + ",'',0," + platform::sqlQuote(OpeningSummary()) + "," +
                        platform::sqlQuote(code) + "," + std::to_string(f) + "," + FixedText(my, 2) + "," +
                        FixedText(nu, 4) + ",'4','01'," + platform::sqlQuote(OperatorCode()) + ",'0','0')",
                    platform::dbFailOnError);
    work.commit();
    return true;
}
