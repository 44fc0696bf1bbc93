#pragma once
// The rules of the document properties sheet without its windows: the heading-block check, storing
// an edited definition over the document's (renumbering included), the result of the column dialog
// and the packing of note positions.
#include <optional>
#include <string>

#include "core/data_access.h"
#include "core/loaded_copy.h"
#include "forms/form_definition.h"

// The warning for heading blocks that do not tile the heading area of displayed columns × nTopNum:
// an inverted block, a cell covered twice, or cells missing. No value when the blocks are accepted.
std::optional<std::string> CheckTopWords(const CFormDef& def);

// A form is stored under the number, or a form of the module's templates already carries it.
bool IsFormNumberInUse(CDaoDatabase* db, int flag, int form, const std::vector<int>& templateForms);

// Stores `edited` in place of `original` when they differ and answers whether anything was written.
// A changed form number moves the print settings of the year file and the remembered parameters of
// the settings database along. The year file changes in one unit of work; the settings change is
// committed only after it, so a failure leaves the form and its parameters under the old number.
// `loaded` is the stored form as the sheet read it (ReadStoredForm): read again inside the unit of
// work, a form another operator saved or deleted meanwhile throws StoreRefusal naming the form, and
// nothing is written.
bool SaveFormProperties(const CFormDef& original, const CFormDef& edited, CDaoDatabase* settings,
                        const LoadedCopy& loaded);

// The fields of the column dialog as the user left them.
struct ColumnFields {
    std::string name;
    std::string formula;
    bool numeric = true;
    std::string align = "RIGHT";  // "LEFT", "MID" or "RIGHT"
    int kindChoice = 0;           // position in the kind combo; -1 when none
    int scaleChoice = 6;          // position in the scale combo; -1 when none
    int totalChoice = 0;          // position in the total combo; -1 when none
    int displayWidth = 10;
    int editWidth = 10;
    int less = 2;
    int more = 2;
};

// The column the dialog makes of the starting column. A fixed column being modified keeps its kind
// and value type; a text column has no total; an across total needs a computed column.
CFormColumn MakeColumn(const CFormColumn& start, bool isNew, const ColumnFields& fields);

// The refusal of a name the column text cannot hold ("/" separates its fields); empty when fine.
std::string CheckColumnName(const std::string& name);

// Moves the column at definition number `from` to the 1-based position; the others keep their order.
void MoveColumn(CFormDef& def, int from, int position);

// The text of a field as its dialog checks it: trailing white space removed.
std::string TrimTrailing(std::string text);

// nColPecent of a note: the position percent is at most 99, the edit length fills the hundreds.
int PackNotePercent(int editLength, int position);
