#pragma once
// Reports kept as files (*.KVZ, *.WMX) under the account set's folder, the folder of the year file, on
// the map of code references: a change of code finds the fetch and audit formulas of their cells and
// their variables, the question lists them, and the files are brought to the year's codes from the
// record of report_file_record.h. The reading, splicing and writing of the files lives here.
#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_places.h"

class CKwProgressDlg;

// Harmless to call again.
void RegisterReportFileCodePlaces();

namespace report_files {

// The references to the changes in the report files below `folder` (at most four levels down, hidden
// folders left out, the extension's case ignored), each file read once; files and folders that cannot
// be read are named in `gaps`, and so are files the change would rewrite that cannot be written now.
// Past a second the program's progress bar shows how far it is.
// `atHead`, given a file's bytes and their mark, answers them as the files' record will leave them: a
// file written at an earlier code state is searched as the change will find it.
using AtHead = std::function<std::string(const std::string& mark, bool report, std::string bytes)>;
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChanges& changes,
                                                     code_refs::SearchGaps& gaps, const AtHead& atHead = {});
std::vector<code_refs::TextReference> FindReferences(const std::string& folder,
                                                     const code_refs::CodeChange& change);

// The lines "报表文件“name” C5的取数公式：科目“1009”不存在" of the report files below `folder`, for the
// codes `check` does not find.
std::vector<std::string> MissingCodes(const std::string& folder, const code_refs::MissingCodeCheck& check);

// The report files below `folder` (as FindReferences searches them), in name order; `left`, when given,
// takes the files beside them that writes cut off may have left ("<file>.~kw.XXXXXX").
std::vector<std::string> ReportFilesIn(const std::string& folder, std::vector<std::string>& unreadable,
                                       std::vector<std::string>* left);

// The bytes of a report file with each formula (a cell's fetch and audit layers, a sub-table's cell, a
// variable) replaced by what `map` answers for it, given its text, syntax and place (" C5的取数公式",
// "的变量fy"); every other byte as it was.
using FormulaMap = std::function<std::string(const std::string& text, code_refs::TextSyntax syntax,
                                             const std::string& where)>;
std::string MapFormulas(const std::string& bytes, bool report, const FormulaMap& map);

// What tells a file's content apart without reading it: any write, by whatever program, gives another.
struct OsStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    bool operator==(const OsStamp&) const = default;
};

// A report file as a rewrite reads it: the link's target, its bytes and their mark; `failed` says why it
// cannot be read.
struct ReportFile {
    std::string target;
    std::string bytes;
    std::string mark;
    bool readOnly = false;
    std::string failed;
};
ReportFile ReadReport(const std::string& path);
// The mark of the file's content, worked out once per content (kept by its size, times and inode);
// nothing when it cannot be read.
std::optional<std::string> MarkOf(const std::string& path);
// A digest of a file's content (SHA-256, hexadecimal).
std::string ContentMark(std::string_view bytes);

// A new file beside `target` ("<file>.~kw.XXXXXX", the target's permissions) holding the bytes,
// synced: "" (its name in `beside`) or why not.
std::string WriteBeside(const std::string& target, const std::string& bytes, std::string& beside);
// The temporary renamed over the target: "" or why not (the temporary then goes). The caller syncs the
// folder once after its files.
std::string Replace(const std::string& temporary, const std::string& target);
// A rename lasts a power cut only once the folder that holds the name is synced.
void SyncFolder(const std::string& folder);

// The bytes of the report file at `path` (a link's target); nothing when it cannot be read whole.
std::optional<std::string> ReportBytes(const std::string& path);
// The folder of the year file: reports kept as files lie below it.
std::optional<std::string> AccountSetFolder(CDaoDatabase* db);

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

// Where a rewrite can be cut off; tests stand a kill in at each by throwing from the hook. `pending`:
// a change committed, its files not yet looked at; `marked`: the stamps of the new contents committed,
// the old contents still in place.
enum class FaultPoint { pending, beforeFile, temporaryWritten, marked, replaced };
void SetFault(std::function<void(FaultPoint, const std::string& name)> fault);
// Tests stand in a file system that keeps whole seconds: the times of every stamp read are cut to
// their second.
void KeepWholeSecondTimes(bool whole);
void AtFault(FaultPoint point, const std::string& name);

}  // namespace report_files
