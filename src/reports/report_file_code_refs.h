#pragma once
// Reports kept as files (*.KVZ, *.WMX) under the account set's folder, the folder of the year file,
// on the map of code references: a change of code finds the fetch and audit formulas of their cells
// and their variables, the question lists them, and a Yes records the files in the year file, which
// are then rewritten from that record (report_file_pending.h). A file open in a report window refuses
// the change: the window would write the old code back.
#include <functional>
#include <string>
#include <vector>

#include "core/code_places.h"

// Harmless to call again.
void RegisterReportFileCodePlaces();

namespace report_files {

// The references to the changes in the report files below `folder` (at most four levels down, hidden
// folders left out, the extension's case ignored), each file read once; files and folders that cannot
// be read are named in `gaps`. Past a second the program's progress bar shows how far it is.
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChanges& changes,
                                                     code_refs::SearchGaps& gaps);
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChange& change);

// Rewrites the file at `path` (a link's target) with the steps of changes in their order, from what
// the file holds now: a temporary beside it, synced, then renamed over it. Temporaries an earlier
// rewrite left are removed first. Answers "" when done (or nothing to change), else why not.
std::string RewriteFile(const std::string& path, const std::string& name,
                        const std::vector<code_refs::CodeChanges>& steps);

// False after telling the user when a file the references name is open in a report window.
bool MayChange(const std::vector<code_refs::TextReference>& references,
               const code_refs::CodeChanges& changes);

// Where a rewrite can be cut off; tests stand a kill in at each by throwing from the hook.
enum class FaultPoint { pending, beforeFile, temporaryWritten, replaced };
void SetFault(std::function<void(FaultPoint, const std::string& name)> fault);
void AtFault(FaultPoint point, const std::string& name);

}  // namespace report_files
