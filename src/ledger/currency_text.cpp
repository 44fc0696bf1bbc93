#include "ledger/currency_text.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/text_basics.h"
#include "ledger/currency_store.h"
#include "ledger/interchange_data.h"
#include "platform/gbk.h"
#include "platform/whole_file.h"
#include "shell/interchange_file.h"

namespace {

using ledger::LeadingNumber;

constexpr int kNameBytes = 10;
constexpr int kCodeBytes = 4;
constexpr int kLargestCode = 9999;

// Where the currency file keeps each field; -1 for a field it does not have.
struct CurrencyColumns {
    int code = -1, name = -1, home = -1;
};

std::optional<CurrencyColumns> readColumns(std::string_view section) {
    const std::optional<ledger::FieldColumns> fields = ledger::ReadFieldColumns(section);
    if (!fields) return std::nullopt;
    CurrencyColumns columns;
    columns.code = fields->of("货币代码");
    columns.name = fields->of("货币名称");
    columns.home = fields->of("是否本位币");
    if (columns.code < 0) return std::nullopt;
    return columns;
}

// The stored code of a code field: "7" becomes "0007". A field that is no code from 1 to 9999 gives
// nothing: such a code could never be typed for a currency, nor be told apart from an empty one.
std::optional<std::string> codeOfField(std::string_view field) {
    const long number = LeadingNumber(platform::gbkLeft(TrimChars(field, " \t\r\n"), kCodeBytes));
    if (number < 1 || number > kLargestCode) return std::nullopt;
    char code[8];
    std::snprintf(code, sizeof code, "%04ld", number);
    return std::string(code);
}

}  // namespace

void ExportCurrencies(CDaoDatabase* db) {
    platform::CheckedTextFile out(kCurrencyTextFile);
    CurrencyList currencies;
    GetCurrencies(currencies, db);
    for (const CStr3Rec& currency : currencies)
        out.writeLine(currency.code + "\t" + InterchangeText(currency.name) + "\t0");
    out.commit();
}

std::vector<CStr3Rec> ReadCheckedCurrencies(std::string_view description) {
    // A company keeping its books in the home currency alone may give neither section nor file.
    if (!ledger::HasDescribedFile(description, "货币", kCurrencyTextFile)) return {};
    const ledger::CheckedFile file = ledger::ReadCheckedFile(description, "货币", {"货币代码"});
    const CurrencyColumns columns = *readColumns(IniReadSection(description, "货币"));
    std::vector<CStr3Rec> currencies;
    std::set<std::string> codes;
    for (const ledger::CheckedLine& line : file.lines) {
        const auto field = [&](int index) { return line.fields[static_cast<std::size_t>(index)]; };
        // The home currency is not kept among the foreign ones.
        if (columns.home >= 0 && LeadingNumber(field(columns.home)) != 0) continue;
        const std::string text = TrimChars(field(columns.code), " \t\r\n");
        const std::optional<std::string> code = codeOfField(text);
        if (!code || text.size() > kCodeBytes || text.find_first_not_of("0123456789") != std::string::npos)
            ledger::RefuseLine(file.name, line.number, "货币代码“" + text + "”不是1至9999的代码");
        if (!codes.insert(*code).second)
            ledger::RefuseLine(file.name, line.number, "货币代码“" + text + "”重复");
        currencies.push_back(
            {*code, columns.name >= 0 ? platform::gbkLeft(field(columns.name), kNameBytes) : "", {}});
    }
    return currencies;
}
