/*
 * Turns paper sizes and print fields into text and back, and stores fields as rows of SysCsTab,
 * keyed by item and field number. ParsePaperText reads what PaperText writes, and
 * PrintFieldRowTexts supplies both the list rows and the texts DeletePrintField compares. Both
 * writing functions read the stored row again inside a transaction and throw StoreRefusal before
 * changing anything when it no longer matches what the operator saw.
 */
#include "admin/special_print.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/loaded_copy.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"

namespace {

// The decimal number at the start of the text; false when there is none.
bool LeadingNumber(std::string_view text, int& value, std::size_t& end) {
    end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    const std::size_t digits = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    // A sign alone is no number. On false, value keeps what the caller had in it.
    if (end == digits) return false;
    value = std::atoi(std::string(text.substr(0, end)).c_str());
    return true;
}

}  // namespace

PaperInput ParsePaperText(std::string_view text) {
    PaperInput input;
    const std::size_t start = text.find_first_not_of(" \t");
    text = start == std::string_view::npos ? std::string_view{} : text.substr(start);
    std::size_t end = 0;
    if (!LeadingNumber(text, input.width, end)) {
        input.error = "未录入有效的纸张宽度！";
        return input;
    }
    std::size_t digit = end;
    // Whatever stands between the sides is skipped up to a digit: in "2100 x 2970 A4纸" the width
    // ends at 4, the length starts at 7, and the paper name is ignored.
    while (digit < text.size() && !std::isdigit(static_cast<unsigned char>(text[digit])))
        ++digit;
    std::size_t lengthEnd = 0;
    // With no second number digit equals text.size(), which substr accepts; the length becomes 0
    // and the size check below refuses it.
    if (!LeadingNumber(text.substr(digit), input.length, lengthEnd)) input.length = 0;
    if (input.width < 500 || input.length < 500) input.error = "纸张太小！";
    return input;
}

std::string PaperText(int width, int length) {
    char text[48];
    std::snprintf(text, sizeof text, "%d x %d", width, length);
    const std::string shown = text;
    const bool listed =
        std::ranges::any_of(kPaperEntries, [&](std::string_view entry) { return entry.starts_with(shown); });
    return listed ? shown : shown + " 自定义";
}

// The order must match the columns set in CSpecialPrintDlg::OnInitDialog. Callers read the number
// back from text 0, and DeletePrintField takes the name from text 1.
std::vector<std::string> PrintFieldRowTexts(const CPrintField& field) {
    return {std::to_string(field.number),
            field.name,
            "(" + std::to_string(field.x) + "," + std::to_string(field.y) + ")",
            std::to_string(field.fontHeight),
            std::to_string(field.weight),
            field.italic ? "是" : "否",
            field.underline ? "有" : "无",
            field.face,
            std::to_string(field.wrapWidth)};
}

int NextUserFieldNumber(CDaoDatabase* db, int item) {
    // The iif yields 0 for an item without fields, where Max alone would be Null.
    const long highest =
        GetSqlLong(db, "Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=" + std::to_string(item));
    return std::max(static_cast<int>(highest) + 1, CPrintField::kFirstUserField);
}

bool PrintFieldExists(CDaoDatabase* db, int item, int number) {
    return GetSqlLong(db, "Select Count(*) From SysCsTab Where Cs=" + std::to_string(item) +
                              " And CsN=" + std::to_string(number)) > 0;
}

void SavePrintField(CDaoDatabase* db, int item, const CPrintField& field, int oldNumber,
                    const CPrintField* loaded) {
    platform::Transaction unit(*db);
    // Another operator may have added, changed or deleted a field since the dialog read it.
    if (field.number != oldNumber && PrintFieldExists(db, item, field.number))
        throw StoreRefusal("字域序号重复！");
    if (oldNumber > 0 && loaded) {
        CPrintField now;
        const std::string what = "字域“" + loaded->name + "”";
        if (now.Read(item, oldNumber, db) < 1)
            throw StoreRefusal(StaleCopyText(LoadedCopy::State::Gone, what));
        if (now.name != loaded->name || now.ValueText() != loaded->ValueText())
            throw StoreRefusal(StaleCopyText(LoadedCopy::State::Changed, what));
    }
    // The old row goes first because the number may have changed: saving 1001 as 1005 would
    // otherwise leave both. The commit covers the delete and the save together.
    if (oldNumber > 0) CSysCsRow().Delete(item, oldNumber, db);
    field.Save(item, db);
    unit.commit();
}

void DeletePrintField(CDaoDatabase* db, int item, int number, const std::vector<std::string>& shownTexts) {
    platform::Transaction unit(*db);
    CPrintField now;
    const std::string what = "字域“" + (shownTexts.size() > 1 ? shownTexts[1] : std::to_string(number)) + "”";
    if (now.Read(item, number, db) < 1) throw StoreRefusal(StaleDeleteText(LoadedCopy::State::Gone, what));
    // Every column is compared, so shownTexts must hold the complete row in the order of
    // PrintFieldRowTexts.
    if (PrintFieldRowTexts(now) != shownTexts)
        throw StoreRefusal(StaleDeleteText(LoadedCopy::State::Changed, what));
    CSysCsRow().Delete(item, number, db);
    unit.commit();
}
