#include "reports/report_file_pending.h"

#include <unistd.h>

#include <QApplication>
#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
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
using code_refs::Completion;
using code_refs::TextReference;

namespace {

// sDone: the mark (ContentMark) of the content the file's pending steps give; a file that holds it is
// done, which a rewrite cut off between putting it in place and its commit leaves behind. sKey: a
// step's identity, the same in every copy of the year file, so that a restore finds the steps the
// backup and the replaced data share.
constexpr std::string_view kTables[] = {
    "Create Table bbCodeStep(nStep Long,nOrder Long,nKind Long,sOld Char(30),sNew Char(30),nMatch Long,"
    "sKey Char(40))",
    "Create Index bbCodeStep_key On bbCodeStep(nStep,nOrder)",
    "Create Table bbCodeFile(nStep Long,sPath Char(250),sDone Char(64),nApplied Long)",
    "Create Index bbCodeFile_key On bbCodeFile(sPath,nStep)",
    "Create Index bbCodeFile_pending On bbCodeFile(nApplied,sPath)",
};

// Columns later versions added. Rows from before them are pending steps without a key.
struct Upgrade {
    std::string_view table;
    std::string_view column;
    std::vector<std::string_view> statements;
};
const Upgrade kUpgrades[] = {
    {"bbCodeFile",
     "sDone",
     {"Alter Table bbCodeFile Add Column sDone Text COLLATE GBK CHECK(Len(sDone)<=64)"}},
    {"bbCodeStep", "sKey", {"Alter Table bbCodeStep Add Column sKey Text COLLATE GBK CHECK(Len(sKey)<=40)"}},
    {"bbCodeFile",
     "nApplied",
     {"Alter Table bbCodeFile Add Column nApplied Long Not Null Default 0",
      "Create Index bbCodeFile_pending On bbCodeFile(nApplied,sPath)"}},
};

std::string Relative(const std::string& folder, const std::string& path) {
    return std::filesystem::path(path).lexically_relative(folder).generic_string();
}

std::string PathOf(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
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

std::vector<std::string> PendingNames(CDaoDatabase* db) {
    std::vector<std::string> names;
    platform::Statement row(*db, "Select Distinct sPath From bbCodeFile Where nApplied=0 Order By sPath");
    while (row.step())
        names.push_back(row.text(0));
    return names;
}

// Every file's pending steps and mark, read at once at the start of a unit of work (its write lock
// keeps them as read), with each step's changes read once however many files take it.
class PendingRows {
  public:
    struct File {
        std::vector<std::int64_t> steps;
        std::string mark;
    };
    explicit PendingRows(CDaoDatabase* db) : db_(db) {
        platform::Statement row(
            *db, "Select sPath,nStep,RTrim(sDone) From bbCodeFile Where nApplied=0 Order By sPath,nStep");
        while (row.step()) {
            File& file = files_[row.text(0)];
            if (file.steps.empty() || file.steps.back() != row.int64(1)) file.steps.push_back(row.int64(1));
            file.mark = std::max(file.mark, row.text(2));
        }
    }
    // Nothing for a file without pending steps.
    const File* Of(const std::string& name) const {
        const auto file = files_.find(name);
        return file == files_.end() ? nullptr : &file->second;
    }
    std::vector<CodeChanges> ChangesOf(const std::vector<std::int64_t>& steps) {
        std::vector<CodeChanges> changes;
        for (const std::int64_t step : steps) {
            auto known = changes_.find(step);
            if (known == changes_.end()) known = changes_.emplace(step, StepChanges(db_, step)).first;
            changes.push_back(known->second);
        }
        return changes;
    }

  private:
    CDaoDatabase* db_;
    std::map<std::string, File> files_;
    std::map<std::int64_t, CodeChanges> changes_;
};

// The file's pending rows take the mark, or turn applied; each statement prepared once per unit.
struct RowWrites {
    explicit RowWrites(CDaoDatabase* db)
        : mark(*db, "Update bbCodeFile Set sDone=? Where sPath=? And nApplied=0"),
          applied(*db, "Update bbCodeFile Set nApplied=1,sDone=Null Where sPath=? And nApplied=0") {}
    void Mark(const std::string& name, const std::string& done) {
        mark.bind(1, std::string_view(done)).bind(2, std::string_view(name));
        mark.step();
        mark.reset();
    }
    // The file's pending steps are in it: they stay recorded as applied, for a restore to undo.
    void Applied(const std::string& name) {
        applied.bind(1, std::string_view(name));
        applied.step();
        applied.reset();
    }
    platform::Statement mark;
    platform::Statement applied;
};

// The file holds what its pending steps give: a rewrite put it in place and was cut off before its
// rows turned applied. Applying the steps again would be wrong where a later step maps a code back
// onto an earlier one's old code.
bool HoldsItsMark(const std::string& mark, const std::string& bytes) {
    return !mark.empty() && mark == report_files::ContentMark(bytes);
}

// Inside a change's unit of work: the steps an earlier rewrite put in place before it was cut off
// turn applied.
void AppliedIfDone(CDaoDatabase* db, const std::string& folder, const std::set<std::string>& names) {
    const PendingRows rows(db);
    std::optional<RowWrites> writes;
    for (const std::string& name : names) {
        const PendingRows::File* file = rows.Of(name);
        if (!file || file->mark.empty()) continue;
        const report_files::FoundFile found = report_files::ReadToRewrite(PathOf(folder, name));
        if (!found.failed.empty() || !HoldsItsMark(file->mark, found.bytes)) continue;
        if (!writes) writes.emplace(db);
        writes->Applied(name);
    }
}

std::string NewKey() {
    return QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

// Adds a step with its changes and key (the caller adds its files); answers its number.
std::int64_t AddStep(CDaoDatabase* db, const CodeChanges& changes, const std::string& key) {
    const std::int64_t step = GetSqlLong(db, "Select iif(Count(*)>0,Max(nStep)+1,1) From bbCodeStep");
    platform::Statement change(
        *db, "Insert Into bbCodeStep(nStep,nOrder,nKind,sOld,sNew,nMatch,sKey) Values(?,?,?,?,?,?,?)");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const CodeChange& each = changes[i];
        change.bind(1, step)
            .bind(2, static_cast<std::int64_t>(i))
            .bind(3, static_cast<std::int64_t>(each.kind))
            .bind(4, std::string_view(each.oldCode))
            .bind(5, std::string_view(each.newCode))
            .bind(6, static_cast<std::int64_t>(each.match))
            .bind(7, std::string_view(key));
        change.step();
        change.reset();
    }
    return step;
}

void AddFiles(CDaoDatabase* db, std::int64_t step, const std::vector<std::string>& names, bool applied) {
    platform::Statement file(*db, "Insert Into bbCodeFile(nStep,sPath,nApplied) Values(?,?,?)");
    for (const std::string& name : names) {
        file.bind(1, step).bind(2, std::string_view(name)).bind(3, std::int64_t{applied ? 1 : 0});
        file.step();
        file.reset();
    }
}

}  // namespace

void CreatePendingFileTables(CDaoDatabase* db) {
    const bool create = !TableExists(db, "bbCodeFile");
    std::vector<const Upgrade*> upgrades;
    for (const Upgrade& upgrade : kUpgrades)
        if (!create && !FieldExists(db, upgrade.table, upgrade.column)) upgrades.push_back(&upgrade);
    if (!create && upgrades.empty()) return;  // a search reads on without a write lock
    platform::Transaction work(*db);
    if (create)
        for (std::string_view statement : kTables)
            db->execute(statement, platform::dbFailOnError);
    for (const Upgrade* upgrade : upgrades)
        for (std::string_view statement : upgrade->statements)
            db->execute(statement, platform::dbFailOnError);
    work.commit();
}

std::map<std::string, PendingSteps> PendingStepsByFile(CDaoDatabase* db) {
    std::map<std::string, PendingSteps> pending;
    if (!db || !TableExists(db, "bbCodeFile")) return pending;
    CreatePendingFileTables(db);
    std::map<std::int64_t, CodeChanges> steps;
    platform::Statement row(
        *db, "Select sPath,nStep,RTrim(sDone) From bbCodeFile Where nApplied=0 Order By sPath,nStep");
    while (row.step()) {
        const std::int64_t step = row.int64(1);
        auto known = steps.find(step);
        if (known == steps.end()) known = steps.emplace(step, StepChanges(db, step)).first;
        PendingSteps& file = pending[row.text(0)];
        file.steps.push_back(known->second);
        file.mark = std::max(file.mark, row.text(2));
    }
    return pending;
}

void RecordPendingFiles(CDaoDatabase* db, const std::string& folder, const CodeChanges& changes,
                        const std::vector<TextReference>& references) {
    std::set<std::string> names;
    for (const TextReference& reference : references)
        if (reference.file && !reference.figuresOnly) names.insert(Relative(folder, reference.file->path));
    if (names.empty()) return;
    CreatePendingFileTables(db);
    AppliedIfDone(db, folder, names);
    AddFiles(db, AddStep(db, changes, NewKey()), {names.begin(), names.end()}, false);
}

namespace {

// A rewrite prepared in the first unit of work: the temporary holds the new content, whose mark is set.
struct Prepared {
    std::string name;
    std::vector<std::int64_t> steps;
    report_files::FoundFile found;
    std::string temporary;
    std::string mark;
};

struct Outcome {
    std::vector<std::string> done;    // lines "name”"
    std::vector<std::string> failed;  // lines "name”：why"
    void Done(const std::string& name) { done.push_back(name + "”"); }
    void Failed(const std::string& name, const std::string& why) { failed.push_back(name + "”：" + why); }
};

void RemoveTemporaries(const std::vector<Prepared>& prepared, std::size_t from) {
    for (std::size_t i = from; i < prepared.size(); ++i)
        ::unlink(prepared[i].temporary.c_str());
}

// What a unit of work of a completion works with: the pending rows as read at its start, the
// statements writing them, the folders whose leftover temporaries were removed.
struct Unit {
    explicit Unit(CDaoDatabase* db) : rows(db), writes(db) {}
    PendingRows rows;
    RowWrites writes;
    report_files::TemporarySweep sweep;
};

// One file's new content written beside it and its mark set; nothing added when the file needs no
// rewrite (its rows turn applied) or cannot take one (told in `outcome`).
void PrepareOne(Unit& unit, const std::string& folder, const std::string& name,
                std::vector<Prepared>& prepared, Outcome& outcome) {
    const PendingRows::File* pending = unit.rows.Of(name);
    if (!pending) {  // another program completed it meanwhile
        outcome.Done(name);
        return;
    }
    Prepared one{name, pending->steps, {}, {}, {}};
    report_files::AtFault(report_files::FaultPoint::beforeFile, name);
    const std::string path = PathOf(folder, name);
    one.found = report_files::ReadToRewrite(path);
    if (!one.found.target.empty()) unit.sweep.RemoveBeside(one.found.target);
    if (!one.found.failed.empty()) return outcome.Failed(name, one.found.failed);
    const std::string& bytes = one.found.bytes;
    const std::string rewritten =
        HoldsItsMark(pending->mark, bytes)
            ? bytes
            : report_files::ApplySteps(path, one.found, unit.rows.ChangesOf(one.steps));
    if (rewritten == bytes) {
        unit.writes.Applied(name);
        return outcome.Done(name);
    }
    if (one.found.readOnly) return outcome.Failed(name, "文件只读");
    if (std::string failed = report_files::WriteTemporary(one.found.target, rewritten, one.temporary);
        !failed.empty())
        return outcome.Failed(name, failed);
    one.mark = report_files::ContentMark(rewritten);
    prepared.push_back(std::move(one));
    report_files::AtFault(report_files::FaultPoint::temporaryWritten, name);
    unit.writes.Mark(name, prepared.back().mark);
}

// The first unit of work: every file's new content beside it, synced, and the marks committed at once.
std::vector<Prepared> PrepareAll(CDaoDatabase* db, const std::string& folder,
                                 const std::vector<std::string>& names, Outcome& outcome) {
    std::vector<Prepared> prepared;
    report_files::Progress progress(names.size());
    try {
        platform::Transaction work(*db);
        Unit unit(db);
        for (const std::string& name : names) {
            progress.Step();
            PrepareOne(unit, folder, name, prepared, outcome);
        }
        work.commit();
    } catch (const platform::SqlError&) {
        RemoveTemporaries(prepared, 0);  // the year file took no mark: the contents stay unused
        throw;
    }
    return prepared;
}

// The second unit of work: each prepared content put in place when nothing changed since it was
// prepared (another program may have completed the file, recorded a further step or removed the
// temporary as one a cut-off left), the folders synced, then the rows turned applied. A file to
// prepare again goes to `again`.
void PutAllInPlace(CDaoDatabase* db, const std::vector<Prepared>& prepared, Outcome& outcome,
                   std::vector<std::string>& again) {
    platform::Transaction work(*db);
    const PendingRows rows(db);
    RowWrites writes(db);
    std::set<std::string> folders;
    std::vector<std::string> placed;
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        const Prepared& one = prepared[i];
        try {
            const PendingRows::File* pending = rows.Of(one.name);
            std::error_code error;
            if (!pending || pending->steps != one.steps || pending->mark != one.mark ||
                !report_files::Unchanged(one.found) || !std::filesystem::exists(one.temporary, error)) {
                ::unlink(one.temporary.c_str());
                if (!pending)
                    outcome.Done(one.name);
                else
                    again.push_back(one.name);
                continue;
            }
            if (std::string failed = report_files::Replace(one.temporary, one.found.target);
                !failed.empty()) {
                outcome.Failed(one.name, failed);
                continue;
            }
            folders.insert(std::filesystem::path(one.found.target).parent_path().string());
            report_files::AtFault(report_files::FaultPoint::replaced, one.name);
            writes.Applied(one.name);
            placed.push_back(one.name);
        } catch (...) {
            RemoveTemporaries(prepared, i + 1);
            throw;
        }
    }
    for (const std::string& folder : folders)
        report_files::SyncFolder(folder);
    work.commit();
    for (const std::string& name : placed)
        outcome.Done(name);
}

// The files' steps applied, in as many rounds as other programs' writes meanwhile need.
Outcome CompleteAll(CDaoDatabase* db, const std::string& folder, std::vector<std::string> names) {
    constexpr int kAttempts = 3;
    Outcome outcome;
    for (int attempt = 0; attempt < kAttempts && !names.empty(); ++attempt) {
        Outcome round;
        std::vector<std::string> again;
        try {
            const std::vector<Prepared> prepared = PrepareAll(db, folder, names, round);
            for (const Prepared& one : prepared)
                report_files::AtFault(report_files::FaultPoint::marked, one.name);
            PutAllInPlace(db, prepared, round, again);
        } catch (const platform::SqlError& error) {
            // Nothing of the round is recorded as done; a file put in place holds its mark.
            const std::string why = platform::sqlErrorReason(error);
            for (const std::string& name : names)
                outcome.Failed(name, why);
            return outcome;
        }
        outcome.done.insert(outcome.done.end(), round.done.begin(), round.done.end());
        outcome.failed.insert(outcome.failed.end(), round.failed.begin(), round.failed.end());
        names = std::move(again);
    }
    for (const std::string& name : names)
        outcome.Failed(name, "其他程序同时在改这个文件");
    return outcome;
}

// What the user reads of a completion: a list in the box, or past this many lines a count with the
// list to scroll below it.
constexpr std::size_t kListedInText = 20;

struct Headings {
    std::string_view done;  // empty: the files completed are not told
    std::string_view failed;
};

Headings HeadingsOf(Completion completion) {
    constexpr std::string_view kFailed =
        "下列报表文件未能按修改的代码改好，其中仍是原来的代码；下次登录、修改代码或打开报表时会再改";
    switch (completion) {
        case Completion::afterChange:
            return {{}, kFailed};
        case Completion::atLogOn:
            return {"下列报表文件已按此前修改的代码改好", kFailed};
        case Completion::afterRestore:
            return {"下列报表文件已按恢复的数据改回当时的代码",
                    "下列报表文件未能按恢复的数据改回当时的代码，仍记着待改；下次登录、修改代码或打开报表时"
                    "会再改"};
    }
    return {};
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "报表文件“" + line + "\n";
    return text;
}

void Tell(const Outcome& outcome, Completion completion) {
    const Headings headings = HeadingsOf(completion);
    struct Part {
        std::string_view heading;
        const std::vector<std::string>& lines;
    };
    std::vector<Part> parts;
    if (!headings.done.empty() && !outcome.done.empty()) parts.push_back({headings.done, outcome.done});
    if (!outcome.failed.empty()) parts.push_back({headings.failed, outcome.failed});
    if (parts.empty()) return;
    std::size_t count = 0;
    for (const Part& part : parts)
        count += part.lines.size();
    platform::Message message;
    message.icon = outcome.failed.empty() ? platform::Icon::Information : platform::Icon::Exclamation;
    std::string list;
    for (const Part& part : parts) {
        if (count <= kListedInText) {
            message.text += std::string(part.heading) + "：\n" + Lines(part.lines);
            continue;
        }
        message.text += std::string(part.heading) + "，共" + std::to_string(part.lines.size()) + "个。\n";
        list += std::string(part.heading) + "：\n" + Lines(part.lines);
    }
    if (list.empty()) {
        platform::prompt().show(message);
        return;
    }
    message.text += "文件的名称见“详细信息”。";
    platform::prompt().showWithList(message, list);
}

}  // namespace

void CompletePendingFiles(CDaoDatabase* db, const std::string& folder, Completion completion) {
    // What the change's search kept of its files serves this completion only.
    const auto forget = qScopeGuard([] { report_files::ForgetSearchedFiles(); });
    if (!db || db->transactionDepth() != 0 || !TableExists(db, "bbCodeFile")) return;
    CreatePendingFileTables(db);  // a restored year file from before a column
    const std::vector<std::string> names = PendingNames(db);
    if (names.empty()) return;
    report_files::AtFault(report_files::FaultPoint::pending, {});
    Tell(CompleteAll(db, folder, names), completion);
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
        if (const std::int64_t report = ReportOf(db, reference);
            !reference.figuresOnly && open.contains(report))
            named.insert(report);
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

// The record as one copy of the year file holds it.
struct RecordedStep {
    std::int64_t number = 0;
    std::string key;
    CodeChanges changes;
};
struct RecordedFile {
    std::int64_t step = 0;
    std::string name;
    bool applied = false;
};
struct Record {
    std::vector<RecordedStep> steps;  // in order
    std::vector<RecordedFile> files;
};

// A step recorded before steps had keys is known by its number and changes.
std::string KeyOf(const RecordedStep& step) {
    if (!step.key.empty()) return step.key;
    std::string text = std::to_string(step.number);
    for (const CodeChange& change : step.changes)
        text += '\x1f' + std::to_string(static_cast<int>(change.kind)) + '\x1f' + change.oldCode + '\x1f' +
                change.newCode + '\x1f' + std::to_string(static_cast<int>(change.match));
    return "#" + report_files::ContentMark(text).substr(0, 32);
}

Record ReadRecord(CDaoDatabase* db) {
    Record record;
    platform::Statement step(*db,
                             "Select nStep,RTrim(Coalesce(sKey,'')),nKind,RTrim(sOld),RTrim(sNew),nMatch "
                             "From bbCodeStep Order By nStep,nOrder");
    while (step.step()) {
        if (record.steps.empty() || record.steps.back().number != step.int64(0))
            record.steps.push_back({step.int64(0), step.text(1), {}});
        record.steps.back().changes.push_back({static_cast<code_refs::CodeKind>(step.int64(2)), step.text(3),
                                               step.text(4), static_cast<code_refs::Match>(step.int64(5))});
    }
    for (RecordedStep& each : record.steps)
        each.key = KeyOf(each);
    platform::Statement file(*db, "Select nStep,sPath,nApplied From bbCodeFile Order By nStep,sPath");
    while (file.step())
        record.files.push_back({file.int64(0), file.text(1), file.int64(2) != 0});
    return record;
}

std::vector<std::string> FilesOf(const Record& record, std::int64_t step, bool applied) {
    std::vector<std::string> names;
    for (const RecordedFile& file : record.files)
        if (file.step == step && file.applied == applied) names.push_back(file.name);
    return names;
}

// The change back: every new code to its old one, at once.
CodeChanges Inverse(const CodeChanges& changes) {
    CodeChanges back;
    for (const CodeChange& change : changes)
        back.push_back({change.kind, change.newCode, change.oldCode, change.match});
    return back;
}

}  // namespace

std::any RecordBeforeRestore(CDaoDatabase* db) {
    if (!db || !TableExists(db, "bbCodeFile")) return Record{};
    CreatePendingFileTables(db);
    Record record = ReadRecord(db);
    // A file holding the mark of its pending steps has taken them: a rewrite was cut off.
    std::error_code error;
    const std::string folder = std::filesystem::absolute(db->name(), error).parent_path().string();
    std::set<std::string> done;
    const PendingRows rows(db);
    for (const std::string& name : PendingNames(db)) {
        const PendingRows::File* file = rows.Of(name);
        if (!file || file->mark.empty()) continue;
        const report_files::FoundFile found = report_files::ReadToRewrite(PathOf(folder, name));
        if (found.failed.empty() && HoldsItsMark(file->mark, found.bytes)) done.insert(name);
    }
    for (RecordedFile& file : record.files)
        file.applied = file.applied || done.contains(file.name);
    return record;
}

std::string SettleRestoredFiles(CDaoDatabase* db, const std::any& before) {
    const auto* now = std::any_cast<Record>(&before);
    if (!db || !now || (now->steps.empty() && !TableExists(db, "bbCodeFile"))) return {};
    CreatePendingFileTables(db);  // a backup from before the record or one of its columns
    const Record restored = ReadRecord(db);
    std::size_t shared = 0;
    while (shared < now->steps.size() && shared < restored.steps.size() &&
           now->steps[shared].key == restored.steps[shared].key)
        ++shared;
    db->execute("Delete From bbCodeFile", platform::dbFailOnError);
    db->execute("Delete From bbCodeStep", platform::dbFailOnError);
    // The files' history as the replaced data kept it, whole, so that a later restore of a copy made
    // before this one finds the steps it shares with it. The steps after the backup that a file had not
    // taken yet never apply; a step the files took and a later restore undid is taken again below, as
    // the inverse of its inverse.
    for (std::size_t i = 0; i < now->steps.size(); ++i) {
        const RecordedStep& step = now->steps[i];
        const std::int64_t number = AddStep(db, step.changes, step.key);
        const std::vector<std::string> applied = FilesOf(*now, step.number, true);
        AddFiles(db, number, applied, true);
        if (i >= shared) continue;
        // A shared step either copy names for a file that has not taken it is still to take.
        std::set<std::string> pending;
        for (const std::vector<std::string>& names :
             {FilesOf(*now, step.number, false), FilesOf(restored, restored.steps[i].number, false),
              FilesOf(restored, restored.steps[i].number, true)})
            pending.insert(names.begin(), names.end());
        for (const std::string& name : applied)
            pending.erase(name);
        AddFiles(db, number, {pending.begin(), pending.end()}, false);
    }
    // The steps applied after the backup, undone from the last.
    for (std::size_t i = now->steps.size(); i-- > shared;) {
        const std::vector<std::string> applied = FilesOf(*now, now->steps[i].number, true);
        if (!applied.empty())
            AddFiles(db, AddStep(db, Inverse(now->steps[i].changes), NewKey()), applied, false);
    }
    // The backup's own steps the replaced data did not share (a copy of another history): taken anew.
    for (std::size_t i = shared; i < restored.steps.size(); ++i) {
        const RecordedStep& step = restored.steps[i];
        std::vector<std::string> files = FilesOf(restored, step.number, true);
        std::ranges::copy(FilesOf(restored, step.number, false), std::back_inserter(files));
        if (!files.empty()) AddFiles(db, AddStep(db, step.changes, step.key), files, false);
    }
    return {};
}
