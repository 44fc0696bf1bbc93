#pragma once
// What the code changes do to the report files of the account set's folder, on the record of
// report_file_tree.h. A change adds a node (and stamps at the node before it the files the user let it
// rewrite); the completion (after a change, at log-on, before a report file opens, after a restore)
// brings every file the record places behind the head to it: the new content written beside the file,
// its stamp committed at the head, then put in place while the file still holds what was read, so that a
// kill leaves either content with its own stamp. What the tree cannot bring (an undone merge, a code the
// year lacks, a content placed on no node) is left as written and named with what it fetches; a file the
// program did not write is rewritten only on the change's 是, and named by a restore. A report window's
// save records its moves the same way (bbCodeMove), finished by the next log-on if cut off.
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
