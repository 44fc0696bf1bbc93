#include "vouchers/voucher_review.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/code_key.h"
#include "core/text_basics.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"
#include "vouchers/voucher_store.h"

namespace {

using platform::sqlQuote;

constexpr const char* kClosedRefusal = "已被月结，不能取消它的复核！";

std::string voucherKey(const std::string& month, const std::string& number) {
    return " Where TT=" + sqlQuote(month) + " And CER=" + sqlQuote(number);
}

// The first refusal of the voucher's lines, "" when they may be reviewed.
std::string checkLines(const std::vector<CPzLine>& lines, CDaoDatabase* db) {
    bool debit = false, credit = false;
    for (const CPzLine& line : lines) {
        (IsCreditLine(line) ? credit : debit) = true;
        if (line.m_strSummary.empty()) return "有空摘要的分录行，不能复核！";
        const long accounts = GetSqlLong(
            db, "Select Count(*) From Subt Where " + code_key::subtreeCondition("KNO", line.m_strAccount));
        if (accounts < 1) return "科目：" + line.m_strAccount + "不存在，不能复核！";
        if (accounts > 1) return "科目：" + line.m_strAccount + "非最低级，不能复核！";
    }
    if (std::fabs(LinesBalance(lines)) > kBalanceTolerance) return "借贷不平，不能复核！";
    if (!debit) return "此凭证没有借方分录，不能复核！";
    if (!credit) return "此凭证没有贷方分录，不能复核！";
    return {};
}

}  // namespace

double LinesBalance(const std::vector<CPzLine>& lines) {
    double balance = 0;
    for (const CPzLine& line : lines)
        balance += line.m_nDirection * line.m_dAmount;
    return balance;
}

namespace {

// The header, the lines and the related rows take the new state together.
// Run inside the review's unit, after its checks and the comparison with what was shown.
void setState(const std::string& month, const std::string& number, const std::string& mk,
              const std::string& reviewer, CDaoDatabase* db) {
    platform::RequireUnitOfWork(*db, "setState");
    platform::Transaction work(*db);
    db->execute(
        "Update CerDir Set MK=" + sqlQuote(mk) + ",OPN=" + sqlQuote(reviewer) + voucherKey(month, number),
        platform::dbFailOnError);
    db->execute("Update P0 Set MK=" + sqlQuote(mk) + voucherKey(month, number), platform::dbFailOnError);
    UpdateRelatedRows("CERDIR_UPDATE_OPNO", reviewer, month, number, db);
    UpdateRelatedRows("CERDIR_UPDATE_MK", mk, month, number, db);
    work.commit();
}

// After every other check: "" while the voucher is still what the window or list showed, else the
// refusal, with shown->changed set for the caller.
std::string notAsShown(const std::string& p, const char* doing, const std::string& month,
                       const std::string& number, ShownVoucher* shown, CDaoDatabase* db) {
    return shown ? shown->NotAsShown(month, number, db, p, doing) : std::string();
}

std::string closedMonth(CDaoDatabase* db) {
    const long mm = GetSqlLong(db, "Select MM From SysTab");
    return (mm < 10 ? "0" : "") + std::to_string(mm);
}

std::vector<std::string> patternsOf(std::string_view list) {
    std::vector<std::string> patterns;
    const int count = CountFields(list, ';', 0);
    for (int i = 0; i < count; ++i)
        if (std::string p = GetField(list, i, ';', 0); !p.empty()) patterns.push_back(std::move(p));
    return patterns;
}

bool overlaps(const std::string& a, const std::string& b) {
    return MatchWildcard(a, b) || MatchWildcard(b, a) || MatchWildcard(a, b + "-*") ||
           MatchWildcard(b, a + "-*");
}

// Every pattern of a overlaps some pattern of b; a side without patterns passes.
bool everyPatternOverlaps(std::string_view a, std::string_view b) {
    const std::vector<std::string> partners = patternsOf(b);
    for (const std::string& pattern : patternsOf(a))
        if (std::none_of(partners.begin(), partners.end(),
                         [&](const std::string& partner) { return overlaps(pattern, partner); }))
            return false;
    return true;
}

}  // namespace

int ReviewVoucher(std::string& message, const std::string& month, const std::string& number, CDaoDatabase* db,
                  ShownVoucher* shown) {
    const std::string p = "凭证：" + month + "_" + number + "\n\t";
    const std::string op = CurrentOperatorCode();
    // The checks and the state are one unit of work: what is checked is what gets reviewed.
    platform::Transaction work(*db);
    CVoucherHead head;
    std::string refusal;
    std::vector<CPzLine> lines;
    CEntryType broken;
    if (!LoadVoucherHead(month, number, head, db)) {
        refusal = p + "不存在！";
    } else if (op == head.OPP) {
        refusal = p + "操作员与复核员相同，不能复核！";
    } else if (!head.OPN.empty()) {
        refusal = p + "已经被复核！";
    } else if (LoadVoucherLines(month, number, lines, db) == 0) {
        refusal = p + "为空凭证，不能复核！";
    } else if (const std::string lineRefusal = checkLines(lines, db); !lineRefusal.empty()) {
        refusal = p + lineRefusal;
    } else if (!broken.CheckVouchers(lines, db)) {
        refusal = "凭证：" + month + "_" + number + "不符合：\n(" + broken.m_strCode + ")" +
                  broken.m_strName + "\n对分录的限制！\n\t不能复核！";
    }
    if (refusal.empty()) refusal = notAsShown(p, "复核", month, number, shown, db);
    if (!refusal.empty()) {
        message = refusal;
        return 0;
    }
    setState(month, number, "4", op, db);
    work.commit();
    return 1;
}

int CancelVoucherReview(std::string& message, const std::string& month, const std::string& number,
                        CDaoDatabase* db, ShownVoucher* shown) {
    const std::string p = "凭证：" + month + "_" + number + "\n\t";
    // The checks and the state are one unit of work: another program may review, delete or close
    // the month in between otherwise.
    platform::Transaction work(*db);
    CVoucherHead head;
    std::string refusal;
    if (!LoadVoucherHead(month, number, head, db))
        refusal = p + "不存在！";
    else if (head.OPN.empty())
        refusal = p + "没有被复核！不必取消它的复核！";
    else if (CurrentOperatorCode() != head.OPN)
        refusal = p + "非您复核的凭证，不能取消它的复核！";
    else if (closedMonth(db) >= head.TT)
        refusal = p + kClosedRefusal;
    if (refusal.empty()) refusal = notAsShown(p, "取消它的复核", month, number, shown, db);
    if (!refusal.empty()) {
        message = refusal;
        return 0;
    }
    setState(month, number, "0", "", db);
    work.commit();
    return 1;
}

bool EntryPatternsCovered(const CEntryType::Sides& entryA, const CEntryType::Sides& entryB) {
    return !everyPatternOverlaps(entryA.debit, entryB.debit) ||
           !everyPatternOverlaps(entryA.credit, entryB.credit);
}
