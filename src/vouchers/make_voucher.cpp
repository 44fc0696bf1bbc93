/*
 * Takes a voucher whose lines are already computed through date check, line check and store, in
 * that order. The date check fills the head's T and TT, which the store writes and queries by; the
 * line check rewrites the caller's vector, so the store receives merged lines. Conditions that
 * another program can change are tested inside the transaction, and leaving it before the commit
 * undoes what was inserted. Refusals travel as returned text, and a database error becomes text in
 * StoreMadeVoucher.
 */
#include "vouchers/make_voucher.h"

#include <algorithm>
#include <cstdio>

#include "core/code_key.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "ledger/ledger_dates.h"
#include "platform/database.h"
#include "vouchers/voucher_store.h"

namespace {

// The text as a number, zero-padded to `width`; false for 0, empty or more digits than the width.
bool Padded(std::string& text, int width) {
    const int value = text.empty() ? 0 : TextToInt(text);
    char buffer[16];
    // The width is a minimum: "7" at width 2 becomes "07", while "123" stays three characters and
    // fails the size test. The text is rewritten even when the answer is false.
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    text = buffer;
    return value > 0 && static_cast<int>(text.size()) <= width;
}

std::string TwoDigits(int month) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", month);
    return buffer;
}

constexpr const char* kMonthClosed = "本月已作月结，不能再作凭证！";

std::string WriteMadeVoucher(const CVoucherHead& head, const std::vector<CPzLine>& lines, CDaoDatabase* db,
                             const MadeVoucherCheck& doneAlready) {
    // Looked at under the write lock only, once the unit of work found the file's content still the one
    // this connection read (an import's replacement is told as such): the month closed, or the step
    // done, by another program meanwhile?
    platform::Transaction work(*db);
    if (IsMonthClosed(head.TT, db)) return kMonthClosed;
    if (doneAlready)
        if (std::string done = doneAlready(); !done.empty()) return done;
    if (!InsertVoucherHead(head, db)) {
        // The failed insert doesn't say why, so a count of the same month and number separates a
        // duplicate from a number refused for another reason.
        platform::Statement used(*db, "Select Count(*) From CerDir Where TT=? And CER=?");
        used.bind(1, std::string_view(head.TT)).bind(2, std::string_view(head.CER));
        const bool taken = used.step() && used.int64(0) > 0;
        return taken ? "该凭证号已存在，不能存盘！" : "凭证号(" + head.CER + ")不合适，不能存盘！";
    }
    InsertVoucherLines(head, lines, db);
    // InsertVoucherLines reports nothing here, so the stored rows are counted before the commit; a
    // header without lines must not remain.
    platform::Statement stored(*db, "Select Count(*) From P0 Where TT=? And CER=?");
    stored.bind(1, std::string_view(head.TT)).bind(2, std::string_view(head.CER));
    if (!stored.step() || stored.int64(0) == 0) return "没有生成有效的分录行！";  // the header rolls back
    work.commit();
    return {};
}

}  // namespace

VoucherDateCheck CheckMadeVoucherDate(std::string& year, std::string& month, std::string& day,
                                      CVoucherHead& head, CDaoDatabase* db) {
    // All three are padded before any refusal, so the caller can show every field normalised:
    // 2024, 3, 5 gives "20240305".
    const bool goodYear = Padded(year, 4);
    const bool goodMonth = Padded(month, 2);
    const bool goodDay = Padded(day, 2);
    const std::string date = year + month + day;
    const int check = ZwCheckDate(date);
    // With several bad fields the day is reported first, then the month, then the year.
    if (!goodDay || check == -4) return {"日期不合适！", VoucherDateField::kDay};
    if (!goodMonth || check == -3) return {"月份不合适！", VoucherDateField::kMonth};
    if (!goodYear || check == -1 || check == -2) return {"年份不合适！", VoucherDateField::kYear};
    const int businessMonth = CKwMonthArray().CountMonthsUpTo(date, db);
    if (businessMonth < 1 || businessMonth > 12) return {"时间不在本年度内！", VoucherDateField::kDay};
    // The head changes only after every check has passed. TT comes from the business calendar, not
    // from the typed month, and the two may differ.
    head.T = date;
    head.TT = TwoDigits(businessMonth);
    return {};
}

void MergeVoucherLines(std::vector<CPzLine>& lines) {
    std::vector<CPzLine> merged;
    merged.reserve(lines.size());
    for (CPzLine& line : lines) {
        // Direction is part of the match, so an account with both a debit and a credit keeps two
        // lines. Debits of 100 and 30 on one account become a single 130 at the first one's place.
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const CPzLine& m) {
            return m.m_strAccount == line.m_strAccount && m.m_nDirection == line.m_nDirection;
        });
        if (same == merged.end()) {
            merged.push_back(std::move(line));
            continue;
        }
        // Quantities add up like the amounts: keeping the first line's would lose the others'.
        same->m_dAmount += line.m_dAmount;
        same->m_dQuantity += line.m_dQuantity;
    }
    std::stable_partition(merged.begin(), merged.end(), [](const CPzLine& l) { return l.m_nDirection >= 1; });
    lines = std::move(merged);
}

std::string CheckVoucherLines(std::vector<CPzLine>& lines, CDaoDatabase* db) {
    MergeVoucherLines(lines);
    platform::Statement subjects(*db, "Select Count(*) From SUBT Where KNO=? Or KNO Like ?");
    for (const CPzLine& line : lines) {
        subjects.reset();
        subjects.bind(1, std::string_view(line.m_strAccount));
        // The count covers the account and whatever lies below it after a dash. "1001" alone gives
        // 1 and passes; with "1001-01" present it gives 2 and is refused as not lowest level.
        const std::string below = code_key::likeLiteral(line.m_strAccount) + "-*";
        subjects.bind(2, std::string_view(below));
        const long count = subjects.step() ? static_cast<long>(subjects.int64(0)) : 0;
        if (count == 0) return "会计科目(" + line.m_strAccount + ")不存在！";
        if (count > 1) return "会计科目(" + line.m_strAccount + ")非最低级！";
    }
    return lines.empty() ? kNoValidLines : "";
}

std::string StoreMadeVoucher(const CVoucherHead& head, const std::vector<CPzLine>& lines, CDaoDatabase* db,
                             const MadeVoucherCheck& doneAlready) {
    try {
        // The transaction lives inside the called function, so it has already unwound when the
        // handler below builds its message.
        return WriteMadeVoucher(head, lines, db, doneAlready);
    } catch (const platform::SqlError& error) {
        return platform::sqlErrorText(error);  // rolled back; the dialog stays for another try
    }
}
