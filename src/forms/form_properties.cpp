/*
 * Checks, converts and stores what the user changes in a form's definition, without any window.
 * Saving does not update rows in place: inside one transaction on the year database the old
 * definition rows are deleted and the edited definition is stored anew, after the print settings
 * have followed a changed number. A column passes from the dialog's fields through a parsed column
 * spec back into its packed form. The remaining functions check or pack single values for the
 * dialogs.
 */
#include "forms/form_properties.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "core/text_basics.h"
#include "forms/form_storage.h"
#include "platform/database.h"
#include "platform/unit_of_work.h"

namespace {

using platform::dbFailOnError;

std::string Num(int value) {
    return std::to_string(value);
}

// The pattern must take exactly four ints; a longer result is cut to 255 bytes.
std::string Format4(const char* pattern, int a, int b, int c, int d) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d);
    return buffer;
}

// A column counts as displayed when nType has a hundreds part: 110 counts, 10 does not.
int DisplayedColumns(const CFormDef& def) {
    return static_cast<int>(std::count_if(def.columns.begin(), def.columns.end(),
                                          [](const CFormColumn& c) { return c.nType / 100 != 0; }));
}

// Moves the print settings of a form to its new number, in the caller's unit of work.
void MovePrintSettings(CDaoDatabase& db, int flag, int from, int to) {
    platform::RequireUnitOfWork(db, "MovePrintSettings");
    for (const char* table : {"KWPAGESET", "KWFONT", "FIELDWIDTH"})
        db.execute(std::string("Update ") + table + " Set SFIELDMODE='" + Num(to) +
                       "' WHERE nFlag=" + Num(flag) + " AND SFIELDMODE='" + Num(from) + "'",
                   dbFailOnError);
}

// The definition rows only: the print settings stay with the form number.
void DeleteDefinitionRows(CDaoDatabase& db, int flag, int form) {
    platform::RequireUnitOfWork(db, "DeleteDefinitionRows");
    const std::string key = " WHERE nFlag=" + Num(flag) + " AND nForm=" + Num(form);
    for (const char* table : {"KwFormList", "KwFormFormula", "KwFormTopWord", "KwFormHeadNote"})
        db.execute(std::string("Delete From ") + table + key, dbFailOnError);
}

}  // namespace

// Reports the first problem found: an inverted block, then a cell covered twice, then a wrong
// number of cells. The inverted block has to be caught first, since its loops would add no cells
// and it would only show up as missing ones.
std::optional<std::string> CheckTopWords(const CFormDef& def) {
    // A multiset keeps repeated cells, which is what makes an overlap countable.
    std::multiset<std::pair<int, int>> cells;
    for (const CFormTopWord& block : def.topWords) {
        if (block.nCol1 > block.nCol2 || block.nRow1 > block.nRow2)
            return Format4(
                "警告：栏头单元格定义存在不合适的矩形块\n左上角(%d,%d)，右下角(%d,%d)！！\n存盘吗？",
                block.nCol1, block.nRow1, block.nCol2, block.nRow2);
        for (int col = block.nCol1; col <= block.nCol2; ++col)
            for (int row = block.nRow1; row <= block.nRow2; ++row)
                cells.emplace(col, row);
    }
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (cells.count(*it) > 1) return std::string("警告：栏头单元格定义存在重复矩形块！！ 存盘吗？");
    // With no cell doubled, comparing the count is enough here: three displayed columns and
    // nTopNum 2 call for 6 cells. The product is formed in long long so that it cannot overflow an
    // int.
    if (static_cast<long long>(cells.size()) != static_cast<long long>(def.nTopNum) * DisplayedColumns(def))
        return std::string("警告：栏头单元块未定义完备！ 存盘吗？");
    return std::nullopt;
}

bool IsFormNumberInUse(CDaoDatabase* db, int flag, int form, const std::vector<int>& templateForms) {
    // The templates are checked first, so a match there needs no database access.
    if (std::find(templateForms.begin(), templateForms.end(), form) != templateForms.end()) return true;
    CFormDef scratch(db, flag, form);
    return scratch.Load();
}

bool SaveFormProperties(const CFormDef& original, const CFormDef& edited, CDaoDatabase* settings,
                        const LoadedCopy& loaded) {
    if (edited.IsEqual(original)) return false;
    CDaoDatabase* year = original.GetDatabase();
    if (!year) throw platform::SqlError("form definition without a database", "");
    const bool renumbered = edited.nForm != original.nForm;

    // Needed only when the settings live in a different database; if both are the same one, the
    // update below already runs inside work.
    std::optional<platform::Transaction> settingsWork;
    if (renumbered && settings && settings != year) settingsWork.emplace(*settings);
    platform::Transaction work(*year);
    RefuseStaleCopy(year, loaded, FormDisplayName(original.sFna, original.nFlag, original.nForm));
    if (renumbered) {
        MovePrintSettings(*year, edited.nFlag, original.nForm, edited.nForm);
        if (settings)
            settings->execute("Update SysCsTab Set CsNa='" + Num(edited.nForm) + "' Where Cs=9000 And CsN=" +
                                  Num(edited.nFlag) + " And CsNa='" + Num(original.nForm) + "'",
                              dbFailOnError);
    }
    // The old rows go under the original number and the new ones come under the edited number, so
    // a renumbered form leaves no definition behind.
    DeleteDefinitionRows(*year, original.nFlag, original.nForm);
    CFormDef stored = edited;
    stored.Set(year, edited.nFlag, edited.nForm);
    stored.StoreDefinition();
    work.commit();
    if (settingsWork) settingsWork->commit();
    return true;
}

CFormColumn MakeColumn(const CFormColumn& start, bool isNew, const ColumnFields& fields) {
    CFormColumn column = start;
    // Both widths share one number: display 10 and edit 8 give 1008. An edit width of 100 or more
    // would run into the display part.
    column.nFact = fields.displayWidth * 100 + fields.editWidth;
    column.nLess = fields.less;
    column.nMore = fields.more;
    // Starting from the parsed spec keeps whatever the dialog does not set, such as the kind and
    // type of a fixed column.
    CColumnSpec spec = column.ParseColumnSpec();
    spec.name = fields.name;
    spec.formula = fields.formula;
    spec.totalMode = fields.totalChoice < 0 ? 0 : fields.totalChoice;
    // A kind of 0 or below marks a fixed column. For the others the combo position is shifted by
    // one, so choice 0 is stored as kind 1.
    if (isNew || spec.kind > 0) {
        spec.kind = fields.kindChoice + 1;
        spec.type = fields.numeric ? "NUMBER" : "MDBSTRING";
        if (!fields.numeric) spec.totalMode = kNoTotal;
    }
    // Must follow the block above, because it judges the final kind: an across total on a column
    // below kComputedColumn becomes a vertical one.
    if (spec.totalMode == kAcrossTotal && spec.kind < kComputedColumn) spec.totalMode = kVerticalTotal;
    spec.align = fields.align;
    // The combo's middle entry 6 means scale 0; position 8 gives 2 and position 4 gives -2.
    spec.scale = fields.scaleChoice - 6;
    column.BuildColumnSpec(spec);
    return column;
}

std::string CheckColumnName(const std::string& name) {
    return name.find('/') == std::string::npos ? std::string() : std::string("栏名称中不能有“/”，重输！");
}

void MoveColumn(CFormDef& def, int from, int position) {
    const int count = static_cast<int>(def.columns.size());
    const int to = std::clamp(position - 1, 0, count - 1);
    if (from < 0 || from >= count || from == to) return;
    auto first = def.columns.begin();
    // Rotating only the stretch between both places keeps the other columns in order. With A B C
    // D, moving number 0 to position 3 gives B C A D, and number 3 to position 2 gives A D B C. A
    // position past the end has been clamped to the last place.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

int PackNotePercent(int editLength, int position) {
    // Length 12 and position 100 give 1299; without the clamp the 100 would carry over and read as
    // length 13.
    return editLength * 100 + std::clamp(position, 0, 99);
}

std::string TrimTrailing(std::string text) {
    // Trims the by-value copy in place; the answer whether it is empty is not needed here.
    TrimAndTestEmpty(text, kTrimTrailing);
    return text;
}
