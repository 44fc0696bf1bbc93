#pragma once
// Reports kept as files (*.KVZ, *.WMX) under the account set's folder, the folder of the year file,
// on the map of code references: a change of code finds the fetch and audit formulas of their cells
// and their variables, the question lists them, and a Yes rewrites the files with the year file. A
// file open in a report window refuses the change: the window would write the old code back.
#include <memory>
#include <string>
#include <vector>

#include "core/code_places.h"

// Harmless to call again.
void RegisterReportFileCodePlaces();

namespace report_files {

// The references to the change in the report files below `folder` (recursively, the extension's
// case ignored), each file read once; with a new code each file's new content goes with them.
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChange& change);

// Writes the new contents of the files the references name beside them; null after telling the user
// why (a file open in a report window, a full disk) when nothing may change.
std::unique_ptr<code_refs::PendingFiles> Prepare(const std::vector<code_refs::TextReference>& references,
                                                 const code_refs::CodeChange& change);

}  // namespace report_files
