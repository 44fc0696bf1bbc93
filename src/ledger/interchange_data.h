#pragma once
// Reading the ledger's standard-interface data files: the field positions a "[...]" section of the
// description gives ("字段数=" and "字段=name,index,..."), and the GB18030 data file split into lines.
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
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

// ---- The import's reading: every file whole and checked before anything is stored.

// Why an import stops, in the words the user reads (the file and the line where there is one).
class InterchangeRefusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws the refusal "数据文件“<file>”第<line>行<what>，不能导入！".
[[noreturn]] void RefuseLine(std::string_view file, int line, std::string_view what);

// One line of a checked data file: its number in the file and its fields.
struct CheckedLine {
    int number = 0;
    std::vector<std::string> fields;
};

// A data file read whole: the section's field positions and every line that is not blank, each with
// exactly the declared number of fields.
struct CheckedFile {
    std::string name;
    FieldColumns columns;
    std::vector<CheckedLine> lines;
    // The field of the line by name; empty when the section does not give the field.
    const std::string& field(const CheckedLine& line, std::string_view name) const;
};

// Whether the description has the section with its data file's name: a folder without it (or with a
// bare heading, which the format's readers pass over) and without a file of the usual name carries no
// such data (a home-currency company has no currencies, another program may write vouchers or openings
// alone). Throws InterchangeRefusal when the section or its file name is missing while a file of that
// name is there: the description may have lost its end.
bool HasDescribedFile(std::string_view description, std::string_view section, const std::string& usualName);

// The section of the description and its data file, read whole. Throws InterchangeRefusal when the
// section is missing, has field lines that give no field of their own in a place of its own, more
// such lines than it declares, or lacks a required field, or when
// the file is missing, is no GB18030 text (a UTF-8 file, bytes no encoding holds, a NUL), ends inside
// a line that lacks fields, or has a line with another number of fields. A section may declare more
// fields than it describes.
CheckedFile ReadCheckedFile(std::string_view description, std::string_view section,
                            std::initializer_list<const char*> required);

// The data file with the given field positions, read and checked as ReadCheckedFile reads one.
CheckedFile ReadCheckedDataFile(const std::string& name, FieldColumns columns);

// A section's data file name and field positions, checked as ReadCheckedFile checks them.
struct CheckedSection {
    std::string name;
    FieldColumns columns;
};
CheckedSection ReadCheckedSection(std::string_view description, std::string_view section,
                                  std::initializer_list<const char*> required);

// The data file checked as ReadCheckedDataFile checks it, in one pass that holds a line at a time:
// `visit` gets every line that is not blank, in order, until a refusal is thrown (a line after a bad
// one is never visited; a UTF-8 file is refused before the first). The line may be moved from.
void ForEachCheckedLine(const std::string& name, const FieldColumns& columns,
                        const std::function<void(CheckedLine&)>& visit);

// Whether the bytes are UTF-8 holding characters beyond ASCII: GB18030 text of any length is not.
bool LooksLikeUtf8(std::string_view bytes);

}  // namespace ledger
