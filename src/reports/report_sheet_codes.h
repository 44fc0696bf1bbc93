#pragma once
// The code state of a report window's sheet: the node of the year file's record of code changes
// (report_file_tree.h) its formulas are written in. A sheet read from a file is in the codes of the
// content read (the head, or the node of the content's stamp when the way from there to the head would
// change one of its formulas); a new sheet is in the head's. A 保存 or 另存为 stamps what it writes at the
// sheet's node, so a formula typed before another program's change is brought along by the completion.
// A change of this program is refused while a window's sheet at the head names a changed code, and
// otherwise takes those sheets to its node: what the user types after it is in the codes he sees.
#include <optional>
#include <string>

#include "core/code_places.h"
#include "reports/report_file_tree.h"

class CKwbbDoc;

namespace report_files {

// The state of a new sheet: the head; nothing without a year file.
std::optional<FileStamp> HeadCodeState(CDaoDatabase* db);
// The state of a sheet read from the file at `path` whose content has the mark `mark`; an unplaced one
// (`Unplaced`) when no year file of the history that can be read now tells its codes: the window says so
// and its save asks in which codes to take it.
std::optional<FileStamp> ReadCodeState(CDaoDatabase* db, const std::string& path, const std::string& mark);

// Before a change of this program: false after telling the user when an open report window's sheet (at
// the head, or kept in the year file) names a code the change gives up.
bool MayChangeOpenSheets(CDaoDatabase* db, const code_refs::CodeChanges& changes);
// After the change's commit: the sheets checked then are in its node. Any other completion forgets a
// check whose change did not go in.
void MoveOpenSheets(CDaoDatabase* db, code_refs::Completion completion);

}  // namespace report_files
