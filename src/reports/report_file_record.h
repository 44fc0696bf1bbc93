#pragma once
// What the code changes do to report files kept in the account set's folder, on the record of
// report_file_tree.h. A change adds a node; the files (and every file the program wrote at an earlier
// node: a copy, a file a write could not reach then) are brought to the head by the completion, after
// the change, at log-on, before a report file opens and after a restore: each file's new content is
// written beside it, its stamp committed at the head, then it is put in place, so that a kill leaves
// the old content with its stamp or the new one with its own. A token the tree cannot bring to the head
// (an undone merge, a code the year lacks) is left as written and named. A file the program did not
// write is rewritten only when the user answers 是 to the change's question; a restore names its
// formulas that name a code the restore changes. A content the record cannot place while a year file of
// its history cannot be read (`report_files::PlaceOf`) is left and named; a change stops while that year
// file is held. The other year files are opened only for a content this year's own record cannot place.
#include <any>
#include <string>
#include <vector>

#include "core/code_places.h"
#include "reports/report_file_tree.h"

// Outside any unit of work (else nothing is done now): the files brought to the head; tells what
// `completion` asks for.
void CompleteReportFiles(CDaoDatabase* db, code_refs::Completion completion);

// A report window's save, in two units of work of the year file. In the first, with the new content
// (its mark `mark`) written beside the file in `beside`: its stamp at the node of the window's sheet
// (`sheet`; the head when that node is not on the record's tree) or, for a file the save only adjusts,
// at the node of the content it held (`read` its mark; the head for a content the program did not
// write), and the move of `beside` over `path` recorded, committed before the file goes in place. A save
// cut off after that commit is finished by the next log-on: the files beside that are left are put in
// place, so that a mother and its sub-tables saved together are whole together.
void RecordFileSave(CDaoDatabase* db, const std::string& path, const std::string& beside,
                    const std::string& read, const std::string& mark, const report_files::FileStamp* sheet);
// In the second unit: whether the move is still recorded (false once another program finished it).
bool FileSaveRecorded(CDaoDatabase* db, const std::string& path, const std::string& beside);
// In the second unit, when the save puts nothing in place: the move forgotten. A save that put its
// files in place leaves its moves to the next save of each file or the log-on.
void FinishFileSave(CDaoDatabase* db, const std::string& path, const std::string& beside);

// A report kept in the year file and open in a window whose texts the change rewrites: false after
// telling the user (saving the window would write the old code back).
bool MayChangeOpenReports(CDaoDatabase* db, const std::vector<code_refs::TextReference>& references,
                          const code_refs::CodeChanges& changes);

// A restore keeps the record of the data it replaces (read inside its unit of work, before) beside
// the restored one: nodes are only added, and the head is the restored data's.
std::any RecordBeforeRestore(CDaoDatabase* db);
std::string SettleRestoredFiles(CDaoDatabase* db, const std::any& before);
// An import replaced the year file's data: the record stays as `before` had it, and the user is told
// which report files name codes the imported data lack. Outside any unit of work.
void SettleImportedFiles(CDaoDatabase* db, const std::any& before);
