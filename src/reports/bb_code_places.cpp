/*
 * Puts the two report tables whose sValue column holds formulas on the shared map of code
 * references, after the core places and the report files. Each entry pairs a table, column and row
 * filter with a list of key expressions, and a function turns the fetched keys into the place a
 * user reads.
 */
#include "reports/bb_code_places.h"

#include <string>
#include <vector>

#include "core/code_places.h"
#include "core/number_text.h"
#include "reports/report_file_code_refs.h"

namespace {

using Keys = std::vector<std::string>;

// "报表(1)利润表" from the number and the name.
std::string Report(const std::string& number, const std::string& name) {
    return "报表(" + number + ")" + name;
}

std::string Cell(const std::string& column, const std::string& row) {
    return code_refs::ColumnLetters(static_cast<int>(TextToLong(column))) + row;
}

}  // namespace

void RegisterReportCodePlaces() {
    code_refs::RegisterCoreTextPlaces();
    RegisterReportFileCodePlaces();
    code_refs::RegisterTextPlace(
        {"bbInfo5",
         "sValue",
         "sFlg In ('1','2')",
         {"nNo", "sFlg", "nx", "ny", "(Select RTrim(sNa) From bbInfo b Where b.nNo=bbInfo5.nNo)"},
         [](const Keys& k) {
             // Keys are read by their position in the list above, so a change to that list must be
             // matched here: 2 is the column, 3 the row and 4 the name from the subquery. The
             // filter admits only sFlg '1' and '2', hence the two endings.
             return Report(k.at(0), k.at(4)) + " " + Cell(k.at(2), k.at(3)) +
                    (k.at(1) == "2" ? "的审核公式" : "的取数公式");
         },
         code_refs::TextSyntax::formula});
    code_refs::RegisterTextPlace(
        {"bbInfo6",
         "sValue",
         "",
         {"nNo", "RTrim(sSubNo)", "nx", "ny", "(Select RTrim(sNa) From bbInfo b Where b.nNo=bbInfo6.nNo)"},
         [](const Keys& k) {
             return Report(k.at(0), k.at(4)) + "/" + k.at(1) + " " + Cell(k.at(2), k.at(3));
         },
         code_refs::TextSyntax::formula});
}
