#include "ledger/currency_text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/text_basics.h"
#include "ledger/currency_store.h"
#include "platform/gbk.h"
#include "shell/interchange_file.h"

namespace {

constexpr int kNameBytes = 10;
constexpr int kCodeBytes = 4;
constexpr int kLargestCode = 9999;

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

long numberOf(std::string_view text) {
    return std::strtol(std::string(text).c_str(), nullptr, 10);
}

// Where the currency file keeps each field; -1 for a field it does not have.
struct CurrencyColumns {
    int code = -1, name = -1, home = -1;
    int count = 0;
};

std::optional<CurrencyColumns> readColumns(std::string_view section) {
    CurrencyColumns columns;
    columns.count = static_cast<int>(numberOf(platform::gbkLeft(IniReadValue(section, "字段数", 0), 3)));
    if (columns.count < 1) return std::nullopt;
    const std::pair<const char*, int CurrencyColumns::*> known[] = {
        {"货币代码", &CurrencyColumns::code},
        {"货币名称", &CurrencyColumns::name},
        {"是否本位币", &CurrencyColumns::home},
    };
    for (int i = 0; i < columns.count; ++i) {
        const std::vector<std::string> parts = splitAt(IniReadValue(section, "字段", i), ',');
        if (parts.size() < 2) continue;
        const int index = static_cast<int>(numberOf(platform::gbkLeft(parts[1], 3)));
        if (index < 0 || index >= columns.count) continue;
        for (const auto& [name, member] : known)
            if (parts[0] == name) columns.*member = index;
    }
    if (columns.code < 0) return std::nullopt;
    return columns;
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return platform::fromGb18030(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Lines end at CR or LF; empty lines are left out.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) lines.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

// The stored code of a code field: "7" becomes "0007". A field that is no code from 1 to 9999 gives
// nothing: such a code could never be typed for a currency, nor be told apart from an empty one.
std::optional<std::string> codeOfField(std::string_view field) {
    const long number = numberOf(platform::gbkLeft(TrimChars(field, " \t\r\n"), kCodeBytes));
    if (number < 1 || number > kLargestCode) return std::nullopt;
    char code[8];
    std::snprintf(code, sizeof code, "%04ld", number);
    return std::string(code);
}

std::optional<CStr3Rec> currencyOfLine(const std::string& line, const CurrencyColumns& columns) {
    const std::vector<std::string> fields = splitAt(line, '\t');
    if (static_cast<int>(fields.size()) != columns.count) return std::nullopt;
    const auto field = [&](int index) { return fields[static_cast<std::size_t>(index)]; };
    if (columns.home >= 0 && numberOf(field(columns.home)) != 0) return std::nullopt;
    const std::optional<std::string> code = codeOfField(field(columns.code));
    if (!code) return std::nullopt;
    CStr3Rec currency{*code, {}, {}};
    if (columns.name >= 0) currency.name = platform::gbkLeft(field(columns.name), kNameBytes);
    return currency;
}

}  // namespace

void ExportCurrencies(CDaoDatabase* db) {
    std::ofstream out(kCurrencyTextFile, std::ios::binary | std::ios::trunc);
    if (!out) return;
    CurrencyList currencies;
    GetCurrencies(currencies, db);
    for (const CStr3Rec& currency : currencies)
        out << platform::toGb18030(currency.code + "\t" + currency.name + "\t0") << "\r\n";
}

void ImportCurrencies(std::string_view description, CDaoDatabase* db) {
    const std::string section = IniReadSection(description, "货币");
    const std::optional<std::string> text = readFile(IniReadValue(section, "文件名", 0));
    if (!text) return;
    const std::optional<CurrencyColumns> columns = readColumns(section);
    if (!columns) return;

    platform::Transaction work(*db);
    for (const std::string& line : linesOf(*text))
        if (const std::optional<CStr3Rec> currency = currencyOfLine(line, *columns))
            InsertCurrency(*currency, db);  // a code that exists stays as it is
    work.commit();
}
