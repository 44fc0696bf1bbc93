#include "vouchers/stored_voucher.h"

#include <cmath>
#include <functional>

#include "core/fixed_text.h"
#include "core/text_basics.h"
#include "platform/database.h"
#include "vouchers/voucher_store.h"

namespace {

constexpr double kSameValue = 1e-6;

std::string Trimmed(const std::string& text) {
    return TrimChars(text, " ");
}

std::string RightTrimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The value the store keeps of an amount or a quantity: the rounded text it writes, read back.
double AsStoredNumber(double value, int decimals) {
    return ReadLeadingDouble(FixedText(value, decimals)).value_or(value);
}

// The header as the store's reads trim it.
CVoucherHead AsRead(const CVoucherHead& head) {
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

StoredVoucher AsWritten(const CVoucherHead& head, const std::vector<CPzLine>& lines) {
    StoredVoucher written{AsRead(head), {}};
    for (const CPzLine& line : lines) {
        if (std::fabs(line.m_dAmount) + std::fabs(line.m_dQuantity) < kSameValue) continue;
        CPzLine& kept = written.lines.emplace_back(line);
        kept.m_strExtra1 = head.OPP;
        kept.m_dAmount = AsStoredNumber(line.m_dAmount, 2);
        kept.m_dQuantity = AsStoredNumber(line.m_dQuantity, 4);
    }
    return written;
}

bool SameStoredVoucher(const StoredVoucher& a, const StoredVoucher& b) {
    if (!(AsRead(a.head) == AsRead(b.head)) || a.lines.size() != b.lines.size()) return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        if (!SameLine(a.lines[i], b.lines[i])) return false;
    return true;
}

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

LoadedCopy::State ShownVoucher::Recheck(const std::string& month, const std::string& number,
                                        CDaoDatabase* db) const {
    StoredVoucher now;
    if (!ReadStoredVoucher(month, number, now, db)) return LoadedCopy::State::Gone;
    if (VoucherMark(now) != mark) return LoadedCopy::State::Changed;
    return breakdown.Recheck(db) == LoadedCopy::State::Same ? LoadedCopy::State::Same
                                                            : LoadedCopy::State::Changed;
}

std::string ShownVoucherRefusal(LoadedCopy::State state, const std::string& what, const std::string& doing) {
    if (state == LoadedCopy::State::Same) return {};
    return what +
           (state == LoadedCopy::State::Gone ? "已被其他操作员或另一窗口删除（或改了凭证号），不能"
                                             : "已被其他操作员或另一窗口修改，不能") +
           doing + "！";
}
