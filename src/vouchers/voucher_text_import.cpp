#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "core/dates.h"
#include "core/fixed_text.h"
#include "core/import_notes.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "ledger/account_subject_text.h"
#include "ledger/interchange_data.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"
#include "vouchers/voucher_store.h"
#include "vouchers/voucher_text.h"

namespace {

using ledger::CheckedFile;
using ledger::CheckedLine;
using ledger::RefuseLine;
using platform::sqlQuote;

constexpr const char* kTrimmed = " \n\t\r\n";
constexpr int kLargestImportNumber = 9999;
constexpr int kIntegerDigits = 14;  // what voucher entry accepts
constexpr int kAmountDecimals = 2;
constexpr int kOtherDecimals = 6;
constexpr int kMonths = 12;
constexpr const char* kMonthClosedRefusal = "本月已作月结，不能再作凭证！";

std::string twoDigits(long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the fields of one checked line by name, refusing what the year file could not take.
struct LineReader {
    const CheckedFile& file;
    const CheckedLine& line;

    std::string raw(std::string_view name) const { return file.field(line, name); }
    std::string trimmed(std::string_view name) const { return TrimChars(raw(name), kTrimmed); }
    [[noreturn]] void refuse(const std::string& what) const { RefuseLine(file.name, line.number, what); }

    double number(std::string_view name, int decimals) const {
        const std::string text = trimmed(name);
        if (!IsNumberText(text, kIntegerDigits, decimals))
            refuse(std::string(name) + "“" + text + "”不是" + std::to_string(kIntegerDigits) + "位整数、" +
                   std::to_string(decimals) + "位小数以内的数");
        return TextToDouble(text);
    }
    long integer(std::string_view name) const {
        const std::string text = trimmed(name);
        if (text.empty()) return 0;
        if (!allDigits(text) || text.size() > 9) refuse(std::string(name) + "“" + text + "”不是整数");
        return TextToLong(text);
    }
    // The month as the format's readers take it: the field's first two characters read as a number; 0
    // for a field that so reads as no month 1 to 12 (empty, "合计", "13": the readers pass such lines
    // over).
    long readersMonth(std::string_view name) const {
        const long m = TextToLong(std::string_view(trimmed(name)).substr(0, 2));
        return m >= 1 && m <= kMonths ? m : 0;
    }
    // The month of a line the readers take. A field they take for a month that holds more than its
    // digits ("01月") is refused: which month it meant is a guess.
    long month(std::string_view name) const {
        const std::string text = trimmed(name);
        if (!allDigits(text)) refuse(std::string(name) + "“" + text + "”不是1至12月");
        return readersMonth(name);
    }
    // A line without an account is one the readers pass over: another program's total or subtotal.
    bool withoutAccount() const { return trimmed("科目代码").empty(); }
    // The stored code of the account field, which the chart must hold.
    std::string account(const InterchangeChart& chart) const {
        const std::string digits = trimmed("科目代码");
        if (const std::string beyond = CodeBeyondStructure(digits, chart.widths); !beyond.empty())
            refuse(beyond);
        const std::string code = allDigits(digits) ? FormatSubjectCode(digits, chart.widths) : "";
        if (code.empty() || !chart.accounts.contains(code)) refuse("科目代码“" + digits + "”不在会计科目中");
        return code;
    }
};

// The stored four-digit code of a currency field, "" when the field is empty.
std::string currencyCode(const LineReader& in, const InterchangeChart& chart) {
    const std::string text = in.trimmed("货币代码");
    if (text.empty()) return {};
    char code[16] = "";
    if (allDigits(text) && text.size() <= 4) std::snprintf(code, sizeof code, "%04ld", TextToLong(text));
    if (!chart.currencies.contains(code)) in.refuse("货币代码“" + text + "”不在货币中");
    return code;
}

long long cents(double amount) {
    return std::llround(amount * 100);
}

[[noreturn]] void refuse(const std::string& message) {
    throw ledger::InterchangeRefusal(message);
}

// A field another program's file may leave out reads as 0.
double valueOr0(const LineReader& in, const char* name) {
    return in.file.columns.of(name) < 0 ? 0 : in.number(name, kOtherDecimals);
}

// The columns of a kind of value: home amounts, quantities, foreign amounts.
struct BalanceColumns {
    const char *incurredDebit, *incurredCredit, *openingDebit, *openingCredit, *closingDebit, *closingCredit;
};
constexpr BalanceColumns kHomeColumns{"本位币本期借方发生额", "本位币本期贷方发生额", "本位币期初借方余额",
                                      "本位币期初贷方余额",   "本位币期末借方余额",   "本位币期末贷方余额"};
constexpr BalanceColumns kQuantityColumns{"本期借方数量", "本期贷方数量", "期初借方数量",
                                          "期初贷方数量", "期末借方数量", "期末贷方数量"};
constexpr BalanceColumns kForeignColumns{"原币本期借方发生额", "原币本期贷方发生额", "原币期初借方余额",
                                         "原币期初贷方余额",   "原币期末借方余额",   "原币期末贷方余额"};

// The line's values for the agreement check: home amounts, and the quantities or foreign amounts of an
// account kept with them.
ImportedBalance readBalance(const LineReader& in, const std::string& code, long month,
                            const std::string& kind) {
    const auto amount = [&](const char* name) { return cents(valueOr0(in, name)); };
    ImportedBalance b;
    b.account = code;
    b.month = static_cast<int>(month);
    b.line = in.line.number;
    b.incurredDebit = amount(kHomeColumns.incurredDebit);
    b.incurredCredit = amount(kHomeColumns.incurredCredit);
    b.opening = amount(kHomeColumns.openingDebit) - amount(kHomeColumns.openingCredit);
    b.closing = amount(kHomeColumns.closingDebit) - amount(kHomeColumns.closingCredit);
    if (kind != "1" && kind != "2") return b;
    const BalanceColumns& nu = kind == "1" ? kQuantityColumns : kForeignColumns;
    const auto value = [&](const char* name) { return valueOr0(in, name); };
    b.nuIncurredDebit = value(nu.incurredDebit);
    b.nuIncurredCredit = value(nu.incurredCredit);
    b.nuOpening = value(nu.openingDebit) - value(nu.openingCredit);
    b.nuClosing = value(nu.closingDebit) - value(nu.closingCredit);
    return b;
}

// The quantity of an account kept with quantities, the foreign amount of one kept in a foreign
// currency; of another account the quantity, or the foreign amount when there is none.
template <typename Quantity, typename Foreign>
double valueOfKind(const std::string& kind, Quantity quantity, Foreign foreign) {
    if (kind == "2") return foreign();
    const double q = quantity();
    return kind == "1" || std::fabs(q) >= 1e-7 ? q : foreign();
}

// A line in a foreign currency on an account the chart keeps without one (its currency emptied in the
// subject file) would lose its foreign amounts unseen.
void refuseForeignOnHomeAccount(const LineReader& in, const std::string& code, const std::string& kind,
                                bool hasForeignAmount) {
    const std::string currency = in.trimmed("货币代码");
    if (kind == "2" || currency.empty() || !hasForeignAmount) return;
    in.refuse("科目“" + code + "”在会计科目中没有币别，却有货币“" + currency + "”的原币金额");
}

// The opening row a month-1 line of a leaf account gives; nothing for a zero balance. The quantity or
// foreign amount comes from the columns of the account's kind, whatever another program put in the
// others.
std::optional<ImportedOpening> readOpening(const LineReader& in, const std::string& code,
                                           const std::string& kind) {
    const auto value = [&](const char* name) { return valueOr0(in, name); };
    const double net = value("本位币期初借方余额") - value("本位币期初贷方余额");
    ImportedOpening o{code, net < -0.00001 ? -1 : 1, 0, 0};
    o.MY = o.F * net;
    o.NU = o.F * valueOfKind(
                     kind, [&] { return value("期初借方数量") - value("期初贷方数量"); },
                     [&] { return value("原币期初借方余额") - value("原币期初贷方余额"); });
    if (std::fabs(o.MY) < 0.00001 && std::fabs(o.NU) < 1e-7) return std::nullopt;
    return o;
}

bool anyForeign(const LineReader& in) {
    for (const char* name :
         {kForeignColumns.incurredDebit, kForeignColumns.incurredCredit, kForeignColumns.openingDebit,
          kForeignColumns.openingCredit, kForeignColumns.closingDebit, kForeignColumns.closingCredit})
        if (std::fabs(valueOr0(in, name)) >= 1e-7) return true;
    return false;
}

// Which values of a kind the section describes; a debit column without its credit column, or the
// reverse, is a description cut short or mistaken.
BalanceValuesDescribed describedOf(const ledger::FieldColumns& columns, const BalanceColumns& kind) {
    const auto pair = [&](const char* debit, const char* credit) {
        const bool hasDebit = columns.of(debit) >= 0, hasCredit = columns.of(credit) >= 0;
        if (hasDebit != hasCredit)
            refuse(std::string("格式文件中[余额]段的字段说明不全：有字段“") + (hasDebit ? debit : credit) +
                   "”，却没有字段“" + (hasDebit ? credit : debit) + "”，不能导入！");
        return hasDebit;
    };
    return {pair(kind.incurredDebit, kind.incurredCredit), pair(kind.openingDebit, kind.openingCredit),
            pair(kind.closingDebit, kind.closingCredit)};
}

// The lines of a data file the import passed over, as the format's readers pass them over: the totals
// and subtotals another program writes after a month, an account or the file have a period that is no
// month or no account.
struct PassedOver {
    long otherYear = 0, notMonth = 0, withoutAccount = 0;
};

// The summary's words on them; empty when none.
std::string passedOverText(const std::string& file, const PassedOver& passed) {
    std::string why;
    const auto add = [&](long lines, const char* what) {
        if (lines > 0) why += (why.empty() ? "" : "，") + std::to_string(lines) + "行" + what;
    };
    add(passed.notMonth, "的期间不是1至12月");
    add(passed.withoutAccount, "的科目代码为空");
    add(passed.otherYear, "是其他年度的");
    const long total = passed.otherYear + passed.notMonth + passed.withoutAccount;
    if (total == 0) return {};
    return "数据文件“" + file + "”中有" + std::to_string(total) + "行没有导入：" + why + "。";
}

// The month of a line the readers take; nothing for one they pass over (its period no month, its
// account empty, of another year than `year` when the file gives years), counted in `passed`.
std::optional<long> takenMonth(const LineReader& in, const char* period, const int* year,
                               PassedOver& passed) {
    if (in.readersMonth(period) == 0) {
        ++passed.notMonth;
        return std::nullopt;
    }
    if (in.withoutAccount()) {
        ++passed.withoutAccount;
        return std::nullopt;
    }
    // The year as the readers read it: a text that is no number is no year of this file.
    if (year && TextToLong(in.trimmed("会计年度")) != *year) {
        ++passed.otherYear;
        return std::nullopt;
    }
    return in.month(period);
}

// Month-1 lines of leaf accounts give the openings; later months and accounts with sub-accounts carry
// sums the year file computes itself, and every line is kept for the agreement check.
void ImportBalanceFile(std::string_view description, const InterchangeChart& chart, VoucherTextRows& rows) {
    // The openings are all the format's readers take from the file: a field list without them lost its
    // end (a description cut short) or describes no balances.
    const CheckedFile file = ledger::ReadCheckedFile(
        description, "余额", {"会计期间", "科目代码", kHomeColumns.openingDebit, kHomeColumns.openingCredit});
    rows.balanceFile = file.name;
    rows.described = {describedOf(file.columns, kHomeColumns), describedOf(file.columns, kQuantityColumns),
                      describedOf(file.columns, kForeignColumns)};
    std::set<std::string> seen;
    PassedOver passed;
    const int* year = file.columns.of("会计年度") >= 0 ? &chart.year : nullptr;
    for (const CheckedLine& line : file.lines) {
        const LineReader in{file, line};
        const std::optional<long> period = takenMonth(in, "会计期间", year, passed);
        if (!period) continue;
        const long month = *period;
        const std::string code = in.account(chart);
        if (!seen.insert(code + "/" + std::to_string(month)).second)
            in.refuse("科目“" + code + "”" + twoDigits(month) + "月份的余额重复");
        const std::string& kind = chart.accounts.at(code).kind;
        refuseForeignOnHomeAccount(in, code, kind, anyForeign(in));
        rows.balances.push_back(readBalance(in, code, month, kind));
        if (month != 1 || !chart.accounts.at(code).leaf) continue;
        if (std::optional<ImportedOpening> o = readOpening(in, code, kind))
            rows.openings.push_back(std::move(*o));
    }
    CImportNotes::Add(passedOverText(file.name, passed));
}

// The line as stored, or nothing for a line without amount and quantity.
std::optional<ImportedLine> readLine(const LineReader& in, const InterchangeChart& chart, long month) {
    ImportedLine l;
    if (in.file.columns.of("凭证日期") >= 0) {
        l.T = in.trimmed("凭证日期");
        const auto m = static_cast<std::size_t>(month - 1);
        if (!allDigits(l.T) || l.T.size() != 8 || !IsRealDate(l.T) || l.T < chart.firstDays[m] ||
            l.T > chart.lastDays[m])
            in.refuse("凭证日期“" + l.T + "”不是" + twoDigits(month) + "月份内的日期");
    }
    // The blanks another program pads its fields with are no part of the summary (this program writes
    // it without them, so its own summaries come back the same).
    std::string summary = in.raw("摘要");
    summary.erase(summary.find_last_not_of(' ') + 1);
    l.summary = platform::gbkLeft(summary, 40);
    l.account = in.account(chart);
    if (!chart.accounts.at(l.account).leaf)
        in.refuse("科目“" + l.account + "”有下级科目，凭证不能记在它上面");
    const std::string& kind = chart.accounts.at(l.account).kind;
    const bool inCurrency = !currencyCode(in, chart).empty();
    const double debit = in.number("借方金额", kAmountDecimals);
    const double credit = in.number("贷方金额", kAmountDecimals);
    if (std::fabs(debit) > 0.00001 && std::fabs(credit) > 0.00001) in.refuse("借方金额与贷方金额都有数");
    l.F = std::fabs(credit) > 0.00001 ? -1 : 1;
    l.MY = l.F < 0 ? credit : debit;
    // The file writes a credit line's quantity or foreign amount as the store keeps it: unsigned.
    const auto value = [&](const char* name) { return in.number(name, kOtherDecimals); };
    if (inCurrency) refuseForeignOnHomeAccount(in, l.account, kind, std::fabs(value("原币金额")) >= 1e-7);
    l.NU = valueOfKind(
        kind, [&] { return value("数量"); }, [&] { return value("原币金额"); });
    if (std::fabs(l.MY) < 0.00001 && std::fabs(l.NU) < 1e-7) return std::nullopt;
    return l;
}

void refuseUnbalanced(const CheckedFile& file, const std::vector<ImportedVoucher>& vouchers) {
    for (const ImportedVoucher& v : vouchers) {
        // A draft may be unbalanced: the program stores it so, and it comes back unposted.
        if (!v.posted) continue;
        long long debit = 0, credit = 0;
        for (const ImportedLine& l : v.lines)
            (l.F > 0 ? debit : credit) += cents(l.MY);
        if (debit != credit)
            RefuseLine(file.name, v.firstLine,
                       "起的凭证（" + v.TT + "月份" + v.voucherClass + v.fileNumber + "）借方合计" +
                           FixedText(static_cast<double>(debit) / 100, 2) + "与贷方合计" +
                           FixedText(static_cast<double>(credit) / 100, 2) + "不等");
    }
}

// A month with a draft can never have been closed: a description that says so does not belong to its
// voucher file.
void refuseDraftsInClosedMonths(const CheckedFile& file, const std::vector<ImportedVoucher>& vouchers,
                                int lastClosedMonth) {
    for (const ImportedVoucher& v : vouchers)
        if (!v.posted && TextToLong(v.TT) <= lastClosedMonth)
            RefuseLine(file.name, v.firstLine,
                       "起的凭证（" + v.TT + "月份" + v.voucherClass + v.fileNumber + "）未过账，格式文件中" +
                           v.TT + "月份却已结账");
}

std::vector<ImportedVoucher> ImportVoucherFile(std::string_view description, const InterchangeChart& chart,
                                               std::string& name) {
    ledger::CheckedSection section =
        ledger::ReadCheckedSection(description, "凭证", {"期间", "凭证号", "科目代码"});
    name = section.name;
    // The file's lines pass one at a time: a year of millions of lines is held once, as vouchers.
    const CheckedFile file{std::move(section.name), std::move(section.columns), {}};
    std::vector<ImportedVoucher> vouchers;
    std::map<std::tuple<long, std::string, std::string>, std::size_t> index;
    // A voucher's lines stand together in a file this program writes: once the next voucher begins, the
    // one before takes no more room than its lines need (a million lines hold no growth reserve).
    std::size_t filling = 0;
    PassedOver passed;
    ledger::ForEachCheckedLine(file.name, file.columns, [&](const CheckedLine& line) {
        const LineReader in{file, line};
        const std::optional<long> period = takenMonth(in, "期间", nullptr, passed);
        if (!period) return;
        const long month = *period;
        std::optional<ImportedLine> l = readLine(in, chart, month);
        if (!l) return;
        const std::string voucherClass = platform::gbkLeft(in.trimmed("凭证字"), 10);
        const std::string fileNumber = platform::gbkLeft(in.trimmed("凭证号"), 10);
        auto [it, added] = index.emplace(std::make_tuple(month, voucherClass, fileNumber), vouchers.size());
        if (added) {
            const long posted = in.file.columns.of("是否已过账") >= 0 ? in.integer("是否已过账") : 1;
            vouchers.push_back({twoDigits(month),
                                voucherClass,
                                fileNumber,
                                l->T,
                                in.integer("附单据数"),
                                posted != 0,
                                line.number,
                                {}});
        }
        if (it->second != filling && filling < vouchers.size()) vouchers[filling].lines.shrink_to_fit();
        filling = it->second;
        vouchers[it->second].lines.push_back(std::move(*l));
    });
    if (filling < vouchers.size()) vouchers[filling].lines.shrink_to_fit();
    vouchers.shrink_to_fit();
    refuseUnbalanced(file, vouchers);
    refuseDraftsInClosedMonths(file, vouchers, chart.lastClosedMonth);
    CImportNotes::Add(passedOverText(file.name, passed));
    return vouchers;
}

// The order of the month's imported vouchers: class, then file number, as the year file orders texts
// (GBK bytes, ASCII letters without case).
std::string sortKey(const std::string& text) {
    std::string key = platform::toGb18030(text);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void storeOpenings(const std::vector<ImportedOpening>& openings, const std::string& t0, CDaoDatabase* db) {
    platform::Statement remove(*db, "Delete From P0 Where KNO=? And (CER='' Or CER Is Null)");
    platform::Statement insert(*db,
                               "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                               "Values(?,'',0,'年初余额',?,?,?,?,'4','01','102','0','0')");
    for (const ImportedOpening& o : openings) {
        remove.bind(1, std::string_view(o.account)).step();
        remove.reset();
        insert.bind(1, std::string_view(t0)).bind(2, std::string_view(o.account));
        insert.bind(3, static_cast<std::int64_t>(o.F)).bind(4, RoundTo(o.MY, 2)).bind(5, RoundTo(o.NU, 6));
        insert.step();
        insert.reset();
    }
}

// The month's numbers in use, read once.
std::set<std::string> numbersOfMonth(const std::string& month, CDaoDatabase* db) {
    std::set<std::string> numbers;
    platform::Statement rows(*db, "Select Rtrim(CER) From CerDir Where TT=?");
    rows.bind(1, std::string_view(month));
    while (rows.step())
        numbers.insert(rows.text(0));
    return numbers;
}

class VoucherWriter {
  public:
    explicit VoucherWriter(CDaoDatabase* db)
        : head_(*db, "Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values(?,?,'102',?,?,'0',?,?,'0')"),
          line_(*db,
                "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values(?,?,?,?,?,?,?,?,?,?,'102','0','0')") {}

    void write(const ImportedVoucher& v, const std::string& number) {
        const std::string_view mk = v.posted ? "4" : "0";
        // An unposted voucher arrives without a reviewer, so the lists take it for unreviewed.
        head_.bind(1, std::string_view(v.T)).bind(2, std::string_view(number));
        head_.bind(3, std::string_view(v.posted ? "103" : "")).bind(4, static_cast<std::int64_t>(v.PN));
        head_.bind(5, mk).bind(6, std::string_view(v.TT)).step();
        head_.reset();
        std::int64_t rn = 1;
        for (const ImportedLine& l : v.lines) {
            line_.bind(1, std::string_view(l.T)).bind(2, std::string_view(number)).bind(3, rn++);
            line_.bind(4, std::string_view(l.summary)).bind(5, std::string_view(l.account));
            line_.bind(6, static_cast<std::int64_t>(l.F)).bind(7, RoundTo(l.MY, 2)).bind(8, RoundTo(l.NU, 6));
            line_.bind(9, mk).bind(10, std::string_view(v.TT)).step();
            line_.reset();
        }
    }

  private:
    platform::Statement head_, line_;
};

// The numbers of one month's vouchers, after the month's existing ones; a number some earlier voucher
// already has is passed by.
std::vector<std::string> numbersFor(const std::vector<const ImportedVoucher*>& month, CDaoDatabase* db) {
    const std::set<std::string> taken = numbersOfMonth(month.front()->TT, db);
    long next = static_cast<long>(taken.size());
    std::vector<std::string> numbers(month.size());
    for (std::string& number : numbers) {
        while (number.empty()) {
            if (++next > kLargestImportNumber)
                refuse("凭证导入失败：" + month.front()->TT + "月份的凭证号超过" +
                       std::to_string(kLargestImportNumber) + "！");
            char text[24];
            std::snprintf(text, sizeof text, "%04ld", next);
            if (!taken.contains(text)) number = text;
        }
    }
    return numbers;
}

void storeVouchers(std::vector<const ImportedVoucher*> vouchers, CDaoDatabase* db) {
    std::ranges::stable_sort(vouchers, [](const ImportedVoucher* a, const ImportedVoucher* b) {
        return std::make_tuple(a->TT, sortKey(a->voucherClass), sortKey(a->fileNumber)) <
               std::make_tuple(b->TT, sortKey(b->voucherClass), sortKey(b->fileNumber));
    });
    VoucherWriter writer(db);
    for (auto first = vouchers.begin(); first != vouchers.end();) {
        const auto end = std::find_if(first, vouchers.end(),
                                      [&](const ImportedVoucher* v) { return v->TT != (*first)->TT; });
        const std::vector<const ImportedVoucher*> month(first, end);
        // Read inside the import's unit of work, so a month closed meanwhile is seen too.
        if (IsMonthClosed(month.front()->TT, db))
            refuse("凭证导入失败：" + month.front()->TT + "月份的凭证" + month.front()->voucherClass +
                   month.front()->fileNumber + "：" + kMonthClosedRefusal);
        const std::vector<std::string> numbers = numbersFor(month, db);
        for (std::size_t i = 0; i < month.size(); ++i)
            writer.write(*month[i], numbers[i]);
        first = end;
    }
}

}  // namespace

VoucherTextRows ReadVoucherTextFiles(std::string_view description, const InterchangeChart& chart) {
    VoucherTextRows rows;
    if (ledger::HasDescribedFile(description, "余额", kBalanceTextFile))
        ImportBalanceFile(description, chart, rows);
    if (ledger::HasDescribedFile(description, "凭证", kVoucherTextFile))
        rows.vouchers = ImportVoucherFile(description, chart, rows.voucherFile);
    return rows;
}

void StoreVoucherTextRows(const VoucherTextRows& rows, CDaoDatabase* db) {
    platform::Transaction work(*db);
    storeOpenings(rows.openings, CKwMonthArray().GetMonthDate(db, 1, false), db);
    std::vector<const ImportedVoucher*> vouchers;
    for (const ImportedVoucher& v : rows.vouchers)
        vouchers.push_back(&v);
    storeVouchers(std::move(vouchers), db);
    if (std::ranges::any_of(rows.vouchers, &ImportedVoucher::posted) &&
        GetSqlLong(db, "Select Count(*) From OPR Where OPNO='103'") < 1)
        db->execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','复核员','')", platform::dbFailOnError);
    work.commit();
}
