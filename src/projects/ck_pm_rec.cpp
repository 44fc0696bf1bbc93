/*
 * Reads and writes PM rows, chiefly the opening figures of one combination of subject, projects
 * and unit. Saving an opening runs in one transaction: renamed codes are followed first, then the
 * codes are checked, the stored figures are compared with those shown, the combination's row is
 * replaced and the subject's own opening is set to the new total. The row readers share one column
 * order and one row reader, and append to the list they are given. The functions at the end build
 * conditions and compare code lists without changing any data.
 */
#include "projects/ck_pm_rec.h"

#include <algorithm>
#include <cmath>

#include "core/code_key.h"
#include "core/loaded_copy.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "ledger/account_subject.h"
#include "ledger/opening_balance.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"

namespace {

constexpr double kTiny = 0.000001;

// Absolute values are added so that an amount of -5 and a quantity of 5 do not cancel out.
bool carriesFigures(double my, double nu) {
    return std::fabs(my) + std::fabs(nu) > kTiny;
}

// Columns are read by position, so a change here must be made in readRow and in the statement of
// LoadPmSummary too, which supplies the same fifteen columns.
constexpr const char* kRowColumns =
    "Select F,MY,NU,Rtrim(T),Rtrim(TT),Rtrim(Cer),Rtrim(Mry),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(DW),"
    "Rtrim(Mk),Rtrim(Opno),Rtrim(LY),Rtrim(bz) From PM ";

// Columns in the order of kRowColumns.
CCkPmRec readRow(const platform::Statement& row) {
    CCkPmRec rec;
    rec.F = static_cast<int>(row.int64(0));
    rec.MY = row.real(1);
    rec.NU = row.real(2);
    // Text columns 3 to 14 in order; the null entry is column 11, Mk, which is converted to a
    // number below.
    std::string* texts[] = {&rec.T,    &rec.TT, &rec.Cer, &rec.Mry,  &rec.KNO, &rec.KNO0,
                            &rec.KNO1, &rec.DW, nullptr,  &rec.Opno, &rec.LY,  &rec.bz};
    for (int i = 0; i < 12; ++i)
        if (texts[i]) *texts[i] = row.text(3 + i);
    rec.Mk = TextToInt(row.text(11));
    return rec;
}

// Answers the size of the whole list, including rows it held before the call.
int readRows(platform::Statement& rows, CCkPmRecArray& list) {
    while (rows.step())
        list.push_back(readRow(rows));
    return static_cast<int>(list.size());
}

void stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

std::string operatorCode() {
    const CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetOperatorCode() : std::string();
}

// The project code of place i (0, 1) against the subject's kind digit: emptied when the subject names
// no kind there, else it must start with the kind and be a lowest-level project subject.
bool checkProject(std::string& code, const std::string& kind, int place, CDaoDatabase* db) {
    // The code is cleared in the caller's record, so a project typed for a place the subject does
    // not keep is never stored.
    if (kind.empty()) {
        code.clear();
        return true;
    }
    // An empty code gives an empty first character and so fails here when the subject demands a
    // kind.
    const std::string first = code.substr(0, 1);
    if (first != kind) {
        stop(first + " != " + kind + "\n第" + std::to_string(place + 1) +
             "项目科目代码首位与核算方式不一致！");
        return false;
    }
    CCkKm project(code);
    // Both loads must answer 1: the code itself is there, and its subtree holds nothing besides
    // it.
    if (project.Load(db, scopeSelf, false) != 1 || project.Load(db, scopeSubtree, false) != 1) {
        stop("第" + std::to_string(place + 1) + "项目科目不存在或非最代级！");
        return false;
    }
    return true;
}

// Rows read from another file may carry texts wider than PM's columns: the whole list is refused
// before its first row is written.
void RefuseTooLongTexts(const CCkPmRecArray& list) {
    for (const CCkPmRec& rec : list) {
        RefuseTooLong("摘要", rec.Mry, 40);
        RefuseTooLong("会计科目代码", rec.KNO, 25);
        RefuseTooLong("项目科目代码", rec.KNO0, 16);
        RefuseTooLong("项目科目代码", rec.KNO1, 16);
        RefuseTooLong("单位代码", rec.DW, 4);
    }
}

// The opening rows of one combination, its values bound in the order KNO, KNO0, KNO1, DW.
// GetOpening and the delete in StoreOpening share it, so the figures compared are those of the
// very rows replaced.
constexpr const char* kCombination = "KNO=? And KNO0=? And KNO1=? And DW=? And JC='0' And Cer=''";

}  // namespace

// A record without amount and quantity writes nothing and answers false, which lets SavePmEntries
// keep its numbering free of gaps. Amounts are stored to 2 decimals, quantities to 4.
bool CCkPmRec::Insert(int jc, int rn, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CCkPmRec::Insert");
    if (!carriesFigures(MY, NU)) return false;
    const std::string jcText = std::to_string(jc);
    const std::string mkText = std::to_string(Mk);
    db->execute(
        "Insert Into PM(JC,RN,F,MY,NU,T,TT,Cer,Mry,KNO,KNO0,KNO1,DW,Mk,Opno,LY,bz) "
        "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {jcText, std::int64_t{rn}, std::int64_t{F}, RoundTo(MY, 2), RoundTo(NU, 4), T, TT, Cer, Mry, KNO,
         KNO0, KNO1, DW, mkText, Opno, LY, bz});
    return true;
}

bool CCkPmRec::SaveOpening(CDaoDatabase* db, std::optional<std::pair<double, double>> shown,
                           std::optional<code_moves::Step> typedAt) {
    // Kept outside the block, as the notice of changed codes is shown only after the commit.
    std::vector<std::string> moved;
    {
        // Declared before the transaction and therefore destroyed after it; swapping the two would
        // release the messages while the transaction is still open.
        platform::HeldMessages held;  // a refusal is told once the unit has ended
        platform::Transaction work(*db);
        if (typedAt) {
            // Followed under the write lock the store takes: no change comes in between.
            const std::vector<std::string> gone =
                FollowCodes(code_moves::Since(db, *typedAt), *typedAt, moved);
            if (!gone.empty()) {
                std::string text;
                for (const std::string& code : gone)
                    text += code + "已不存在（已被改名或删除），不能存盘！\n";
                text.pop_back();
                stop(text);
                return false;
            }
        }
        // StoreOpening works on the codes FollowCodes has already put into the record. They stay
        // changed in the record even when the save is then refused.
        if (!StoreOpening(db, shown)) return false;
        work.commit();
    }
    if (moved.empty()) return true;
    std::string text = "其他操作员修改了代码，期初余额按新的代码存盘：";
    for (const std::string& move : moved)
        text += "\n" + move;
    platform::prompt().message(text, platform::Icon::Information);
    return true;
}

std::vector<std::string> CCkPmRec::FollowCodes(const code_moves::Since& since, code_moves::Step typedAt,
                                               std::vector<std::string>& moved) {
    // The entries refer to the record's own fields, so assigning to a code below changes the
    // record.
    const struct {
        std::string& code;
        code_refs::CodeKind kind;
    } codes[] = {{KNO, code_refs::CodeKind::account},
                 {KNO0, code_refs::CodeKind::project},
                 {KNO1, code_refs::CodeKind::project},
                 {DW, code_refs::CodeKind::unit}};
    std::vector<std::string> gone;
    for (const auto& each : codes) {
        if (each.code.empty()) continue;
        const auto now = since.Follow(each.kind, each.code, typedAt);
        // Three answers are told apart: no value leaves the code as it is, an empty text means the
        // code is gone, and any other text is its new code.
        if (!now) continue;
        // Built before the code is overwritten, so the message names the code the user typed.
        const std::string named = code_refs::KindName(each.kind) + "“" + each.code + "”";
        if (now->empty()) {
            gone.push_back(named);
            continue;
        }
        moved.push_back(named + "改为“" + *now + "”");
        each.code = *now;
    }
    return gone;
}

// Every check comes before the delete, and the record's codes are cleaned up along the way: places
// the subject does not keep are emptied, so the combination looked up later is the one actually
// stored.
bool CCkPmRec::StoreOpening(CDaoDatabase* db, std::optional<std::pair<double, double>> shown) {
    platform::RequireUnitOfWork(*db, "CCkPmRec::StoreOpening");
    CZwSubt subject(CZwSubt::ledgerMode);
    if (KNO.empty() || !subject.FindBoundSubject(KNO, db)) {
        stop("科目不存在，请重输!");
        return false;
    }
    if (!checkProject(KNO0, subject.m_strValue[CZwSubt::sK0], 0, db) ||
        !checkProject(KNO1, subject.m_strValue[CZwSubt::sK1], 1, db))
        return false;
    if (subject.m_strValue[CZwSubt::sDw].empty()) {
        // The empty test comes first, so Load is not asked for an empty code.
        DW.clear();
    } else if (CCkDw unit; DW.empty() || !unit.Load(DW, db)) {
        stop("单位或部门代码为空或不存在！");
        return false;
    }
    // The date is looked up before anything is deleted, so a missing calendar keeps the old row.
    const std::string first = CKwMonthArray().GetMonthDate(db, 1, false);
    if (first.size() != 8) {
        stop("年初时间异常！");
        return false;
    }
    // From here the record takes the fixed marks of an opening row. The empty Cer matters most,
    // since kCombination finds opening rows by it and the next save could not replace this one
    // otherwise.
    KNO = subject.GetCode();
    T = first;
    TT = "01";
    Cer.clear();
    Mry = CZwOpening::OpeningSummary();
    Opno = operatorCode();
    LY = "0";
    bz = "0";
    Mk = 4;
    if (shown) {
        // Read again under the write lock: the figures replaced must be the ones the window showed.
        double amount = 0.0;
        double quantity = 0.0;
        GetOpening(amount, quantity, db);
        // The limits are half of the last stored decimal: 100.00 shown against 100.01 stored
        // differs by 0.01 and is refused, while floating-point noise passes. The shown figures
        // must be signed by direction, as GetOpening sums F*MY and F*NU. Without shown figures the
        // row is replaced unchecked.
        if (std::fabs(amount - shown->first) > 0.005 || std::fabs(quantity - shown->second) > 0.00005) {
            stop(StaleCopyText(LoadedCopy::State::Changed, "该期初余额"));
            return false;
        }
    }
    db->execute(std::string("Delete From PM Where ") + kCombination, {KNO, KNO0, KNO1, DW});
    // With zero figures nothing is inserted, so saving zero removes the combination's opening.
    Insert(0, 0, db);
    // Sums all the subject's combinations, not just this one: openings of 300 and -100 under two
    // projects give the subject 200. Coalesce turns the Null of an empty sum into 0.
    platform::Statement total(*db, "Select Coalesce(Sum(F*MY),0) From PM Where KNO=? And JC='0' And Cer=''");
    total.bind(1, std::string_view(KNO));
    const double sum = total.step() ? total.real(0) : 0.0;
    return CZwOpening(CZwSubt::ledgerMode).Save(KNO, 1, 0.0, sum, db);
}

void CCkPmRec::GetOpening(double& amount, double& quantity, CDaoDatabase* db) const {
    amount = quantity = 0.0;
    platform::Statement st(*db,
                           std::string("Select Count(*),Sum(F*MY),Sum(F*NU) From PM Where ") + kCombination);
    int i = 1;
    for (const std::string* value : {&KNO, &KNO0, &KNO1, &DW})
        st.bind(i++, std::string_view(*value));
    // The count is tested because a sum over no rows is Null; both figures then stay at the zero
    // set above.
    if (st.step() && st.int64(0) > 0) {
        amount = st.real(1);
        quantity = st.real(2);
    }
}

// Both texts go into the statement as they are: the condition must bring its own "Where" and have
// its values quoted already, while the order comes without "Order By".
int SelectPmRows(const std::string& where, const std::string& order, CCkPmRecArray& list, CDaoDatabase* db) {
    platform::Statement rows(*db, kRowColumns + where + " Order By " + order);
    return readRows(rows, list);
}

// JC is not part of the condition, so rows of every JC value with this month and voucher number
// are read.
int LoadPmVoucher(CCkPmRecArray& list, const std::string& month, const std::string& voucher,
                  CDaoDatabase* db) {
    platform::Statement rows(*db, std::string(kRowColumns) + "Where TT=? And Cer=? Order By RN");
    rows.bind(1, std::string_view(month));
    rows.bind(2, std::string_view(voucher));
    return readRows(rows, list);
}

// Adds up the reviewed rows up to and including the last month; a negative jc takes every JC
// value.
int LoadPmSummary(int jc, const std::string& lastMonth, CCkPmRecArray& list, CDaoDatabase* db) {
    const std::string own = jc >= 0 ? " And JC='" + std::to_string(jc) + "'" : std::string();
    // Voucher numbers collapse into "0000" while opening rows keep an empty one, so the two are
    // never added together. Entries of 100, 200 and 50 in one month with equal direction, codes
    // and bz become one row of 350.
    const std::string kind = "iif(Rtrim(Cer)='','','0000')";
    const std::string groups = "F,Rtrim(TT)," + kind + ",Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(bz)";
    // Quantity, date, summary, unit and operator are filled with constants, so rows differing only
    // in these merge and their quantities are not carried over.
    platform::Statement rows(*db,
                             "Select F,Sum(MY),0,'',Rtrim(TT)," + kind +
                                 ",'',Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),'','4','','0',Rtrim(bz) From PM "
                                 "Where Mk='4' And TT<=?" +
                                 own + " Group By " + groups + " Order By Rtrim(TT)," + kind +
                                 ",Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),F");
    rows.bind(1, std::string_view(lastMonth));
    return readRows(rows, list);
}

// The number rises only when a row was written: if the second of three records has no figures, the
// others get RN 1 and 2. Insert demands an open unit of work, which the caller must provide.
int SavePmEntries(int jc, const CCkPmRecArray& list, CDaoDatabase* db) {
    RefuseTooLongTexts(list);
    int written = 0;
    for (const CCkPmRec& rec : list)
        if (rec.Insert(jc, written + 1, db)) ++written;
    return written;
}

// The subject is matched exactly, the others as prefixes with their pattern characters made
// literal; an empty prefix sets no limit.
std::string BuildPmCondition(const std::string& subject, const std::string& firstPrefix,
                             const std::string& secondPrefix, const std::string& unitPrefix, bool allStates) {
    const auto startsWith = [](const char* column, const std::string& prefix) {
        return " And " + code_key::likeCondition(column, code_key::jetLiteral(prefix) + "*");
    };
    std::string where = "Where JC='0' And KNO=" + platform::sqlQuote(subject);
    if (!firstPrefix.empty()) where += startsWith("KNO0", firstPrefix);
    if (!secondPrefix.empty()) where += startsWith("KNO1", secondPrefix);
    if (!unitPrefix.empty()) where += startsWith("DW", unitPrefix);
    if (!allStates) where += " And Mk='4'";
    return where;
}

// Column and table names become part of the statement text, so they must be names fixed in the
// code. The list is cleared first, and its order is not defined.
int ListDistinctCodes(const std::string& column, const std::string& table, std::vector<std::string>& out,
                      CDaoDatabase* db) {
    out.clear();
    platform::Statement rows(
        *db, "Select Distinct Rtrim(" + column + ") From " + table + " Where " + column + "<>''");
    while (rows.step())
        out.push_back(rows.text(0));
    return static_cast<int>(out.size());
}

// Appends to the text the codes that are missing from the known ones or are not lowest-level
// there; true when there are none.
bool ListUnmatchedCodes(const std::vector<std::string>& codes, const std::vector<std::string>& known,
                        std::string& text, bool projectCodes) {
    std::vector<std::string> sorted(known);
    std::ranges::sort(sorted);
    // A code continued by another sorts right before its continuations: one search per code.
    const auto matched = [&](const std::string& code) {
        // Project codes continue directly, other codes after a "-": 1001 is continued by 1001-01
        // but not by 10010.
        const std::string continued = projectCodes ? code : code + "-";
        if (!std::ranges::binary_search(sorted, code)) return false;
        const auto next = std::ranges::upper_bound(sorted, continued);
        // The search above steps over a known code equal to the continued text itself, such as
        // "1001-", so that case is looked up separately.
        const bool continues = (next != sorted.end() && next->size() > continued.size() &&
                                next->compare(0, continued.size(), continued) == 0) ||
                               (!projectCodes && std::ranges::binary_search(sorted, continued));
        return !continues;
    };
    int listed = 0;
    for (const std::string& code : codes) {
        if (matched(code)) continue;
        // A project code is shown with its kind digit set apart, 10102 as 1-0102.
        text += projectCodes && !code.empty() ? code.substr(0, 1) + "-" + code.substr(1) : code;
        // Four codes to a line: the fourth, eighth and so on end with a line break, the others
        // with a tab.
        text += ++listed % 4 == 0 ? "\n" : "\t";
    }
    return listed == 0;
}
