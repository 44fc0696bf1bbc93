/*
 * Converts print fields to and from their settings rows and breaks their text into printed lines.
 * FromRow starts from the defaults and overwrites them with the numbers it can read, so a short or
 * damaged value still gives a usable field. ValueText writes the same order back, with underline
 * and wrap width packed into one number.
 */
#include "ui/print_field.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/print_helpers.h"
#include "platform/gbk.h"
#include "ui/print_scan.h"

namespace {

bool isBlank(char c) {
    return c == ' ';
}

// Takes the number up to the first blank of `rest` (or up to its end, as the reader trims trailing
// blanks) into `value`, kept when the part is not a number, then drops it and the blanks after it.
// False when nothing is left.
bool takeNumber(std::string& rest, int& value) {
    if (rest.empty()) return false;
    const std::size_t end = std::min(rest.find(' '), rest.size());
    // From "120 350 10" this takes 120 and leaves "350 10" for the next call.
    if (const auto number = ScanInt(std::string_view(rest).substr(0, end))) value = *number;
    std::size_t next = end;
    while (next < rest.size() && isBlank(rest[next]))
        ++next;
    rest.erase(0, next);
    return true;
}

}  // namespace

void CPrintField::Reset() {
    KwLogFont font;
    GetDefaultLogFont(font);
    number = 0;
    name.clear();
    text.clear();
    x = 0;
    y = 0;
    fontHeight = font.lfHeight;
    weight = font.lfWeight;
    italic = font.lfItalic;
    underline = font.lfUnderline;
    wrapWidth = 0;
    face = font.lfFaceName;
}

void CPrintField::FromRow(const CSysCsRow& row) {
    Reset();
    number = row.CsN;
    name = row.CsNa;
    // Preloaded with the defaults, so a row without this number keeps them. A stored 201 unpacks
    // below to wrap width 20 and underline 1.
    int packed = underline + 10 * wrapWidth;
    std::array<int*, 6> numbers{&x, &y, &fontHeight, &weight, &italic, &packed};
    std::string rest = row.CsVal;
    bool allTaken = true;
    for (int* value : numbers)
        if (!takeNumber(rest, *value)) {
            allTaken = false;
            break;
        }
    // The remainder is taken whole, so a face name may contain blanks. A row with fewer than six
    // numbers keeps the default face.
    if (allTaken && !rest.empty()) face = rest;
    wrapWidth = packed / 10;
    underline = packed % 10;
}

std::string CPrintField::ValueText() const {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d %d %d %d %d %d ", x, y, fontHeight, weight, italic,
                  underline + 10 * wrapWidth);
    return numbers + face;
}

void CPrintField::ToRow(CSysCsRow& row) const {
    row.CsN = number;
    row.CsNa = name;
    row.CsVal = ValueText();
}

int CPrintField::Read(int group, int number, CDaoDatabase* db) {
    CSysCsRow row;
    const int count = CSysCsRow(db).Read(group, number, row);
    // Without a row the field keeps its present values; it is not reset.
    if (count > 0) FromRow(row);
    return count;
}

int CPrintField::ReadAll(int group, std::vector<CPrintField>& fields, CDaoDatabase* db) {
    std::vector<CSysCsRow> rows;
    CSysCsRow(db).ReadList(group, rows);
    for (const CSysCsRow& row : rows) {
        // Row 0 of a group is where CKwPrinter stores the paper size, so it is no field.
        if (row.CsN < 1) continue;
        CPrintField field;
        field.FromRow(row);
        fields.push_back(field);
    }
    return static_cast<int>(fields.size());
}

void CPrintField::Save(int group, CDaoDatabase* db) const {
    CSysCsRow row;
    ToRow(row);
    row.Cs = group;
    CSysCsRow(db).Insert(row, db, platform::dbFailOnError);
}

const std::string& CPrintField::PrintedText() const {
    return number >= kFirstUserField ? name : text;
}

// Width counts GBK bytes while the text is UTF-8, so each piece is erased by its own UTF-8 size.
// Width 4 splits "中文打印", 8 GBK bytes, into "中文" and "打印".
int CPrintField::SplitLines(std::vector<std::string>& lines) const {
    lines.clear();
    std::string rest = PrintedText();
    int width = wrapWidth;
    if (width <= 0) width = platform::gbkLength(rest);
    // A double-byte character needs two bytes, so narrower widths are raised to 2.
    if (width <= 1) width = 2;
    while (platform::gbkLength(rest) > width) {
        std::string line = platform::gbkLeft(rest, width);
        if (line.empty()) {  // a character wider than the line still takes a line of its own
            char32_t codePoint = 0;
            line = rest.substr(0, platform::decodeUtf8(rest, 0, codePoint));
        }
        rest.erase(0, line.size());
        lines.push_back(std::move(line));
    }
    lines.push_back(std::move(rest));
    return static_cast<int>(lines.size());
}
