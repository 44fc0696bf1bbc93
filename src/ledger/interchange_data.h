#pragma once
// Reading the ledger's standard-interface data files: the field positions a "[...]" section of the
// description gives ("字段数=" and "字段=name,index,..."), and the GB18030 data file split into lines.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

struct FieldColumns {
    int count = 0;
    std::map<std::string, int, std::less<>> index;
    // The position of the named field, -1 when the section does not give it.
    int of(std::string_view name) const;
};

// Nothing when the section gives no field count; positions outside the count are left out.
std::optional<FieldColumns> ReadFieldColumns(std::string_view section);

// The file's text, read as GB18030; nothing when it is not a readable file.
std::optional<std::string> ReadGbTextFile(const std::string& path);

// Throws std::runtime_error naming the file and the line when the text holds a NUL character: such
// a value cannot be stored, and the user has to mend the file.
void RefuseNul(std::string_view text, std::string_view path);

// Lines end at CR or LF; empty lines are left out.
std::vector<std::string> LinesOf(std::string_view text);

std::vector<std::string> SplitAt(std::string_view text, char separator);

// The leading decimal number of the text, 0 when there is none.
long long LeadingNumber(std::string_view text);

}  // namespace ledger
