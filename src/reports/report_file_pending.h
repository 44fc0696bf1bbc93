#pragma once
// The report files a change of code still has to rewrite, kept in the year file (bbCodeStep: the
// changes of each step in order; bbCodeFile: each file, relative to the account set's folder, with
// its steps). A change records them in its own unit of work; a file's rows go only once its new
// content is in place, so a change cut off is completed at the next log-on, change or opening of a
// report file. Files are rewritten under the year file's write lock: two programs never interleave
// their writes of one file. Each file's rows carry the mark of the content its steps give (sDone),
// committed before that content goes in place: a file found holding it is done, so a rewrite cut off
// between putting the file in place and dropping its rows never applies a step twice.
#include <map>
#include <string>
#include <vector>

#include "core/code_places.h"

// Creates the two tables when the year file has none (the report tables' upgrade path).
void CreatePendingFileTables(CDaoDatabase* db);

// Inside the change's unit of work: one step with the changes and the files the references name.
void RecordPendingFiles(CDaoDatabase* db, const std::string& folder, const code_refs::CodeChanges& changes,
                        const std::vector<code_refs::TextReference>& references);

// Outside any unit of work (else nothing is done now): each recorded file rewritten with its steps
// in order, in its own unit of work. Tells the files it could not complete, and those it completed
// when `tellCompleted`.
void CompletePendingFiles(CDaoDatabase* db, const std::string& folder, bool tellCompleted);

// A report kept in the year file and open in a window whose texts the change rewrites: false after
// telling the user (saving the window would write the old code back).
bool MayChangeOpenReports(CDaoDatabase* db, const std::vector<code_refs::TextReference>& references,
                          const code_refs::CodeChanges& changes);

// A restore brings back the record as it stood at the backup, while the report files stay as they
// are now. Read before the restore: each file the data about to be replaced still has to rewrite,
// with its steps.
using PendingFileSteps = std::map<std::string, std::string>;
PendingFileSteps PendingFilesNow(CDaoDatabase* db);
// Inside the restore's unit of work: a restored file entry is kept only where the replaced data still
// had its steps for the file (the file was never rewritten); the others go, since the file was
// rewritten after the backup and its steps must not apply again. Answers what to tell the user ("" for
// nothing).
std::string SettleRestoredFiles(CDaoDatabase* db, const PendingFileSteps& before);
