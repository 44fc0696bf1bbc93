#pragma once
// The code changes made to report files, kept in the year file (bbCodeStep: the changes of each step in
// order, each step with a key of its own; bbCodeFile: each file, relative to the account set's folder,
// with its steps, still to apply (nApplied 0) or applied (1)). A change records its step in its own unit
// of work; a file's rows turn applied only once its new content is in place, so a change cut off is
// completed at the next log-on, change or opening of a report file. Applied steps stay: a restore
// carries the files back by the steps applied after its backup was made. Files are rewritten under the
// year file's write lock: two programs never interleave their writes of one file. A file's pending rows
// carry the mark of the content their steps give (sDone), committed before that content goes in place:
// a file found holding it is done, so a rewrite cut off between putting the file in place and turning
// its rows applied never applies a step twice.
#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/code_places.h"
#include "reports/report_file_steps.h"

struct CBbStructEdit;

// Creates the two tables when the year file has none, and brings older ones up to date.
void CreatePendingFileTables(CDaoDatabase* db);

// The steps each file still has to take, in order, and the mark of the content they give; by step the
// mark of the content its change read ("" for a put-back, which checks the content itself, and for rows
// from before it was kept).
struct PendingSteps {
    std::vector<report_files::FileStep> steps;
    std::string mark;
    std::vector<std::string> reads;
};
// A step applies only to the content its change read (or the content a report window's save carried
// its record over to): a file holding other content, saved or copied in under the name, does not take
// it. The first step the file holding `contentMark` takes (the ones before it it never takes; all of
// them when it takes none): the first whose change read that content, or that kept no mark.
std::size_t FirstStepTaken(const std::vector<std::string>& reads, const std::string& contentMark);
// The steps the file holding `contentMark` takes: none when it already holds what they give.
std::vector<report_files::FileStep> StepsTaken(const PendingSteps& pending, const std::string& contentMark);
// By file name relative to the account set's folder; nothing without the tables.
std::map<std::string, PendingSteps> PendingStepsByFile(CDaoDatabase* db);

// Inside the change's unit of work: one step with the changes and the files the references rewrite.
void RecordPendingFiles(CDaoDatabase* db, const std::string& folder, const code_refs::CodeChanges& changes,
                        const std::vector<code_refs::TextReference>& references);

// Outside any unit of work (else nothing is done now): every file's pending steps applied in order.
// The new contents are written beside the files and their marks committed in one unit of work, then
// put in place in a second; a progress bar shows past a second. Tells what `completion` asks for.
void CompletePendingFiles(CDaoDatabase* db, const std::string& folder, code_refs::Completion completion);

// Inside the unit of work of a report window's save, before the file at `path` takes `after` over
// `before` (what the window read or last wrote), the window having inserted and deleted the rows and
// columns `edits` lists: the file's record is carried over to what it writes. The steps still pending
// for `before` apply to it (and not to a file put under the name otherwise), and each formula the
// steps it took rewrote is found again at its place, so that a restore still puts back the codes
// they replaced.
void CarryFileRecord(CDaoDatabase* db, const std::string& path, const std::string& before,
                     const std::string& after, const std::vector<CBbStructEdit>& edits);

// A report window's save of a file in the account set's folder is told in two units of work, so that a
// failure of either half loses neither the file nor its record. In the first, with the new content
// `after` written beside the file in `temporary`: the save recorded with the record as it is to stand
// once the file holds `after` over `before` (what the window read or last wrote; none for a file it
// did not read), the window having made `edits`. It is committed before the file goes in place. Nothing
// for a file outside the folder.
void RecordFileSave(CDaoDatabase* db, const std::string& path, const std::string& temporary,
                    const std::optional<std::string>& before, const std::string& after,
                    const std::vector<CBbStructEdit>& edits);
// In the second unit: whether the save's record is still there (false once another program settled it
// as cut off).
bool FileSaveRecorded(CDaoDatabase* db, const std::string& path, const std::string& temporary);
// In the second unit, once the file holds `after` (carried from `before`), or was not put in place
// (`before` none): the record carried and the save's rows gone.
void FinishFileSave(CDaoDatabase* db, const std::string& path, const std::string& temporary,
                    const std::optional<std::string>& before, const std::string& after,
                    const std::vector<CBbStructEdit>& edits);
// Inside a unit of work: saves recorded and cut off (a kill, a lost power) settled by what each file
// holds. A file holding what its save wrote takes the record the save carried; one that does not keeps
// the record as it was. The files beside them go, never one a running save still holds. Only the saves
// of the file named `only` (relative to the account set's folder), or all for "".
void SettleCutSaves(CDaoDatabase* db, const std::string& only);

// A report kept in the year file and open in a window whose texts the change rewrites: false after
// telling the user (saving the window would write the old code back).
bool MayChangeOpenReports(CDaoDatabase* db, const std::vector<code_refs::TextReference>& references,
                          const code_refs::CodeChanges& changes);

// A restore brings back the record as it stood at the backup, while the report files stay as they are
// now. Read before the restore (inside its unit of work): the record the data about to be replaced hold.
std::any RecordBeforeRestore(CDaoDatabase* db);
// Inside the restore's unit of work: the record rebuilt so that the files follow the restored codes. It
// holds what the restored data held and one put-back a file: the steps both records share, the steps
// the replaced one applied after they part undone by one put-back a file recorded as pending (those it
// had not applied yet never apply), and the restored record's steps after they part pending again. A
// restore's put-back, once a file took it, leaves what the steps before it gave, so a later restore of
// any copy (older, newer, or of another history) passes over it and takes that copy's own steps from
// there, each once. Restores back and forth do not pile up steps. The files are rewritten by a
// completion after the commit. Answers what to tell ("" for nothing).
std::string SettleRestoredFiles(CDaoDatabase* db, const std::any& before);
// An import replaced the year file's data (its record of the files' steps is gone, and it says nothing
// of which steps its export was made before): the record is kept as `before` had it, and the user is
// told which report files name codes the imported data lack. Outside any unit of work.
void SettleImportedFiles(CDaoDatabase* db, const std::any& before);
