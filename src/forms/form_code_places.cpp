/*
 * Enters the column formulas of the forms in the map of code references and words the description
 * by which a user recognises such a place, from the form's title, template number and column
 * caption.
 */
#include "forms/form_code_places.h"

#include <string>
#include <vector>

#include "core/code_places.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "forms/form_column_text.h"

namespace {

using Keys = std::vector<std::string>;

// The title as the template box lists it: the stored one without the per-page totals mark.
std::string FormTitle(std::string_view stored) {
    if (stored.starts_with('\t')) stored.remove_prefix(1);
    return TrimChars(stored, " ");
}

// "文档模板“项目、单位明细表”（模板号261，序号0）“管理费用”栏的栏公式"
std::string ColumnFormula(const Keys& keys) {
    const std::string title = FormTitle(keys.at(3));
    std::string column = TrimChars(ParseColumnSpec(keys.at(4)).name, " ");
    // Without a caption the column is named by its number, which is stored from 0: a stored 2
    // reads "第3栏".
    column = column.empty() ? "第" + std::to_string(TextToInt(keys.at(2)) + 1) + "栏" : "“" + column + "”栏";
    return "文档模板" + (title.empty() ? std::string() : "“" + title + "”") + "（模板号" + keys.at(0) +
           "，序号" + keys.at(1) + "）" + column + "的栏公式";
}

}  // namespace

void RegisterFormCodePlaces() {
    code_refs::RegisterCoreTextPlaces();
    // ColumnFormula addresses these key expressions by position, 3 being the title from the
    // subquery and 4 the column text, so the order here and the indexes there must change
    // together.
    code_refs::RegisterTextPlace({"KwFormFormula",
                                  "sFormula",
                                  "",
                                  {"nFlag", "nForm", "nCol",
                                   "(Select sFna From KwFormList l Where l.nFlag=KwFormFormula.nFlag And "
                                   "l.nForm=KwFormFormula.nForm)",
                                   "sFormula"},
                                  ColumnFormula,
                                  code_refs::TextSyntax::formColumn});
}
