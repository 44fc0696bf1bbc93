/*
 * Reads a voucher as its CerDir header plus its P0 lines, and tells whether it is still what was
 * read or written before. Two vouchers can be compared field by field, or each can be reduced to a
 * hash, its mark, which is cheap to keep for a whole list. Rows of the breakdown tables get marks
 * of their own. ShownVoucher::NotAsShown joins these: it reads the voucher again and checks it
 * against the marks it holds. Marks come from std::hash, which promises equal results only within
 * one program run, so they must not be stored.
 */
#include "vouchers/stored_voucher.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/fixed_text.h"
#include "core/text_basics.h"
#include "platform/database.h"
#include "vouchers/voucher_store.h"

namespace {

// Well below the smallest step of the stored values, 0.01 for amounts and 0.0001 for quantities,
// so it absorbs only floating-point noise.
constexpr double kSameValue = 1e-6;

std::string Trimmed(const std::string& text) {
    return TrimChars(text, " ");
}

// Leading blanks stay, as with Rtrim in the queries. For text of blanks only, npos + 1 wraps to 0
// and everything is erased.
std::string RightTrimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The value the store keeps of an amount or a quantity: the rounded text it writes, read back.
double AsStoredNumber(double value, int decimals) {
    // With two decimals, 0.1 + 0.2 becomes "0.30" and then 0.3. If the text cannot be read back,
    // the value stays unrounded.
    return ReadLeadingDouble(FixedText(value, decimals)).value_or(value);
}

// The header as the store's reads trim it.
CVoucherHead AsRead(const CVoucherHead& head) {
    // Must trim the same fields in the same way as kVoucherColumns does, or a header in memory
    // would differ from its own stored copy by padding alone.
    CVoucherHead read = head;
    for (std::string* field : {&read.T, &read.TT, &read.CER, &read.OPP, &read.OPN, &read.LY})
        *field = Trimmed(*field);
    read.MK = RightTrimmed(read.MK);
    read.bz = RightTrimmed(read.bz);
    return read;
}

bool SameLine(const CPzLine& a, const CPzLine& b) {
    return RightTrimmed(a.m_strSummary) == RightTrimmed(b.m_strSummary) &&
           RightTrimmed(a.m_strAccount) == RightTrimmed(b.m_strAccount) &&
           RightTrimmed(a.m_strExtra1) == RightTrimmed(b.m_strExtra1) && a.m_nDirection == b.m_nDirection &&
           std::fabs(a.m_dAmount - b.m_dAmount) < kSameValue &&
           std::fabs(a.m_dQuantity - b.m_dQuantity) < kSameValue;
}

// VoucherHeadOfRow and AddLine read these columns by position, so the order is fixed. The left
// join still gives one row for a header without lines, with the P0 columns null; RN, column 15,
// reveals that case.
constexpr const char* kVoucherColumns =
    "Select trim(h.T),trim(h.TT),trim(h.CER),trim(h.OPP),trim(h.OPN),trim(h.LY),Rtrim(h.MK),Rtrim(h.bz),"
    "h.PN,rtrim(p.MRY),rtrim(p.KNO),rtrim(p.OPNO),p.F,p.MY,p.NU,p.RN From CerDir h "
    "Left Join P0 p On p.TT=h.TT And p.CER=h.CER ";

void AddLine(const platform::Statement& rows, StoredVoucher& voucher) {
    if (rows.isNull(15)) return;  // a header without lines
    CPzLine& line = voucher.lines.emplace_back();
    line.m_strSummary = rows.text(9);
    line.m_strAccount = rows.text(10);
    line.m_strExtra1 = rows.text(11);
    line.m_nDirection = static_cast<std::int32_t>(rows.int64(12));
    line.m_dAmount = rows.real(13);
    line.m_dQuantity = rows.real(14);
}

}  // namespace

// Each joined row repeats the header, so it is taken from the first row only. Ordering by RN
// matters because the comparisons and marks depend on line order. When nothing is found, the
// voucher is left empty and the answer is false.
bool ReadStoredVoucher(const std::string& month, const std::string& number, StoredVoucher& voucher,
                       CDaoDatabase* db) {
    voucher = {};
    platform::Statement rows(*db, std::string(kVoucherColumns) + "Where h.TT=? And h.CER=? Order By p.RN");
    rows.bind(1, std::string_view(month)).bind(2, std::string_view(number));
    bool found = false;
    while (rows.step()) {
        if (!found) {
            voucher.head = VoucherHeadOfRow(rows);
            found = true;
        }
        AddLine(rows, voucher);
    }
    if (!found) voucher.head.Clear();
    return found;
}

// Gives the form in which a voucher should read back after being saved, for comparison with a real
// read. Numbers are rounded as stored, and each line's m_strExtra1 becomes the header's OPP.
StoredVoucher AsWritten(const CVoucherHead& head, const std::vector<CPzLine>& lines) {
    StoredVoucher written{AsRead(head), {}};
    for (const CPzLine& line : lines) {
        // Absolute values keep opposite signs from cancelling: amount -5 with quantity 5 sums to
        // 10 and stays. Only a line with both practically zero is dropped.
        if (std::fabs(line.m_dAmount) + std::fabs(line.m_dQuantity) < kSameValue) continue;
        CPzLine& kept = written.lines.emplace_back(line);
        kept.m_strExtra1 = head.OPP;
        kept.m_dAmount = AsStoredNumber(line.m_dAmount, 2);
        kept.m_dQuantity = AsStoredNumber(line.m_dQuantity, 4);
    }
    return written;
}

// Lines are compared by position, so the same lines in another order count as different. The size
// check also keeps the index within b.
bool SameStoredVoucher(const StoredVoucher& a, const StoredVoucher& b) {
    if (!(AsRead(a.head) == AsRead(b.head)) || a.lines.size() != b.lines.size()) return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        if (!SameLine(a.lines[i], b.lines[i])) return false;
    return true;
}

// The \x01 and \x02 separators keep neighbouring fields apart: "ab","c" and "a","bc" would
// otherwise give the same text. Trimming first makes padding irrelevant, and a change of line
// order changes the mark.
std::size_t VoucherMark(const StoredVoucher& voucher) {
    const CVoucherHead head = AsRead(voucher.head);
    std::string text;
    for (const std::string* field :
         {&head.T, &head.TT, &head.CER, &head.OPP, &head.OPN, &head.LY, &head.MK, &head.bz})
        text += *field + '\x01';
    text += std::to_string(head.PN);
    for (const CPzLine& line : voucher.lines)
        text += '\x02' + RightTrimmed(line.m_strSummary) + '\x01' + RightTrimmed(line.m_strAccount) + '\x01' +
                RightTrimmed(line.m_strExtra1) + '\x01' + std::to_string(line.m_nDirection) + '\x01' +
                FixedText(line.m_dAmount, 6) + '\x01' + FixedText(line.m_dQuantity, 6);
    return std::hash<std::string>{}(text);
}

// The condition is SQL over CerDir fields; its placeholders take the values in order, and an empty
// condition selects all headers. One query serves the whole set, with rows grouped by voucher in
// the loop.
std::map<std::string, std::size_t> ReadVoucherMarks(const std::string& condition,
                                                    const std::vector<std::string>& values,
                                                    CDaoDatabase* db) {
    std::map<std::string, std::size_t> marks;
    platform::Statement rows(
        *db, std::string(kVoucherColumns) + "Where (h.TT,h.CER) In (Select TT,CER From CerDir" +
                 (condition.empty() ? "" : " Where " + condition) + ") Order By h.TT,h.CER,p.RN");
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.bind(static_cast<int>(i) + 1, std::string_view(values[i]));
    StoredVoucher voucher;
    bool any = false;
    // Stores the voucher gathered so far. It runs when the next voucher starts and once after the
    // loop, since no later row closes the last one. For rows 01/1, 01/1, 01/2, the first call does
    // nothing, the second stores 01/1 and the final one 01/2. This relies on the ordering by TT
    // and CER.
    const auto keep = [&] {
        if (any) marks[voucher.head.Key()] = VoucherMark(voucher);
    };
    while (rows.step()) {
        CVoucherHead head = VoucherHeadOfRow(rows);
        if (!any || head.TT != voucher.head.TT || head.CER != voucher.head.CER) {
            keep();
            voucher = {std::move(head), {}};
            any = true;
        }
        AddLine(rows, voucher);
    }
    keep();
    return marks;
}

namespace {

// Each voucher's rows of one table, every column as text. A line's breakdown rows keep no order of
// their own, so they are sorted: two reads of the same rows give the same mark whatever the engine's
// order. Rows come ordered by month and number, in the first two columns.
void MarkRowsByVoucher(platform::Statement& rows, const std::string& table,
                       std::map<std::string, std::size_t>& marks) {
    std::string key;
    std::vector<std::string> texts;
    const auto keep = [&] {
        if (texts.empty()) return;
        std::sort(texts.begin(), texts.end());
        // Starting with the table name makes identical rows in two tables give different hashes.
        std::string all = table;
        for (const std::string& text : texts)
            all += '\x02' + text;
        std::size_t& mark = marks[key];
        // Folds this table into the mark left by earlier tables instead of replacing it. The mix
        // depends on order, so marks compare only if the tables are visited in the same sequence.
        mark ^= std::hash<std::string>{}(all) + 0x9e3779b97f4a7c15ULL + (mark << 6) + (mark >> 2);
        texts.clear();
    };
    while (rows.step()) {
        std::string now = Trimmed(rows.text(0)) + "_" + Trimmed(rows.text(1));
        // A built key contains at least "_", so it never equals the initial empty key and the
        // first row opens a group.
        if (now != key) {
            keep();
            key = std::move(now);
        }
        std::string& text = texts.emplace_back();
        // Starts after the two key columns. A null becomes \x03, so it differs from an empty text.
        for (int c = 2; c < rows.columnCount(); ++c)
            text += (rows.isNull(c) ? std::string("\x03") : rows.text(c)) + '\x01';
    }
    keep();
}

// The breakdown rows of the vouchers the condition (over the other table's month and number fields)
// selects, one statement per table.
std::map<std::string, std::size_t> ReadMarksWhere(
    const std::function<std::string(const VoucherRowsTable&)>& where, const std::vector<std::string>& values,
    CDaoDatabase* db) {
    // The condition is built anew per table because month and number have different field names
    // there; the values are bound again for each statement. Tables absent from this database are
    // skipped, as selecting from them would fail.
    std::map<std::string, std::size_t> marks;
    for (const VoucherRowsTable& t : VoucherRowsTables()) {
        if (!TableExists(db, t.table)) continue;
        platform::Statement rows(*db, "Select " + t.monthField + "," + t.numberField + ",* From " + t.table +
                                          " Where " + where(t) + " Order By " + t.monthField + "," +
                                          t.numberField);
        for (std::size_t i = 0; i < values.size(); ++i)
            rows.bind(static_cast<int>(i) + 1, std::string_view(values[i]));
        MarkRowsByVoucher(rows, t.table, marks);
    }
    return marks;
}

}  // namespace

// Month and number select a single voucher, so the map has at most one entry. No breakdown rows
// gives 0.
std::size_t ReadBreakdownMark(const std::string& month, const std::string& number, CDaoDatabase* db) {
    const auto marks = ReadMarksWhere(
        [](const VoucherRowsTable& t) { return t.monthField + "=? And " + t.numberField + "=?"; },
        {month, number}, db);
    return marks.empty() ? 0 : marks.begin()->second;
}

// Takes a condition over CerDir, as ReadVoucherMarks does, so one filter can serve both. A voucher
// without breakdown rows has no entry in the map, where ReadBreakdownMark would answer 0.
std::map<std::string, std::size_t> ReadBreakdownMarks(const std::string& condition,
                                                      const std::vector<std::string>& values,
                                                      CDaoDatabase* db) {
    return ReadMarksWhere(
        [&](const VoucherRowsTable& t) {
            return "(" + t.monthField + "," + t.numberField + ") In (Select TT,CER From CerDir" +
                   (condition.empty() ? "" : " Where " + condition) + ")";
        },
        values, db);
}

// Answers an empty string if the voucher is unchanged, otherwise a message for the first
// difference found: gone, then header or lines, then breakdown. Lookup is by month and number, so
// a renumbered voucher counts as gone. The answer reflects the database at the moment of the call,
// so ask within the same unit of work as the change it guards.
std::string ShownVoucher::NotAsShown(const std::string& month, const std::string& number, CDaoDatabase* db,
                                     const std::string& what, const std::string& doing) {
    StoredVoucher now;
    const char* told = nullptr;
    if (!ReadStoredVoucher(month, number, now, db))
        told = "已被其他操作员或另一窗口删除（或改了凭证号），不能";
    else if (VoucherMark(now) != mark)
        told = "已被其他操作员或另一窗口修改，不能";
    else if (breakdown.Recheck(db) != LoadedCopy::State::Same ||
             (breakdownMark && ReadBreakdownMark(month, number, db) != *breakdownMark))
        told = "已被其他操作员或另一窗口修改了项目、单位明细，不能";
    if (!told) return {};
    // Set here but not reset on a later successful check.
    changed = true;
    return what + told + doing + "！";
}
