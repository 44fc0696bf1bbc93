#include "reports/report_file_pending.h"

#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <set>

#include "core/data_access.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/report_file_code_refs.h"

using code_refs::CodeChange;
using code_refs::CodeChanges;
using code_refs::TextReference;

namespace {

// sDone: the mark (ContentMark) of the content the file's recorded steps give; a file that holds it
// is done, which a rewrite cut off between putting it in place and its commit leaves behind.
constexpr std::string_view kTables[] = {
    "Create Table bbCodeStep(nStep Long,nOrder Long,nKind Long,sOld Char(30),sNew Char(30),nMatch Long)",
    "Create Index bbCodeStep_key On bbCodeStep(nStep,nOrder)",
    "Create Table bbCodeFile(nStep Long,sPath Char(250),sDone Char(64))",
    "Create Index bbCodeFile_key On bbCodeFile(sPath,nStep)",
};
constexpr std::string_view kAddMark =
    "Alter Table bbCodeFile Add Column sDone Text COLLATE GBK CHECK(Len(sDone)<=64)";

std::string Relative(const std::string& folder, const std::string& path) {
    return std::filesystem::path(path).lexically_relative(folder).generic_string();
}

CodeChanges StepChanges(CDaoDatabase* db, std::int64_t step) {
    CodeChanges changes;
    platform::Statement row(
        *db, "Select nKind,RTrim(sOld),RTrim(sNew),nMatch From bbCodeStep Where nStep=? Order By nOrder");
    row.bind(1, step);
    while (row.step())
        changes.push_back({static_cast<code_refs::CodeKind>(row.int64(0)), row.text(1), row.text(2),
                           static_cast<code_refs::Match>(row.int64(3))});
    return changes;
}

std::vector<std::int64_t> FileSteps(CDaoDatabase* db, const std::string& name) {
    std::vector<std::int64_t> steps;
    platform::Statement row(*db, "Select Distinct nStep From bbCodeFile Where sPath=? Order By nStep");
    row.bind(1, std::string_view(name));
    while (row.step())
        steps.push_back(row.int64(0));
    return steps;
}

std::vector<std::string> PendingNames(CDaoDatabase* db) {
    std::vector<std::string> names;
    platform::Statement row(*db, "Select Distinct sPath From bbCodeFile Order By sPath");
    while (row.step())
        names.push_back(row.text(0));
    return names;
}

std::vector<CodeChanges> ChangesOf(CDaoDatabase* db, const std::vector<std::int64_t>& steps) {
    std::vector<CodeChanges> changes;
    for (const std::int64_t step : steps)
        changes.push_back(StepChanges(db, step));
    return changes;
}

std::string MarkOf(CDaoDatabase* db, const std::string& name) {
    platform::Statement row(*db, "Select Max(RTrim(sDone)) From bbCodeFile Where sPath=?");
    row.bind(1, std::string_view(name));
    return row.step() ? row.text(0) : std::string();
}

void SetMark(CDaoDatabase* db, const std::string& name, const std::string& mark) {
    db->execute("Update bbCodeFile Set sDone=? Where sPath=?", {mark, name});
}

// The file's rows go, and the steps no file needs any more.
void Forget(CDaoDatabase* db, const std::string& name) {
    db->execute("Delete From bbCodeFile Where sPath=?", {name});
    db->execute("Delete From bbCodeStep Where nStep Not In (Select nStep From bbCodeFile)");
}

// The file holds what its recorded steps give: a rewrite put it in place and was cut off before its
// rows went. Applying the steps again would be wrong where a later step maps a code back onto an
// earlier one's old code.
bool HoldsItsMark(CDaoDatabase* db, const std::string& name, const std::string& bytes) {
    const std::string mark = MarkOf(db, name);
    return !mark.empty() && mark == report_files::ContentMark(bytes);
}

std::string PathOf(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// A rewrite prepared in one unit of work: the temporary holds the new content, whose mark is committed.
struct Prepared {
    std::vector<std::int64_t> steps;
    report_files::FoundFile found;
    std::string temporary;
    std::string mark;
    std::string failed;
    bool finished = false;  // nothing (more) to put in place
};

Prepared Prepare(CDaoDatabase* db, const std::string& folder, const std::string& name) {
    Prepared prepared;
    platform::Transaction unit(*db);
    prepared.steps = FileSteps(db, name);
    prepared.finished = true;
    if (prepared.steps.empty()) return prepared;  // another program completed it meanwhile
    report_files::AtFault(report_files::FaultPoint::beforeFile, name);
    const std::string path = PathOf(folder, name);
    report_files::RemoveTemporaries(path);
    prepared.found = report_files::ReadToRewrite(path);
    if (!prepared.found.failed.empty()) {
        prepared.failed = prepared.found.failed;
        return prepared;
    }
    const std::string& bytes = prepared.found.bytes;
    const std::string rewritten = HoldsItsMark(db, name, bytes)
                                      ? bytes
                                      : report_files::ApplySteps(path, bytes, ChangesOf(db, prepared.steps));
    if (rewritten == bytes) {
        Forget(db, name);
        unit.commit();
        return prepared;
    }
    if (prepared.found.readOnly) {
        prepared.failed = "文件只读";
        return prepared;
    }
    prepared.failed = report_files::WriteTemporary(prepared.found.target, rewritten, prepared.temporary);
    if (!prepared.failed.empty()) return prepared;
    report_files::AtFault(report_files::FaultPoint::temporaryWritten, name);
    prepared.mark = report_files::ContentMark(rewritten);
    try {
        SetMark(db, name, prepared.mark);
        unit.commit();
    } catch (const platform::SqlError&) {
        ::unlink(prepared.temporary.c_str());  // the year file took no mark: the content stays unused
        throw;
    }
    prepared.finished = false;
    return prepared;
}

// Puts the prepared content in place when nothing changed since it was prepared (another program
// may have completed the file, recorded a further step or removed the temporary as one a cut-off
// left): true when the file is settled, false to prepare it again.
bool PutPreparedInPlace(CDaoDatabase* db, const std::string& name, const Prepared& prepared,
                        std::string& failed) {
    platform::Transaction unit(*db);
    const report_files::FoundFile now = report_files::ReadToRewrite(prepared.found.target);
    std::error_code error;
    if (FileSteps(db, name) != prepared.steps || MarkOf(db, name) != prepared.mark ||
        now.bytes != prepared.found.bytes || !std::filesystem::exists(prepared.temporary, error)) {
        ::unlink(prepared.temporary.c_str());
        return FileSteps(db, name).empty();
    }
    failed = report_files::PutInPlace(prepared.temporary, prepared.found.target, name);
    if (!failed.empty()) return true;
    Forget(db, name);
    unit.commit();
    return true;
}

// Rewrites one recorded file; "" when its rows are gone, else why not. The new content's mark is
// committed before the content is put in place, and the rows go after: a cut-off anywhere leaves
// either the old content (the steps apply next time) or the marked one (nothing applies again).
std::string CompleteOne(CDaoDatabase* db, const std::string& folder, const std::string& name) {
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Prepared prepared = Prepare(db, folder, name);
        if (prepared.finished || !prepared.failed.empty()) return prepared.failed;
        report_files::AtFault(report_files::FaultPoint::marked, name);
        std::string failed;
        if (PutPreparedInPlace(db, name, prepared, failed)) return failed;
    }
    return "其他程序同时在改这个文件";
}

// Inside a change's unit of work: the steps an earlier rewrite put in place before it was cut off are
// not recorded for the file any more (their step rows go once the change's own are in).
void ForgetIfDone(CDaoDatabase* db, const std::string& folder, const std::string& name) {
    if (FileSteps(db, name).empty()) return;
    const report_files::FoundFile found = report_files::ReadToRewrite(PathOf(folder, name));
    if (found.failed.empty() && HoldsItsMark(db, name, found.bytes))
        db->execute("Delete From bbCodeFile Where sPath=?", {name});
}

// The mark of what the file's recorded steps give from what it holds now, so that a restored copy
// of the year file knows the file once it has been rewritten.
void MarkRecorded(CDaoDatabase* db, const std::string& folder, const std::string& name) {
    const std::string path = PathOf(folder, name);
    const report_files::FoundFile found = report_files::ReadToRewrite(path);
    if (!found.failed.empty()) return;
    SetMark(db, name,
            report_files::ContentMark(
                report_files::ApplySteps(path, found.bytes, ChangesOf(db, FileSteps(db, name)))));
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "报表文件“" + line + "\n";
    return text;
}

}  // namespace

void CreatePendingFileTables(CDaoDatabase* db) {
    if (TableExists(db, "bbCodeFile")) {
        // Year files from before the mark: the column comes at the next log-on; their rows have no mark.
        if (!FieldExists(db, "bbCodeFile", "sDone")) db->execute(kAddMark, platform::dbFailOnError);
        return;
    }
    platform::Transaction work(*db);
    for (std::string_view statement : kTables)
        db->execute(statement, platform::dbFailOnError);
    work.commit();
}

void RecordPendingFiles(CDaoDatabase* db, const std::string& folder, const CodeChanges& changes,
                        const std::vector<TextReference>& references) {
    std::set<std::string> names;
    for (const TextReference& reference : references)
        if (reference.file) names.insert(Relative(folder, reference.file->path));
    if (names.empty()) return;
    CreatePendingFileTables(db);
    for (const std::string& name : names)
        ForgetIfDone(db, folder, name);
    const std::int64_t step = GetSqlLong(db, "Select iif(Count(*)>0,Max(nStep)+1,1) From bbCodeStep");
    platform::Statement change(
        *db, "Insert Into bbCodeStep(nStep,nOrder,nKind,sOld,sNew,nMatch) Values(?,?,?,?,?,?)");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const CodeChange& each = changes[i];
        change.bind(1, step)
            .bind(2, static_cast<std::int64_t>(i))
            .bind(3, static_cast<std::int64_t>(each.kind))
            .bind(4, std::string_view(each.oldCode))
            .bind(5, std::string_view(each.newCode))
            .bind(6, static_cast<std::int64_t>(each.match));
        change.step();
        change.reset();
    }
    platform::Statement file(*db, "Insert Into bbCodeFile(nStep,sPath) Values(?,?)");
    for (const std::string& name : names) {
        file.bind(1, step).bind(2, std::string_view(name));
        file.step();
        file.reset();
    }
    for (const std::string& name : names)
        MarkRecorded(db, folder, name);
    db->execute("Delete From bbCodeStep Where nStep Not In (Select nStep From bbCodeFile)");
}

void CompletePendingFiles(CDaoDatabase* db, const std::string& folder, bool tellCompleted) {
    if (!db || db->transactionDepth() != 0 || !TableExists(db, "bbCodeFile")) return;
    CreatePendingFileTables(db);  // a restored year file from before the mark
    const std::vector<std::string> names = PendingNames(db);
    if (names.empty()) return;
    report_files::AtFault(report_files::FaultPoint::pending, {});
    std::vector<std::string> done;
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        std::string why;
        try {
            why = CompleteOne(db, folder, name);
        } catch (const platform::SqlError& error) {
            why = platform::sqlErrorReason(error);
        }
        if (why.empty())
            done.push_back(name + "”");
        else
            failed.push_back(name + "”：" + why);
    }
    std::string text;
    if (tellCompleted && !done.empty()) text += "下列报表文件已按此前修改的代码改好：\n" + Lines(done);
    if (!failed.empty())
        text +=
            "下列报表文件未能按修改的代码改好，其中仍是原来的代码；下次登录、修改代码或打开报表时会再改：\n" +
            Lines(failed);
    if (!text.empty())
        platform::prompt().message(
            text, failed.empty() ? platform::Icon::Information : platform::Icon::Exclamation);
}

namespace {

// The numbers of the reports kept in the year file that report windows show.
std::set<std::int64_t> OpenStoredReports() {
    std::set<std::int64_t> numbers;
    if (!qApp) return numbers;
    for (QWidget* widget : QApplication::allWidgets())
        if (const auto* frame = qobject_cast<const CKwbbChildFrm*>(widget);
            frame && frame->Document().m_nSaveKind != 0 && frame->Document().m_nReportNo >= 0)
            numbers.insert(frame->Document().m_nReportNo);
    return numbers;
}

// The report a year file's text belongs to; -1 for a text of no report.
std::int64_t ReportOf(CDaoDatabase* db, const TextReference& reference) {
    const auto& places = code_refs::TextPlaces();
    if (reference.place >= places.size()) return -1;
    const std::string& table = places[reference.place].table;
    std::string sql;
    if (table == "bbInfo5" || table == "bbInfo6") sql = "Select nNo From " + table + " Where rowid=?";
    if (table == "KWVAR") sql = "Select iif(nSoft=3,nNo,-1) From KWVAR Where rowid=?";
    if (sql.empty()) return -1;
    platform::Statement row(*db, sql);
    row.bind(1, reference.rowid);
    return row.step() ? row.int64(0) : -1;
}

}  // namespace

bool MayChangeOpenReports(CDaoDatabase* db, const std::vector<TextReference>& references,
                          const CodeChanges& changes) {
    const std::set<std::int64_t> open = OpenStoredReports();
    if (open.empty()) return true;
    std::set<std::int64_t> named;
    for (const TextReference& reference : references)
        if (const std::int64_t report = ReportOf(db, reference); open.contains(report)) named.insert(report);
    if (named.empty()) return true;
    std::string list;
    for (const std::int64_t report : named) {
        platform::Statement row(*db, "Select RTrim(sNa) From bbInfo Where nNo=?");
        row.bind(1, report);
        list += (list.empty() ? "" : "、") + std::string("报表(") + std::to_string(report) + ")" +
                (row.step() ? row.text(0) : std::string());
    }
    platform::prompt().message(
        list + "正在报表窗口中打开，窗口存盘时会写回旧的代码。\n请先关闭报表窗口，再修改" +
            code_refs::ChangedCodes(changes) + "。",
        platform::Icon::Stop);
    return false;
}

namespace {

// The file's steps as one text, to compare the record of two copies of the year file.
std::string StepsText(CDaoDatabase* db, const std::string& name) {
    std::string text;
    for (const CodeChanges& step : ChangesOf(db, FileSteps(db, name))) {
        for (const CodeChange& change : step)
            text += std::to_string(static_cast<int>(change.kind)) + '\x1f' + change.oldCode + '\x1f' +
                    change.newCode + '\x1f' + std::to_string(static_cast<int>(change.match)) + '\x1e';
        text += '\x1d';
    }
    return text;
}

std::string FolderOf(CDaoDatabase* db) {
    std::error_code error;
    return std::filesystem::absolute(db->name(), error).parent_path().string();
}

}  // namespace

PendingFileSteps PendingFilesNow(CDaoDatabase* db) {
    PendingFileSteps pending;
    if (!db || !TableExists(db, "bbCodeFile")) return pending;
    for (const std::string& name : PendingNames(db))
        pending[name] = StepsText(db, name);
    return pending;
}

std::string SettleRestoredFiles(CDaoDatabase* db, const PendingFileSteps& before) {
    if (!db || !TableExists(db, "bbCodeFile")) return {};
    CreatePendingFileTables(db);  // a backup from before the mark
    const std::string folder = FolderOf(db);
    std::vector<std::string> kept;
    std::vector<std::string> dropped;
    for (const std::string& name : PendingNames(db)) {
        const auto same = before.find(name);
        // The replaced data still had the steps of the backup (and maybe later ones) for the file.
        if (same != before.end() && same->second.starts_with(StepsText(db, name))) {
            kept.push_back(name + "”");
            continue;
        }
        const report_files::FoundFile found = report_files::ReadToRewrite(PathOf(folder, name));
        const bool done = found.failed.empty() && HoldsItsMark(db, name, found.bytes);
        dropped.push_back(name + (done ? "”" : "”（备份之后已被改动，请核对其中的代码）"));
        Forget(db, name);
    }
    std::string text;
    if (!dropped.empty())
        text +=
            "备份时尚未改好的下列报表文件在备份之后已经改过，不再按备份中记录的代码修改：\n" + Lines(dropped);
    if (!kept.empty()) text += "下列报表文件仍是原来的代码，重新登录时会按修改的代码改好：\n" + Lines(kept);
    return text;
}
