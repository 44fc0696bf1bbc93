#pragma once
// Reports kept as files (*.KVZ, *.WMX) under the account set's folder, the folder of the year file,
// on the map of code references: a change of code finds the fetch and audit formulas of their cells
// and their variables, the question lists them, and a Yes records the files in the year file, which
// are then rewritten from that record (report_file_pending.h). A file open in a report window refuses
// the change: the window would write the old code back.
#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_places.h"
#include "reports/report_file_pending.h"
#include "reports/report_file_steps.h"

class CKwProgressDlg;
struct CBbStructEdit;

// Harmless to call again.
void RegisterReportFileCodePlaces();

namespace report_files {

// The references to the changes in the report files below `folder` (at most four levels down, hidden
// folders left out, the extension's case ignored), each file read once; files and folders that cannot
// be read are named in `gaps`, and so are files the change would rewrite that cannot be written now.
// A file with `pending` steps is searched as they will leave it. Past a second the program's progress
// bar shows how far it is.
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChanges& changes,
                                                     code_refs::SearchGaps& gaps,
                                                     const std::map<std::string, PendingSteps>& pending);
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChanges& changes,
                                                     code_refs::SearchGaps& gaps);
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChange& change);

// The lines "报表文件“name” C5的取数公式：科目“1009”不存在" of the report files below `folder`, each
// file as its `pending` steps will leave it, for the codes `check` does not find.
std::vector<std::string> MissingCodes(const std::string& folder, const code_refs::MissingCodeCheck& check,
                                      const std::map<std::string, PendingSteps>& pending);

// Rewrites the file at `path` (a link's target) with the steps of changes in their order, from what
// the file holds now: a temporary beside it, synced, then renamed over it. Temporaries an earlier
// rewrite left are removed first. Answers "" when done (or nothing to change), else why not.
std::string RewriteFile(const std::string& path, const std::string& name,
                        const std::vector<code_refs::CodeChanges>& steps);

// The bytes with the steps applied in order, and what each wrote.
Rewritten ApplyFileSteps(const std::string& path, const std::string& bytes,
                         const std::vector<FileStep>& steps);

// What tells the file at `target` apart from another later saved under its name (device, inode and
// birth time); "" when it cannot be read.
std::string IdentityOf(const std::string& target);

// The pieces of a rewrite, for one that records its progress between them.
// What tells a file's content apart without reading it: any write, by whatever program, gives another
// (the change time cannot be set back).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    bool operator==(const FileStamp&) const = default;
};
// A file as a rewrite reads it: the link's target and its bytes; `failed` says why it cannot be read.
// `settled`: the file was last changed before the read began, so a later write shows in the stamp.
struct FoundFile {
    std::string target;
    std::string bytes;
    std::string mark;  // ContentMark of the bytes, worked out once
    bool readOnly = false;
    std::string failed;
    bool gone = false;  // nothing of that name is there any more
    FileStamp stamp;
    bool settled = false;
    // The content the search worked out for the steps it knew of, from these very bytes.
    std::vector<FileStep> searchedSteps;
    Rewritten searched;
};
// A search keeps the bytes of the files it finds to rewrite (and the content it works out for them),
// and the rewrite that follows takes them when the file's stamp is still the same, instead of reading
// and working the file out again. A new search or the end of a completion drops them.
FoundFile ReadToRewrite(const std::string& path);
void ForgetSearchedFiles();
// The file at `path` as the last search found it to rewrite (or as it is now, when that search did
// not): what its change records, so that another file later saved under the name does not take it.
struct FoundAs {
    std::string identity;  // IdentityOf
    std::string contentMark;
};
FoundAs FoundAsSearched(const std::string& path);
// The file still holds what `found` read: its stamp, and its bytes when the stamp cannot tell.
bool Unchanged(const FoundFile& found);
// The bytes found with the steps applied in order (what the search worked out, when it was for them).
Rewritten ApplySteps(const std::string& path, const FoundFile& found, const std::vector<FileStep>& steps);
// The temporaries rewrites cut off left beside files, each folder listed once however many of its
// files are rewritten.
class TemporarySweep {
  public:
    void RemoveBeside(const std::string& target);

  private:
    std::map<std::string, std::vector<std::string>> listed_;  // by folder: the names in it
};
// The temporaries a rewrite cut off left beside the file at `path` (a link's target).
void RemoveTemporaries(const std::string& path);
// The bytes with the steps applied in order: only the changed texts' code tokens differ.
std::string ApplySteps(const std::string& path, const std::string& bytes,
                       const std::vector<code_refs::CodeChanges>& steps);
// A new file beside `target` holding the bytes, synced: "" (its name in `temporary`) or why not.
std::string WriteTemporary(const std::string& target, const std::string& bytes, std::string& temporary);
// The temporary renamed over the target, the folder synced: "" or why not (the temporary then goes).
std::string PutInPlace(const std::string& temporary, const std::string& target, const std::string& name);
// The same without the sync, for many files of a folder: the caller syncs the folder once after them.
std::string Replace(const std::string& temporary, const std::string& target);
// A rename lasts a power cut only once the folder that holds the name is synced.
void SyncFolder(const std::string& folder);
// A digest of a file's content (SHA-256, hexadecimal): what a rewrite is about to put in place.
std::string ContentMark(std::string_view bytes);

// The bytes of the report file at `path` (a link's target); nothing when it cannot be read whole.
std::optional<std::string> ReportBytes(const std::string& path);
// What `written` rewrote in `from` (the content the window read) found again in `to`, the same report
// as a report window saved it after inserting and deleting the rows and columns `edits` list: each
// formula at its place moved by them (or else the one place holding the formula the step wrote; one
// changed in the window stays at its place, to be named by a restore); a formula whose row or column
// went is no longer kept. Its mark is that of `to`. A record of an earlier version kept by position in
// other content than `from` stays as it is.
Written CarryWritten(const std::string& path, const std::string& from, const std::string& to,
                     const Written& written, const std::vector<CBbStructEdit>& edits);
// The formulas of `lost` that still name a code a step wrote, as `content` (the file at `path`) holds
// them: " C5的取数公式“yjm(6603,12)+1”：科目“6603”原为“6602”".
// A formula naming a code that a report window typed (or changed) in `to` since `from`, the content it
// read, at its place in `to` after the rows and columns `edits` list; with the syntax of its text.
struct TypedFormula {
    Formula formula;  // `wrote` and `was` both the text typed
    code_refs::TextSyntax syntax = code_refs::TextSyntax::formula;
};
std::vector<TypedFormula> TypedFormulas(const std::string& path, const std::string& from,
                                        const std::string& to, const std::vector<CBbStructEdit>& edits);

std::vector<std::string> LostLines(const std::string& path, std::string_view content,
                                   const std::vector<LostText>& lost);

// The report files this program's report windows hold (a sub-table window its mother too), and
// whether the file at `path` is one of them.
std::vector<std::string> FilesHeldInWindows();
bool HeldIn(const std::string& path, const std::vector<std::string>& held);

// False after telling the user when a file the references name is open in a report window.
bool MayChange(const std::vector<code_refs::TextReference>& references,
               const code_refs::CodeChanges& changes);

// The program's progress bar over many files, shown only once the work has taken a second.
class Progress {
  public:
    explicit Progress(std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Step();

  private:
    QElapsedTimer clock_;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    std::unique_ptr<CKwProgressDlg> bar_;
};

// Where a rewrite can be cut off; tests stand a kill in at each by throwing from the hook.
// `marked`: the mark of the new content committed, the old content still in place.
enum class FaultPoint { pending, beforeFile, temporaryWritten, marked, replaced };
void SetFault(std::function<void(FaultPoint, const std::string& name)> fault);
// Tests stand in a file system that keeps whole seconds: the times of every stamp read are cut to
// their second.
void KeepWholeSecondTimes(bool whole);
void AtFault(FaultPoint point, const std::string& name);

}  // namespace report_files
