/*
 * Turns what a generator run finds wrong with its chosen documents into the Chinese sentences
 * shown to the user. Two entry points read the inventory file: they build a condition with
 * placeholders and its values in the same order, and CheckAmounts runs it over the table and
 * amount columns a LineSource names. The others only format what they are handed, taking field
 * captions from the same kAmountFields table as the checks. Nothing is kept between calls, and an
 * empty string means there is nothing to say.
 */
#include "generator/chooser_refusals.h"

#include <cstdio>

#include "core/fixed_text.h"
#include "generator/pz_maker.h"
#include "platform/gbk.h"

namespace {

// A 100 KB number is named by its beginning.
constexpr int kNumberShown = 20;
// Beyond these, a list of booked documents ends with their count.
constexpr std::size_t kBookedShown = 10;

struct AmountField {
    const char* column;
    const char* name;
    // One bit of AmountFields: FieldNames tests it as a mask, NotANumberText compares it for
    // equality.
    unsigned bit = 0;
};

// The order is relied on: the LineSource functions below pick entries by index, and FieldNames
// lists captions in this order. "MY" and "My" differ only in case, which SQL column names ignore,
// so it is the table queried that tells them apart.
constexpr AmountField kAmountFields[] = {{"MY", "成本金额", kCostAmount},
                                         {"MYS", "销售金额", kSalesAmount},
                                         {"TAX", "税额", kTaxAmount},
                                         {"My", "结算金额", kSettlementAmount}};

// Where the lines of the chosen documents lie and which of their amounts the generator books.
struct LineSource {
    const char* table;
    // Spliced into the SQL as a column name and also shown to the user in the width refusal.
    const char* number;
    std::vector<AmountField> amounts;
};

const LineSource& GoodsLines() {
    static const LineSource lines{"P3", "GNO", {kAmountFields[0], kAmountFields[1], kAmountFields[2]}};
    return lines;
}

const LineSource& SettlementLines() {
    static const LineSource lines{"MoneySheet", "JNO", {kAmountFields[3]}};
    return lines;
}

const LineSource& CostSheetRows() {
    // Cost sheet rows lie in P3 too, but their TAX is not checked here.
    static const LineSource lines{"P3", "GNO", {kAmountFields[0], kAmountFields[1]}};
    return lines;
}

std::string Shown(const std::string& number) {
    // Measured in GBK bytes, so twenty are ten Chinese characters or twenty digits.
    return platform::gbkLength(number) > kNumberShown ? platform::gbkLeft(number, kNumberShown) + "…"
                                                      : number;
}

// "“000001”、“000002”", the count after the first few.
std::string DocumentsText(const std::vector<std::string>& documents) {
    std::string text;
    // With twelve documents, ten are quoted and the text ends "等12张单据", the count being of all of
    // them.
    for (std::size_t i = 0; i < documents.size() && i < kBookedShown; ++i)
        text += (i ? "、“" : "“") + Shown(documents[i]) + "”";
    if (documents.size() > kBookedShown) text += "等" + std::to_string(documents.size()) + "张单据";
    return text;
}

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string FieldText(const AmountField& field) {
    return std::string(field.name) + "（" + field.column + "）";
}

// "成本金额（MY）、税额（TAX）" for the bits.
std::string FieldNames(unsigned fields) {
    std::string names;
    for (const AmountField& field : kAmountFields)
        if (fields & field.bit) names += (names.empty() ? "" : "、") + FieldText(field);
    return names;
}

std::string AmountRefusal(const std::string& whose, const AmountField& field) {
    return whose + "的" + FieldText(field) + "超出凭证金额的范围（整数最多14位），不能生成凭证！";
}

std::string NotANumberRefusal(const std::string& number, const AmountField& field) {
    return "单据：“" + Shown(number) + "”的" + FieldText(field) + "不是数值，不能生成凭证！";
}

// The documents' totals of each amount, one grouped statement: the first document whose amount is
// stored as text or bytes (the engine would read it as 0, booking the document without it), or the
// first document, or all together, whose total of a field is beyond what a voucher line holds. An
// empty amount (NULL) is no amount. Totals of magnitudes bound the lines of one field; the run checks
// the lines it makes of several. Total() neither overflows on integers nor stops on text.
std::string CheckAmounts(CDaoDatabase* source, const LineSource& lines, const std::string& where,
                         const std::vector<std::string>& values) {
    // Column 0 is the document number; each amount then adds two columns, its total of magnitudes
    // and its count of values stored as text or bytes.
    std::string sql = std::string("Select RTrim(") + lines.number + ")";
    for (const AmountField& field : lines.amounts)
        sql += std::string(",Total(Abs(") + field.column + ")),Total(TypeOf(" + field.column +
               ") In ('text','blob'))";
    // Ordering by number makes the document named in a refusal the lowest-numbered offender, the
    // same one on each run over the same data.
    sql += std::string(" From ") + lines.table + " Where " + where + " Group By RTrim(" + lines.number +
           ") Order By 1";
    platform::Statement rows(*source, sql);
    // Parameters count from 1, so `values` must follow the order of the question marks in `where`.
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.bind(static_cast<int>(i) + 1, std::string_view(values[i]));
    std::vector<double> all(lines.amounts.size(), 0.0);
    while (rows.step()) {
        for (std::size_t f = 0; f < lines.amounts.size(); ++f) {
            // Field 0 reads columns 1 and 2, field 1 columns 3 and 4, field 2 columns 5 and 6.
            const int column = 1 + 2 * static_cast<int>(f);
            // Tested before the limit, since text read as 0 would pass it unnoticed.
            if (rows.real(column + 1) > 0) return NotANumberRefusal(rows.text(0), lines.amounts[f]);
            const double total = rows.real(column);
            // Written as a negated comparison so that a total that is not a number is refused as
            // well.
            if (!(total <= kVoucherAmountLimit))
                return AmountRefusal("单据：“" + Shown(rows.text(0)) + "”", lines.amounts[f]);
            all[f] += total;
        }
    }
    // Documents can each pass and still be too much together: two of 60000000000000 make
    // 120000000000000, beyond the limit.
    for (std::size_t f = 0; f < lines.amounts.size(); ++f)
        if (!(all[f] <= kVoucherAmountLimit)) return AmountRefusal("所选单据合计", lines.amounts[f]);
    return {};
}

}  // namespace

std::string OversizedLineText(const std::vector<std::string>& documents, unsigned fields,
                              const std::string& account, int direction) {
    // Any direction that is not negative, 0 included, reads as debit.
    return "单据：" + DocumentsText(documents) + "的" + FieldNames(fields) + "记入科目“" + account + "”" +
           (direction < 0 ? "贷方" : "借方") + "的金额超出凭证金额的范围（整数最多14位），不能生成凭证！";
}

std::string LeftOutText(const std::vector<LeftOutLines>& groups,
                        const std::vector<std::string>& emptyDocuments, bool made) {
    // Comes before `made` is looked at, so the closing "no valid lines" sentence never stands
    // alone: a run without lines and with nothing left out gets "".
    if (groups.empty() && emptyDocuments.empty()) return {};
    std::string text;
    if (!groups.empty()) text = "下列单据行不在任何数据关联之内，未记入凭证：";
    for (std::size_t i = 0; i < groups.size() && i < kBookedShown; ++i) {
        const LeftOutLines& group = groups[i];
        text += "\n单据：" + DocumentsText(group.documents) + "的" + FieldNames(group.fields) + " " +
                FixedText(group.amount, 2) + "（类别“" + group.category + "”";
        for (const std::string& code : group.codes)
            text += "，" + code;
        text += "）";
    }
    // The cap for documents serves for groups too; the count given is of all groups, not of those
    // cut off.
    if (groups.size() > kBookedShown) text += "\n……共" + std::to_string(groups.size()) + "处。";
    // Documents without amounts cannot unbalance the voucher, so this warning needs left-out
    // lines.
    if (!groups.empty() && made)
        text += "\n凭证可能不平衡，请在“设置凭证生成器的数据关联”中补充关联（完备性检测可查出缺少的关联）。";
    if (!emptyDocuments.empty())
        text += (text.empty() ? "" : "\n") + std::string("单据：") + DocumentsText(emptyDocuments) +
                (made ? "的金额均为空或为零，没有记入凭证（凭证存盘后仍标记为已生成凭证）。"
                      : "的金额均为空或为零，没有记入凭证。");
    return made ? text : text + "\n没有有效的凭证分录行！";
}

std::string NotANumberText(const std::string& document, unsigned field) {
    // Matches a single bit only; a combination such as 3 finds no field and gives "".
    for (const AmountField& f : kAmountFields)
        if (f.bit == field) return NotANumberRefusal(document, f);
    return {};
}

std::string BookedDocumentsText(const std::vector<BookedDocument>& booked) {
    std::string text;
    for (std::size_t i = 0; i < booked.size() && i < kBookedShown; ++i)
        text += (i ? "\n" : "") + std::string("单据：“") + Shown(booked[i].number) +
                "”已生成凭证！,会计凭证：" + booked[i].voucher;
    if (booked.size() > kBookedShown) text += "\n……共" + std::to_string(booked.size()) + "张单据已生成凭证。";
    return text;
}

std::string BookedCostSheetText(int month, const std::string& voucher) {
    return TwoDigits(month) + "月份的此类凭证已生成！,会计凭证：" + voucher;
}

std::string UnbookableDocumentsText(CDaoDatabase* source, ChosenDocuments kind, int yw,
                                    const std::vector<std::string>& numbers) {
    // The kind decides both the table queried and the number column named in the refusal.
    const LineSource& lines = kind == ChosenDocuments::Goods ? GoodsLines() : SettlementLines();
    // The voucher's key keeps six bytes per document and finds documents by exactly those bytes.
    for (const std::string& number : numbers)
        if (const int width = platform::gbkLength(number); width != kDocumentNumberWidth)
            return "单据：“" + Shown(number) + "”的流水号（" + lines.number + "）" +
                   (width > kDocumentNumberWidth ? "超过" : "不足") + std::to_string(kDocumentNumberWidth) +
                   "个字节，不能生成凭证！";
    // The condition below needs at least one number in its list.
    if (numbers.empty()) return {};
    std::vector<std::string> values{std::to_string(yw)};
    // For two goods documents this becomes "YW=? And RTrim(GNO) In (?,?)", with the business kind
    // first in `values` and the numbers after it.
    std::string where = std::string("YW=? And RTrim(") + lines.number + ") In (";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        where += i ? ",?" : "?";
        values.push_back(numbers[i]);
    }
    return CheckAmounts(source, lines, where + ")", values);
}

std::string UnbookableCostSheetText(CDaoDatabase* source, int yw, int month) {
    // The month is compared as two-digit text, March as "03". Rows are still grouped by document
    // number, so a refusal names the document within the sheet, or the total of all of them.
    return CheckAmounts(source, CostSheetRows(), "PTT=? And YW=?", {TwoDigits(month), std::to_string(yw)});
}
