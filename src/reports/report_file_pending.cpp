#include "reports/report_file_pending.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include "core/data_access.h"
#include "platform/database.h"
#include "platform/left_files.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/unit_of_work.h"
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
// backup and the replaced data share. sFile, sRead: the file a pending step was recorded for (device,
// inode, birth) and the mark of its content then: another file saved under the name does not take it.
// sWrote: what the step wrote into the file (report_files::Written), set with sDone; a restore puts
// it back. sPutBack: a step undoing one the file took, what that step wrote, to put back.
constexpr std::string_view kTables[] = {
    "Create Table bbCodeStep(nStep Long,nOrder Long,nKind Long,sOld Char(30),sNew Char(30),nMatch Long,"
    "sKey Char(40))",
    "Create Index bbCodeStep_key On bbCodeStep(nStep,nOrder)",
    "Create Table bbCodeFile(nStep Long,sPath Char(250),sDone Char(64),nApplied Long,sFile Char(80),"
    "sRead Char(64),sWrote Text,sPutBack Text)",
    "Create Index bbCodeFile_key On bbCodeFile(sPath,nStep)",
    "Create Index bbCodeFile_pending On bbCodeFile(nApplied,sPath)",
};

// A report window's save, recorded and committed before its file goes in place (see RecordFileSave):
// sPath, the file; sTemp, the file beside it holding the new content; sBefore, sAfter, the marks of what
// the file held and will hold. The save's own row has no nStep; each other row is one of the file's rows
// of bbCodeFile (by nStep, nApplied) as it is to stand once the file holds the new content.
constexpr std::string_view kSaveTables[] = {
    "Create Table bbCodeSave(sPath Char(250),sTemp Text,sBefore Char(64),sAfter Char(64),nStep Long,"
    "nApplied Long,sRead Char(64),sFile Char(80),sWrote Text,sPutBack Text)",
    "Create Index bbCodeSave_key On bbCodeSave(sPath)",
};

// A put-back's content mark no content has (sRead): the file was rewritten otherwise before it took the
// put-back, or between the steps it undid, so it left other places than the steps before those did.
constexpr std::string_view kRewritten = "!";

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
    // Rows from before these: pending steps of whatever file has the name, applied steps a restore
    // undoes by their inverse.
    {"bbCodeFile",
     "sFile",
     {"Alter Table bbCodeFile Add Column sFile Text COLLATE GBK CHECK(Len(sFile)<=80)"}},
    {"bbCodeFile",
     "sRead",
     {"Alter Table bbCodeFile Add Column sRead Text COLLATE GBK CHECK(Len(sRead)<=64)"}},
    {"bbCodeFile", "sWrote", {"Alter Table bbCodeFile Add Column sWrote Text COLLATE GBK"}},
    {"bbCodeFile", "sPutBack", {"Alter Table bbCodeFile Add Column sPutBack Text COLLATE GBK"}},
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
        std::vector<std::optional<report_files::Written>> putBacks;  // by step
        std::string mark;
        std::vector<std::string> reads;  // by step: the mark of the content its change read, or ""
        std::vector<std::vector<report_files::Formula>> keeps;  // by step: the formulas a change leaves
        std::vector<bool> broken;  // by step: a put-back across a file rewritten between the steps it undoes
        std::vector<bool> anew;    // by step: a change of a restored copy a restore takes again
    };
    explicit PendingRows(CDaoDatabase* db) : db_(db) {
        platform::Statement row(*db,
                                "Select sPath,nStep,RTrim(sDone),RTrim(Coalesce(sRead,'')),sPutBack,sWrote "
                                "From bbCodeFile Where nApplied=0 Order By sPath,nStep");
        while (row.step()) {
            File& file = files_[row.text(0)];
            if (file.steps.empty() || file.steps.back() != row.int64(1)) {
                file.steps.push_back(row.int64(1));
                file.putBacks.push_back(PutBackOf(row));
                const bool putBack = file.putBacks.back().has_value();
                const std::optional<report_files::Written> taken = putBack ? std::nullopt : TakenOf(row);
                file.reads.push_back(putBack ? std::string() : row.text(3));
                file.keeps.push_back(taken ? taken->named : std::vector<report_files::Formula>());
                file.broken.push_back(putBack && row.text(3) == kRewritten);
                file.anew.push_back(taken && taken->after == report_files::kLeftOnly);
            }
            file.mark = std::max(file.mark, row.text(2));
        }
    }
    // Nothing for a file without pending steps.
    const File* Of(const std::string& name) const {
        const auto file = files_.find(name);
        return file == files_.end() ? nullptr : &file->second;
    }
    const std::map<std::string, File>& Files() const { return files_; }
    std::vector<report_files::FileStep> StepsOf(const File& file) {
        std::vector<report_files::FileStep> steps;
        for (std::size_t i = 0; i < file.steps.size(); ++i) {
            auto known = changes_.find(file.steps[i]);
            if (known == changes_.end())
                known = changes_.emplace(file.steps[i], StepChanges(db_, file.steps[i])).first;
            steps.push_back({known->second, file.putBacks[i], file.keeps[i]});
        }
        return steps;
    }

  private:
    // What a pending change's row keeps: a change a restore takes again is marked so ("+"), with the
    // formulas that restore's put-back left on its codes, to leave (kept with its row as formulas to
    // name); the record its rewrite set meanwhile keeps them too.
    static std::optional<report_files::Written> TakenOf(const platform::Statement& row) {
        if (row.isNull(5)) return std::nullopt;
        return report_files::DecodeWritten(row.text(5));
    }
    // A put-back whose record cannot be read puts back nothing: it is refused as for a changed file.
    static std::optional<report_files::Written> PutBackOf(const platform::Statement& row) {
        if (row.isNull(4)) return std::nullopt;
        std::optional<report_files::Written> written = report_files::DecodeWritten(row.text(4));
        return written ? written : report_files::Written{std::string(report_files::kUnreadable), {}};
    }
    CDaoDatabase* db_;
    std::map<std::string, File> files_;
    std::map<std::int64_t, CodeChanges> changes_;
};

// The file's pending rows take what their steps wrote, turn applied, or go; each statement prepared
// once per unit.
struct RowWrites {
    explicit RowWrites(CDaoDatabase* db)
        : wrote(*db,
                "Update bbCodeFile Set sDone=?,sWrote=?,sRead=Coalesce(?,sRead) "
                "Where sPath=? And nStep=? And nApplied=0"),
          applied(*db, "Update bbCodeFile Set nApplied=1,sDone=Null Where sPath=? And nApplied=0"),
          dropped(*db, "Delete From bbCodeFile Where sPath=? And nStep=? And nApplied=0") {}
    // `done`: the mark of the content all the file's pending steps give; `read`: the content the step
    // takes, when the step before it in the same rewrite left it ("" keeps what its change read).
    void Wrote(const std::string& name, std::int64_t step, const std::string& done,
               const report_files::Written& written, const std::string& read) {
        const std::string record = report_files::EncodeWritten(written);
        wrote.bind(1, std::string_view(done)).bind(2, std::string_view(record));
        if (read.empty())
            wrote.bindNull(3);
        else
            wrote.bind(3, std::string_view(read));
        wrote.bind(4, std::string_view(name)).bind(5, step);
        wrote.step();
        wrote.reset();
    }
    // The file's pending steps are in it: they stay recorded as applied, for a restore to undo.
    void Applied(const std::string& name) {
        applied.bind(1, std::string_view(name));
        applied.step();
        applied.reset();
    }
    void Dropped(const std::string& name, std::int64_t step) {
        dropped.bind(1, std::string_view(name)).bind(2, step);
        dropped.step();
        dropped.reset();
    }
    platform::Statement wrote;
    platform::Statement applied;
    platform::Statement dropped;
};

// The file holds what its pending steps give: a rewrite put it in place and was cut off before its
// rows turned applied. Applying the steps again would be wrong where a later step maps a code back
// onto an earlier one's old code.
bool HoldsItsMark(const std::string& mark, const report_files::FoundFile& found) {
    return !mark.empty() && mark == found.mark;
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
        if (!found.failed.empty() || !HoldsItsMark(file->mark, found)) continue;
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

// A file's row of a step as a record writes it: the file as the step found it, what the step wrote
// (an applied step's), what it puts back (a step undoing one the file took).
struct FileRow {
    std::string name;
    std::string file;
    std::string read;
    std::string wrote;
    std::optional<std::string> putBack;
};

void AddFiles(CDaoDatabase* db, std::int64_t step, const std::vector<FileRow>& rows, bool applied) {
    platform::Statement file(*db,
                             "Insert Into bbCodeFile(nStep,sPath,nApplied,sFile,sRead,sWrote,sPutBack) "
                             "Values(?,?,?,?,?,?,?)");
    const auto text = [&](int column, const std::string& value) {
        if (value.empty())
            file.bindNull(column);
        else
            file.bind(column, std::string_view(value));
    };
    for (const FileRow& row : rows) {
        file.bind(1, step).bind(2, std::string_view(row.name)).bind(3, std::int64_t{applied ? 1 : 0});
        text(4, row.file);
        text(5, row.read);
        text(6, row.wrote);
        if (row.putBack)
            file.bind(7, std::string_view(*row.putBack));
        else
            file.bindNull(7);
        file.step();
        file.reset();
    }
}

}  // namespace

void CreatePendingFileTables(CDaoDatabase* db) {
    const bool create = !TableExists(db, "bbCodeFile");
    const bool saves = !TableExists(db, "bbCodeSave");
    std::vector<const Upgrade*> upgrades;
    for (const Upgrade& upgrade : kUpgrades)
        if (!create && !FieldExists(db, upgrade.table, upgrade.column)) upgrades.push_back(&upgrade);
    if (!create && !saves && upgrades.empty()) return;  // a search reads on without a write lock
    platform::Transaction work(*db);
    if (create)
        for (std::string_view statement : kTables)
            db->execute(statement, platform::dbFailOnError);
    if (saves)
        for (std::string_view statement : kSaveTables)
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
    PendingRows rows(db);
    for (const auto& [name, file] : rows.Files())
        pending[name] = {rows.StepsOf(file), file.mark, file.reads};
    return pending;
}

std::size_t FirstStepTaken(const std::vector<std::string>& reads, const std::string& contentMark) {
    const auto first = std::ranges::find_if(
        reads, [&](const std::string& read) { return read.empty() || read == contentMark; });
    return static_cast<std::size_t>(first - reads.begin());
}

std::vector<report_files::FileStep> StepsTaken(const PendingSteps& pending, const std::string& contentMark) {
    if (!pending.mark.empty() && pending.mark == contentMark) return {};
    const std::size_t first = FirstStepTaken(pending.reads, contentMark);
    if (first >= pending.steps.size()) return {};
    return {pending.steps.begin() + static_cast<std::ptrdiff_t>(first), pending.steps.end()};
}

void RecordPendingFiles(CDaoDatabase* db, const std::string& folder, const CodeChanges& changes,
                        const std::vector<TextReference>& references) {
    std::map<std::string, FileRow> files;
    for (const TextReference& reference : references)
        if (reference.file && !reference.figuresOnly) {
            const std::string name = Relative(folder, reference.file->path);
            if (files.contains(name)) continue;
            const report_files::FoundAs found = report_files::FoundAsSearched(reference.file->path);
            files[name] = {name, found.identity, found.contentMark, {}, {}};
        }
    if (files.empty()) return;
    CreatePendingFileTables(db);
    SettleCutSaves(db, {});
    std::set<std::string> names;
    std::vector<FileRow> rows;
    for (auto& [name, row] : files) {
        names.insert(name);
        rows.push_back(std::move(row));
    }
    AppliedIfDone(db, folder, names);
    AddFiles(db, AddStep(db, changes, NewKey()), rows, false);
}

namespace {

// A rewrite prepared in the first unit of work: the temporary holds the new content, whose mark is set.
struct Prepared {
    std::string name;
    std::vector<std::int64_t> steps;
    report_files::FoundFile found;
    std::string temporary;
    std::string mark;
    std::vector<std::string> named = {};  // Outcome::named's lines, told once the content is in place
    std::vector<std::string> unchained = {};
};

struct Outcome {
    std::vector<std::string> done;     // lines "name”"
    std::vector<std::string> failed;   // lines "name”：why"
    std::vector<std::string> dropped;  // lines "name”：why"
    // lines "name” C5的取数公式“…”：科目“6603”原为“6602”": formulas a put-back could not reach, changed
    // since the step (`named`) or in a file rewritten otherwise between the steps (`unchained`)
    std::vector<std::string> named;
    std::vector<std::string> unchained;
    void Named(const Prepared& one) {
        named.insert(named.end(), one.named.begin(), one.named.end());
        unchained.insert(unchained.end(), one.unchained.begin(), one.unchained.end());
    }
    void Done(const std::string& name) { done.push_back(name + "”"); }
    void Failed(const std::string& name, const std::string& why) { failed.push_back(name + "”：" + why); }
    void Dropped(const std::string& name, const std::string& why) { dropped.push_back(name + "”：" + why); }
};

void RemoveTemporaries(const std::vector<Prepared>& prepared, std::size_t from) {
    for (std::size_t i = from; i < prepared.size(); ++i)
        ::unlink(prepared[i].temporary.c_str());
}

// What a unit of work of a completion works with: the pending rows as read at its start, the
// statements writing them, the folders whose leftover temporaries were removed.
struct Unit {
    explicit Unit(CDaoDatabase* db) : db(db), rows(db), writes(db) {}
    CDaoDatabase* db;
    PendingRows rows;
    RowWrites writes;
    report_files::TemporarySweep sweep;
    bool afterRestore = false;  // the steps a restore takes again are among the pending ones
};

// The file's pending steps go, told once: the file they were recorded for is not there any more.
void DropAll(Unit& unit, const std::string& name, const PendingRows::File& pending, Outcome& outcome,
             const std::string& why) {
    for (const std::int64_t step : pending.steps)
        unit.writes.Dropped(name, step);
    outcome.Dropped(name, why);
}

// Told for a file whose content is not what the steps' change read: it was replaced under its name (a
// new report saved there, a copy put in) before it took them.
constexpr std::string_view kReplaced =
    "修改代码以后文件已被换成别的内容，不是修改时读到的文件，不按那次修改改写";

// The formulas the changes of a file's first `count` pending steps would have rewritten, named with the
// code the year has for what each names: the file no longer holds what those changes read, so they are
// not taken, and a formula left on a code the year moved on would name another account unseen.
std::vector<report_files::Formula> NameNotTaken(Unit& unit, const std::string& path, const std::string& name,
                                                const PendingRows::File& pending, std::size_t count,
                                                const std::string& bytes, Outcome& outcome) {
    PendingRows::File dropped = pending;
    count = std::min(count, dropped.steps.size());
    dropped.steps.resize(count);
    dropped.putBacks.resize(count);
    dropped.reads.resize(count);
    dropped.keeps.resize(count);
    dropped.broken.resize(count);
    dropped.anew.resize(count);
    std::vector<report_files::FileStep> steps = unit.rows.StepsOf(dropped);
    // Led by a put-back that cannot be read: the changes after it are named, none is taken.
    steps.insert(steps.begin(), report_files::FileStep{
                                    {}, report_files::Written{std::string(report_files::kUnreadable), {}}});
    report_files::Rewritten named = report_files::ApplyFileSteps(path, bytes, steps);
    for (const std::string& line : named.unchained)
        outcome.unchained.push_back(name + "”" + line);
    return std::move(named.told);
}

// The year took those steps all the same: they stay recorded as taken by the file as it is, having
// written nothing (their mark of what they read is that of no content), with the formulas just named
// as they stand, still in the codes before the steps. A restore undoing them names the other formulas
// of the file that name a code they gave up, and those the steps after them put back.
void KeepNotTaken(Unit& unit, const std::string& name, const PendingRows::File& pending, std::size_t count,
                  const std::string& mark, std::vector<report_files::Formula> told) {
    report_files::Written written{mark, {}};
    written.named = std::move(told);
    const std::string wrote = report_files::EncodeWritten(written);
    for (std::size_t i = 0; i < count && i < pending.steps.size(); ++i)
        AddFiles(unit.db, pending.steps[i], {{name, {}, std::string(kRewritten), wrote, {}}}, true);
}

// One file's new content written beside it and its mark set; nothing added when the file needs no
// rewrite (its rows turn applied) or cannot take one (told in `outcome`).
void PrepareOne(Unit& unit, const std::string& folder, const std::string& name,
                std::vector<Prepared>& prepared, Outcome& outcome, bool again) {
    const PendingRows::File* pending = unit.rows.Of(name);
    if (!pending) {  // another program completed it meanwhile
        outcome.Done(name);
        return;
    }
    Prepared one{name, {}, {}, {}, {}};
    report_files::AtFault(report_files::FaultPoint::beforeFile, name);
    const std::string path = PathOf(folder, name);
    one.found = report_files::ReadToRewrite(path);
    if (!one.found.target.empty()) unit.sweep.RemoveBeside(one.found.target);
    if (one.found.gone) return DropAll(unit, name, *pending, outcome, "文件已不存在");
    if (!one.found.failed.empty()) return outcome.Failed(name, one.found.failed);
    const std::string& bytes = one.found.bytes;
    if (HoldsItsMark(pending->mark, one.found)) {
        unit.writes.Applied(name);
        return outcome.Done(name);
    }
    // Steps whose change read other content than the file holds now are not its steps.
    // A file written by another program while this completion prepared it is rewritten from what it
    // then holds.
    const std::size_t first = again ? 0 : FirstStepTaken(pending->reads, one.found.mark);
    for (std::size_t i = 0; i < first && i < pending->steps.size(); ++i)
        unit.writes.Dropped(name, pending->steps[i]);
    bool kept = false;  // the steps not taken stay recorded (KeepNotTaken)
    if (first > 0) {
        outcome.Dropped(name, std::string(kReplaced));
        // After a restore the year's codes are the restored ones: a formula such a step would have
        // rewritten names another account now, also when the restore's completion was cut off and the
        // log-on completes it. A report saved anew under the name is its author's.
        kept = unit.afterRestore ||
               std::any_of(pending->anew.begin(), pending->anew.begin() + static_cast<std::ptrdiff_t>(first),
                           [](bool anew) { return anew; });
        if (kept)
            KeepNotTaken(unit, name, *pending, first, one.found.mark,
                         NameNotTaken(unit, path, name, *pending, first, bytes, outcome));
    }
    if (first >= pending->steps.size()) return;
    PendingRows::File taking = *pending;
    taking.steps.erase(taking.steps.begin(), taking.steps.begin() + static_cast<std::ptrdiff_t>(first));
    taking.putBacks.erase(taking.putBacks.begin(),
                          taking.putBacks.begin() + static_cast<std::ptrdiff_t>(first));
    taking.keeps.erase(taking.keeps.begin(), taking.keeps.begin() + static_cast<std::ptrdiff_t>(first));
    taking.broken.erase(taking.broken.begin(), taking.broken.begin() + static_cast<std::ptrdiff_t>(first));
    const std::vector<report_files::FileStep> steps = unit.rows.StepsOf(taking);
    report_files::Rewritten rewritten = report_files::ApplySteps(path, one.found, steps);
    std::vector<report_files::Written> written;
    std::vector<bool> broken;
    for (std::size_t i = 0; i < taking.steps.size(); ++i) {
        if (!rewritten.refused[i]) {
            one.steps.push_back(taking.steps[i]);
            written.push_back(std::move(rewritten.written[i]));
            broken.push_back(taking.broken[i]);
        } else {
            unit.writes.Dropped(name, taking.steps[i]);
        }
    }
    // The formulas changed since the step a put-back undoes keep its codes, and so do those of a file
    // rewritten otherwise between the steps.
    for (const std::string& line : rewritten.changed)
        one.named.push_back(name + "”" + line);
    for (const std::string& line : rewritten.unchained)
        one.unchained.push_back(name + "”" + line);
    const bool refused = one.steps.size() < taking.steps.size();
    if (refused) outcome.Dropped(name, "代码改过以后文件又被改动，不能按记录改回，其中仍是现在的代码");
    // The last step's record holds the mark of the content they all give.
    one.mark = written.empty() ? report_files::ContentMark(rewritten.content) : written.back().after;
    // A put-back taken first keeps the content it found: a later restore passing over it sees whether
    // it found what the steps it undid left.
    const std::string firstRead =
        !one.steps.empty() && (taking.putBacks.front() || kept) ? one.found.mark : std::string();
    const auto record = [&unit, &name, &written, &broken, steps = one.steps, mark = one.mark, firstRead] {
        // Each step after the first read what the one before it left: the chain a restore follows. A
        // put-back across a break in its steps' chain breaks it too.
        for (std::size_t i = 0; i < steps.size(); ++i)
            unit.writes.Wrote(name, steps[i], mark, written[i],
                              broken[i] ? std::string(kRewritten)
                              : i == 0  ? firstRead
                                        : written[i - 1].after);
    };
    if (rewritten.content == bytes) {
        record();
        unit.writes.Applied(name);
        // A file whose put-back reached none of its texts is told only by its formulas named.
        if (!refused && one.named.empty() && one.unchained.empty()) outcome.Done(name);
        outcome.Named(one);
        return;
    }
    if (one.found.readOnly) return outcome.Failed(name, "文件只读");
    if (std::string failed = report_files::WriteTemporary(one.found.target, rewritten.content, one.temporary);
        !failed.empty())
        return outcome.Failed(name, failed);
    prepared.push_back(std::move(one));
    report_files::AtFault(report_files::FaultPoint::temporaryWritten, name);
    record();
}

// The first unit of work: every file's new content beside it, synced, and the marks committed at once.
std::vector<Prepared> PrepareAll(CDaoDatabase* db, const std::string& folder,
                                 const std::vector<std::string>& names, Outcome& outcome, bool again,
                                 bool afterRestore) {
    std::vector<Prepared> prepared;
    report_files::Progress progress(names.size());
    try {
        platform::Transaction work(*db);
        Unit unit(db);
        unit.afterRestore = afterRestore;
        for (const std::string& name : names) {
            progress.Step();
            PrepareOne(unit, folder, name, prepared, outcome, again);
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
    std::vector<const Prepared*> placed;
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
            placed.push_back(&one);
        } catch (...) {
            RemoveTemporaries(prepared, i + 1);
            throw;
        }
    }
    for (const std::string& folder : folders)
        report_files::SyncFolder(folder);
    work.commit();
    for (const Prepared* one : placed) {
        // A file with formulas left on later codes is told by them alone.
        if (one->named.empty() && one->unchained.empty()) outcome.Done(one->name);
        outcome.Named(*one);
    }
}

// The files' steps applied, in as many rounds as other programs' writes meanwhile need.
Outcome CompleteAll(CDaoDatabase* db, const std::string& folder, std::vector<std::string> names,
                    bool afterRestore) {
    constexpr int kAttempts = 3;
    Outcome outcome;
    for (int attempt = 0; attempt < kAttempts && !names.empty(); ++attempt) {
        Outcome round;
        std::vector<std::string> again;
        try {
            const std::vector<Prepared> prepared =
                PrepareAll(db, folder, names, round, attempt > 0, afterRestore);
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
        outcome.dropped.insert(outcome.dropped.end(), round.dropped.begin(), round.dropped.end());
        outcome.named.insert(outcome.named.end(), round.named.begin(), round.named.end());
        outcome.unchained.insert(outcome.unchained.end(), round.unchained.begin(), round.unchained.end());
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

// Steps recorded for a file that is gone, or that it can no longer take, are no longer kept: told once.
constexpr std::string_view kDropped = "下列报表文件记着的代码修改已取消，以后不再改写，也不再提示";
// Formulas a report window changed after a change of code: the restore could not put their codes back.
constexpr std::string_view kNamed =
    "下列报表文件的公式在代码修改以后又在报表窗口中改过，不能按记录改回，其中仍是修改后的代码，在恢复的数据中"
    "另有所指，请打开报表改为原来的代码";

// Formulas of a file rewritten otherwise (by another program, or a copy put over it) between two
// changes of code: the record says nothing of what stands there, so the earlier change is not put back.
constexpr std::string_view kUnchained =
    "下列报表文件在代码修改以后又被改写或换成别的内容，其中的公式不能按记录改回，仍是修改后的代码，在恢复的"
    "数据中另有所指，请打开报表改为原来的代码";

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
    if (!outcome.dropped.empty()) parts.push_back({kDropped, outcome.dropped});
    if (!outcome.named.empty()) parts.push_back({kNamed, outcome.named});
    if (!outcome.unchained.empty()) parts.push_back({kUnchained, outcome.unchained});
    if (parts.empty()) return;
    std::size_t count = 0;
    for (const Part& part : parts)
        count += part.lines.size();
    platform::Message message;
    message.icon = outcome.failed.empty() && outcome.dropped.empty() && outcome.named.empty() &&
                           outcome.unchained.empty()
                       ? platform::Icon::Information
                       : platform::Icon::Exclamation;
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
    // Report windows' saves cut off are settled first: a file one put in place takes its steps from
    // what it wrote.
    try {
        if (GetSqlLong(db, "Select Count(*) From bbCodeSave") > 0) {
            platform::Transaction work(*db);
            SettleCutSaves(db, {});
            work.commit();
        }
    } catch (const platform::SqlError&) {
        // Left for the next log-on, completion or save of the file: nothing was changed.
    }
    // A file a report window of this program holds is left pending: rewritten under the window, its
    // save would be refused as another operator's change. The window's save carries the steps over to
    // what it writes, and a later completion rewrites that.
    std::vector<std::string> names = PendingNames(db);
    if (const std::vector<std::string> held = report_files::FilesHeldInWindows(); !held.empty())
        std::erase_if(
            names, [&](const std::string& name) { return report_files::HeldIn(PathOf(folder, name), held); });
    if (names.empty()) return;
    report_files::AtFault(report_files::FaultPoint::pending, {});
    Tell(CompleteAll(db, folder, names, completion == Completion::afterRestore), completion);
}

namespace {

// One of a file's rows a report window's save carries: `undone`, for a restore's put-back the file took,
// the mark of the content the steps it undid left.
struct CarriedRow {
    std::int64_t step = 0;
    bool applied = false;
    std::string read;
    std::optional<std::string> undone;
    report_files::Written written;
};

// The steps whose places are those of the content `fromMark` (what the window read): the places of a
// step the file took before another program rewrote it are those of the content that step left, and
// the window's rows inserted and deleted say nothing of them. Only the steps from the last break in the
// chain on are carried; the others stay as they are, and a restore looks for their formulas by text.
// A put-back the file took left the places of the steps before those it undid, unless it found the
// file rewritten otherwise (or those steps were); a step recorded before what it read was kept
// continues the chain.
std::set<std::int64_t> ChainedTo(const std::vector<CarriedRow>& rows, const std::string& fromMark) {
    std::set<std::int64_t> chained;
    std::optional<std::string> next = fromMark;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!row->applied) {
            if (row->written.after == fromMark) chained.insert(row->step);
            continue;
        }
        if (next && row->written.after != *next) break;
        chained.insert(row->step);
        if (row->undone && !row->read.empty() && (row->read == kRewritten || row->read != *row->undone))
            break;
        next = row->undone || row->read.empty() ? std::nullopt : std::optional<std::string>(row->read);
    }
    return chained;
}

// The formulas a report window typed are kept as the steps before it would have written them: each
// step of the chain (latest first, back to a put-back the file took) as writing the formula in its
// codes over the formula in the codes before it, so that a restore undoing those steps brings the
// formula to the codes of its year, and one taking them again leaves it as typed. Where a step wrote a
// formula at the place itself, the window changed that one: the typed formula is kept as retyped for
// that step, and a restore undoing it names the formula with the codes of the restored year.
void AddTypedFormulas(CDaoDatabase* db, const std::string& name,
                      const std::vector<report_files::TypedFormula>& typed,
                      const std::vector<CarriedRow>& rows, const std::set<std::int64_t>& chained,
                      std::map<std::int64_t, report_files::Written>& carried) {
    if (typed.empty()) return;
    // The changes of the steps the file took, read at once.
    std::map<std::int64_t, CodeChanges> changes;
    {
        platform::Statement row(
            *db,
            "Select s.nStep,s.nKind,RTrim(s.sOld),RTrim(s.sNew),s.nMatch From bbCodeStep s "
            "Where s.nStep In (Select nStep From bbCodeFile Where sPath=? And nApplied=1) "
            "Order By s.nStep,s.nOrder");
        row.bind(1, std::string_view(name));
        while (row.step())
            changes[row.int64(0)].push_back({static_cast<code_refs::CodeKind>(row.int64(1)), row.text(3),
                                             row.text(2), static_cast<code_refs::Match>(row.int64(4))});
    }
    struct Step {
        report_files::Written* written;
        CodeChanges back;
    };
    std::vector<Step> steps;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!row->applied) continue;
        if (!chained.contains(row->step) || row->undone) break;
        // Each change back, new code to old (a delete has no code to go back to).
        CodeChanges back = changes[row->step];
        if (std::ranges::any_of(back, [](const CodeChange& change) { return change.oldCode.empty(); })) break;
        steps.push_back({&carried.at(row->step), std::move(back)});
    }
    for (const report_files::TypedFormula& each : typed) {
        report_files::Formula formula = each.formula;
        const auto here = report_files::AtPlaceOf(formula);
        for (const Step& step : steps) {
            if (std::ranges::any_of(step.written->formulas, here)) {
                // Typed over what this step wrote: kept as retyped, in the codes the step left, for
                // a restore undoing the step to name it with the codes of its year.
                std::erase_if(step.written->retyped, here);
                step.written->retyped.push_back(formula);
                break;
            }
            if (step.back.empty() || !code_refs::Names(formula.wrote, each.syntax, step.back)) continue;
            const std::string before = code_refs::Rewrite(formula.wrote, each.syntax, step.back);
            step.written->formulas.push_back({formula.place, formula.layer, formula.wrote, before});
            formula.wrote = formula.was = before;
        }
    }
}

// The record of the steps the file took (and of put-backs still to take) carried from `from` to `to`:
// each formula to its place after the window's `edits`. The step that left `from` (its mark) now left
// `to`, so that the step after it still finds what it left.
void CarryWrites(CDaoDatabase* db, const std::string& name, const std::string& path, const std::string& from,
                 const std::string& to, const std::vector<CBbStructEdit>& edits) {
    platform::RequireUnitOfWork(*db, "CarryWrites");
    std::vector<CarriedRow> rows;
    {
        platform::Statement row(
            *db,
            "Select nStep,nApplied,iif(nApplied=1,sWrote,sPutBack),RTrim(Coalesce(sRead,'')),"
            "iif(nApplied=1,sPutBack,Null) From bbCodeFile Where sPath=? And "
            "iif(nApplied=1,sWrote,sPutBack) Is Not Null Order By nStep");
        row.bind(1, std::string_view(name));
        while (row.step())
            if (std::optional<report_files::Written> written = report_files::DecodeWritten(row.text(2))) {
                std::optional<std::string> undone;
                if (!row.isNull(4))
                    if (const auto back = report_files::DecodeWritten(row.text(4))) undone = back->after;
                rows.push_back({row.int64(0), row.int64(1) != 0, row.text(3), undone, std::move(*written)});
            }
    }
    platform::Statement wrote(*db, "Update bbCodeFile Set sWrote=? Where sPath=? And nStep=? And nApplied=1");
    platform::Statement putBack(*db,
                                "Update bbCodeFile Set sPutBack=? Where sPath=? And nStep=? And nApplied=0");
    const std::string fromMark = report_files::ContentMark(from);
    const std::set<std::int64_t> chained = ChainedTo(rows, fromMark);
    std::map<std::int64_t, report_files::Written> carried;
    for (const CarriedRow& row : rows) {
        if (!chained.contains(row.step)) continue;
        report_files::Written each = report_files::CarryWritten(path, from, to, row.written, edits);
        if (row.written.after != fromMark) each.after = row.written.after;
        carried.emplace(row.step, std::move(each));
    }
    AddTypedFormulas(db, name, report_files::TypedFormulas(path, from, to, edits), rows, chained, carried);
    for (const CarriedRow& row : rows) {
        const auto each = carried.find(row.step);
        if (each == carried.end() || each->second == row.written) continue;
        platform::Statement& update = row.applied ? wrote : putBack;
        const std::string text = report_files::EncodeWritten(each->second);
        update.bind(1, std::string_view(text)).bind(2, std::string_view(name)).bind(3, row.step);
        update.step();
        update.reset();
    }
}

}  // namespace

namespace {

// The file at `path` by its name relative to the account set's folder (with its absolute path); nothing
// for a file outside it.
std::optional<std::pair<std::string, std::string>> NameInFolder(CDaoDatabase* db, const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(db->name(), error).parent_path();
    const std::filesystem::path file = std::filesystem::absolute(path, error).lexically_normal();
    const std::string name = file.lexically_relative(folder.lexically_normal()).generic_string();
    if (error || name.empty() || name.starts_with("..")) return std::nullopt;
    return std::pair{name, file.string()};
}

}  // namespace

void CarryFileRecord(CDaoDatabase* db, const std::string& path, const std::string& before,
                     const std::string& after, const std::vector<CBbStructEdit>& edits) {
    if (!db || !TableExists(db, "bbCodeFile")) return;
    platform::RequireUnitOfWork(*db, "CarryFileRecord");
    const auto named = NameInFolder(db, path);
    if (!named) return;
    const auto& [name, absolute] = *named;
    const std::filesystem::path file(absolute);
    if (after == before) return;
    CreatePendingFileTables(db);
    const std::string was = report_files::ContentMark(before);
    platform::Statement carry(*db,
                              "Update bbCodeFile Set sRead=?,sFile=? Where sPath=? And nApplied=0 And "
                              "RTrim(sRead)=?");
    const std::string mark = report_files::ContentMark(after);
    const std::string identity = report_files::IdentityOf(file.string());
    carry.bind(1, std::string_view(mark)).bind(3, std::string_view(name)).bind(4, std::string_view(was));
    if (identity.empty())
        carry.bindNull(2);
    else
        carry.bind(2, std::string_view(identity));
    carry.step();
    CarryWrites(db, name, file.string(), before, after, edits);
}

namespace {

// One of a file's rows of bbCodeFile, as a save records it to stand once the file holds what it wrote.
struct SavedRow {
    std::int64_t step = 0;
    std::int64_t applied = 0;
    std::optional<std::string> read, file, wrote, putBack;
};

std::optional<std::string> OptionalText(const platform::Statement& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return row.text(column);
}

void BindOptional(platform::Statement& statement, int column, const std::optional<std::string>& value) {
    if (value)
        statement.bind(column, std::string_view(*value));
    else
        statement.bindNull(column);
}

std::vector<SavedRow> FileRows(CDaoDatabase* db, const std::string& name) {
    std::vector<SavedRow> rows;
    platform::Statement row(
        *db, "Select nStep,nApplied,sRead,sFile,sWrote,sPutBack From bbCodeFile Where sPath=?");
    row.bind(1, std::string_view(name));
    while (row.step())
        rows.push_back({row.int64(0), row.int64(1), OptionalText(row, 2), OptionalText(row, 3),
                        OptionalText(row, 4), OptionalText(row, 5)});
    return rows;
}

// A save's file beside its file is still held: the save runs (between its two units of work).
bool HeldByARunningSave(const std::string& temporary) {
    std::error_code error;
    if (temporary.empty() || !std::filesystem::exists(temporary, error)) return false;
    const int lock = platform::TryLockExclusive(temporary, O_NONBLOCK);
    if (lock < 0) return true;
    ::close(lock);
    return false;
}

struct CutSave {
    std::string name;
    std::string temporary;
    std::string before;
    std::string after;
    std::vector<SavedRow> rows;
};

std::vector<CutSave> RecordedSaves(CDaoDatabase* db, const std::string& only) {
    std::vector<CutSave> saves;
    platform::Statement row(*db,
                            "Select sPath,Coalesce(sTemp,''),RTrim(Coalesce(sBefore,'')),"
                            "RTrim(Coalesce(sAfter,'')),nStep,nApplied,sRead,sFile,sWrote,sPutBack "
                            "From bbCodeSave Where ?='' Or sPath=? Order By sPath,sTemp");
    row.bind(1, std::string_view(only)).bind(2, std::string_view(only));
    while (row.step()) {
        if (saves.empty() || saves.back().name != row.text(0) || saves.back().temporary != row.text(1))
            saves.push_back({row.text(0), row.text(1), {}, {}, {}});
        CutSave& save = saves.back();
        if (row.isNull(4)) {
            save.before = row.text(2);
            save.after = row.text(3);
            continue;
        }
        save.rows.push_back({row.int64(4), row.int64(5), OptionalText(row, 6), OptionalText(row, 7),
                             OptionalText(row, 8), OptionalText(row, 9)});
    }
    return saves;
}

void ForgetSave(CDaoDatabase* db, const std::string& name, const std::string& temporary) {
    platform::Statement forget(*db, "Delete From bbCodeSave Where sPath=? And sTemp=?");
    forget.bind(1, std::string_view(name)).bind(2, std::string_view(temporary));
    forget.step();
}

// The file holds what the cut-off save wrote: its rows take what the save recorded for that content.
void TakeSavedRows(CDaoDatabase* db, const CutSave& save) {
    platform::RequireUnitOfWork(*db, "TakeSavedRows");
    platform::Statement take(*db,
                             "Update bbCodeFile Set sRead=?,sFile=?,sWrote=?,sPutBack=? "
                             "Where sPath=? And nStep=? And nApplied=?");
    for (const SavedRow& row : save.rows) {
        BindOptional(take, 1, row.read);
        BindOptional(take, 2, row.file);
        BindOptional(take, 3, row.wrote);
        BindOptional(take, 4, row.putBack);
        take.bind(5, std::string_view(save.name)).bind(6, row.step).bind(7, row.applied);
        take.step();
        take.reset();
    }
}

}  // namespace

void SettleCutSaves(CDaoDatabase* db, const std::string& only) {
    if (!db || !TableExists(db, "bbCodeSave")) return;
    std::error_code error;
    const std::string folder = std::filesystem::absolute(db->name(), error).parent_path().string();
    for (const CutSave& save : RecordedSaves(db, only)) {
        if (HeldByARunningSave(save.temporary)) continue;
        const std::string path = PathOf(folder, save.name);
        // Put in place (and not rewritten since): the record the save carried stands. Else the save was
        // cut off before its rename, and the record stays as it was.
        const std::optional<std::string> holds = report_files::ReportBytes(path);
        platform::Transaction work(*db);
        if (holds && save.after != save.before && report_files::ContentMark(*holds) == save.after)
            TakeSavedRows(db, save);
        ForgetSave(db, save.name, save.temporary);
        work.commit();
        report_files::RemoveTemporaries(path);
    }
}

void RecordFileSave(CDaoDatabase* db, const std::string& path, const std::string& temporary,
                    const std::optional<std::string>& before, const std::string& after,
                    const std::vector<CBbStructEdit>& edits) {
    if (!db) return;
    const auto named = NameInFolder(db, path);
    if (!named) return;
    const std::string& name = named->first;
    CreatePendingFileTables(db);
    // An earlier save of the file cut off is settled first: this one carries what it left.
    SettleCutSaves(db, name);
    std::vector<SavedRow> rows;
    if (before && *before != after) {
        // The record as it will stand once the file holds `after`, worked out and let go: the rows
        // take it only once the file is in place.
        platform::Transaction trial(*db);
        CarryFileRecord(db, path, *before, after, edits);
        rows = FileRows(db, name);
    }
    platform::Statement save(*db,
                             "Insert Into bbCodeSave(sPath,sTemp,sBefore,sAfter,nStep,nApplied,sRead,sFile,"
                             "sWrote,sPutBack) Values(?,?,?,?,?,?,?,?,?,?)");
    const std::string was = before ? report_files::ContentMark(*before) : std::string();
    const std::string mark = report_files::ContentMark(after);
    save.bind(1, std::string_view(name)).bind(2, std::string_view(temporary));
    save.bind(3, std::string_view(was)).bind(4, std::string_view(mark));
    for (int column = 5; column <= 10; ++column)
        save.bindNull(column);
    save.step();
    save.reset();
    for (const SavedRow& row : rows) {
        save.bind(1, std::string_view(name)).bind(2, std::string_view(temporary));
        save.bind(3, std::string_view(was)).bind(4, std::string_view(mark));
        save.bind(5, row.step).bind(6, row.applied);
        BindOptional(save, 7, row.read);
        BindOptional(save, 8, row.file);
        BindOptional(save, 9, row.wrote);
        BindOptional(save, 10, row.putBack);
        save.step();
        save.reset();
    }
}

bool FileSaveRecorded(CDaoDatabase* db, const std::string& path, const std::string& temporary) {
    if (!db) return true;
    const auto named = NameInFolder(db, path);
    if (!named) return true;
    platform::Statement row(*db,
                            "Select Count(*) From bbCodeSave Where sPath=? And sTemp=? And nStep Is Null");
    row.bind(1, std::string_view(named->first)).bind(2, std::string_view(temporary));
    return row.step() && row.int64(0) > 0;
}

void FinishFileSave(CDaoDatabase* db, const std::string& path, const std::string& temporary,
                    const std::optional<std::string>& before, const std::string& after,
                    const std::vector<CBbStructEdit>& edits) {
    if (!db) return;
    const auto named = NameInFolder(db, path);
    if (!named) return;
    if (before) CarryFileRecord(db, path, *before, after, edits);
    ForgetSave(db, named->first, temporary);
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

// A restore's put-back carries the files back to the steps before it: its key starts with this. Once a
// file took it, the file holds what the steps before it gave, so a later restore passes over it.
constexpr std::string_view kRestoreMark = "~";

// The record as one copy of the year file holds it.
struct RecordedStep {
    std::int64_t number = 0;
    std::string key;
    CodeChanges changes;
    bool restore() const { return key.starts_with(kRestoreMark); }
};
struct RecordedFile {
    std::int64_t step = 0;
    FileRow row;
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
    platform::Statement file(
        *db,
        "Select nStep,sPath,nApplied,RTrim(Coalesce(sFile,'')),RTrim(Coalesce(sRead,'')),"
        "Coalesce(sWrote,''),sPutBack From bbCodeFile Order By nStep,sPath");
    while (file.step()) {
        FileRow row{file.text(1), file.text(3), file.text(4), file.text(5), std::nullopt};
        if (!file.isNull(6)) row.putBack = file.text(6);
        record.files.push_back({file.int64(0), std::move(row), file.int64(2) != 0});
    }
    return record;
}

std::vector<FileRow> FilesOf(const Record& record, std::int64_t step, bool applied) {
    std::vector<FileRow> rows;
    for (const RecordedFile& file : record.files)
        if (file.step == step && file.applied == applied) rows.push_back(file.row);
    return rows;
}

// A step to take again: what it wrote before is no record of what it will write.
FileRow ToTake(FileRow row) {
    row.wrote.clear();
    return row;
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
    SettleCutSaves(db, {});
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
        if (found.failed.empty() && HoldsItsMark(file->mark, found)) done.insert(name);
    }
    for (RecordedFile& file : record.files)
        file.applied = file.applied || done.contains(file.row.name);
    return record;
}

namespace {

// By file, the number of the last step it took.
std::map<std::string, std::int64_t> LatestApplied(const Record& record) {
    std::map<std::string, std::int64_t> latest;
    for (const RecordedFile& file : record.files)
        if (file.applied) latest[file.row.name] = std::max(latest[file.row.name], file.step);
    return latest;
}

// A later step undoes an earlier one when it put back, in every file, exactly what that one wrote,
// and both were taken by all their files: the files are as they were before either. Records of
// earlier versions kept such pairs; a restore's put-back now never follows the steps it undoes.
bool Cancels(const Record& record, const RecordedStep& earlier, const RecordedStep& later) {
    if (earlier.restore() || later.restore()) return false;
    std::map<std::string, const FileRow*> wrote;
    for (const RecordedFile& file : record.files) {
        if (file.step != earlier.number) continue;
        if (!file.applied || file.row.wrote.empty()) return false;
        wrote.emplace(file.row.name, &file.row);
    }
    bool any = false;
    for (const RecordedFile& file : record.files) {
        if (file.step != later.number) continue;
        const auto undone = wrote.find(file.row.name);
        if (!file.applied || !file.row.putBack || file.row.wrote.empty() || undone == wrote.end() ||
            undone->second->wrote != *file.row.putBack)
            return false;
        wrote.erase(undone);
        any = true;
    }
    // A file the earlier step took without replacing anything has nothing to put back.
    return any && std::ranges::all_of(wrote, [](const auto& left) {
               const auto written = report_files::DecodeWritten(left.second->wrote);
               return written && report_files::PutsBackNothing(*written);
           });
}

// The record without the pairs of steps that cancel (a restore put back what the steps after its
// backup wrote, a later one put that back again): neither pair is kept.
Record WithoutCancelled(const Record& record) {
    std::vector<const RecordedStep*> kept;
    for (const RecordedStep& step : record.steps) {
        if (!kept.empty() && Cancels(record, *kept.back(), step))
            kept.pop_back();
        else
            kept.push_back(&step);
    }
    if (kept.size() == record.steps.size()) return record;
    Record without;
    std::set<std::int64_t> numbers;
    for (const RecordedStep* step : kept) {
        without.steps.push_back(*step);
        numbers.insert(step->number);
    }
    for (const RecordedFile& file : record.files)
        if (numbers.contains(file.step)) without.files.push_back(file);
    return without;
}

// Where the two copies' histories part. Their code changes are compared by key; a restore's put-back in
// either is passed over, as the files that took it hold what the steps before it gave. Each record's
// steps before its index are shared (with the put-backs among them); `counterparts` gives, by the
// number of a shared step in the replaced record, the same step in the restored one.
struct Parting {
    std::size_t now = 0;
    std::size_t restored = 0;
    std::map<std::int64_t, std::int64_t> counterparts;
};

std::size_t NextChange(const Record& record, std::size_t from) {
    while (from < record.steps.size() && record.steps[from].restore())
        ++from;
    return from;
}

Parting PartingOf(const Record& now, const Record& restored) {
    Parting parting{NextChange(now, 0), NextChange(restored, 0), {}};
    while (parting.now < now.steps.size() && parting.restored < restored.steps.size() &&
           now.steps[parting.now].key == restored.steps[parting.restored].key) {
        parting.counterparts[now.steps[parting.now].number] = restored.steps[parting.restored].number;
        parting.now = NextChange(now, parting.now + 1);
        parting.restored = NextChange(restored, parting.restored + 1);
    }
    return parting;
}

// What a file of the replaced record still has to undo for a step from the parting on, latest first:
// what an applied change wrote, or what a restore's put-back the file has not taken yet puts back (one
// it took it holds already). `kept` is false for a change taken without a record of what it wrote.
// `read`: the mark of the content an applied change read ("" for a put-back and for rows from before
// it was kept).
struct ToUndo {
    std::string name;
    std::optional<report_files::Written> written;
    bool kept = true;
    std::string read = {};
};

std::vector<ToUndo> UndoneBy(const Record& now, const RecordedStep& step) {
    std::vector<ToUndo> undone;
    for (const FileRow& row : FilesOf(now, step.number, !step.restore())) {
        const std::string& text = step.restore() ? row.putBack.value_or(std::string()) : row.wrote;
        if (text.empty()) {
            undone.push_back({row.name, std::nullopt, false});
            continue;
        }
        std::optional<report_files::Written> written = report_files::DecodeWritten(text);
        // A step that replaced nothing in the file has nothing to put back; a put-back always has, else
        // it is the mark of one that could not be read, refused as for a file changed otherwise.
        if (written && report_files::PutsBackNothing(*written) && step.restore()) written.reset();
        // One the file did not take (KeepNotTaken) is undone all the same: the year took its change.
        const bool notTaken = !step.restore() && row.read == kRewritten;
        if (!written || !report_files::PutsBackNothing(*written) || notTaken)
            undone.push_back({row.name, std::move(written), true, step.restore() ? std::string() : row.read});
    }
    return undone;
}

// A put-back the file took finding other content than the steps it undid left.
bool FoundRewritten(const FileRow& row) {
    if (row.read.empty() || !row.putBack) return false;  // recorded before the put-back kept what it found
    const std::optional<report_files::Written> putBack = report_files::DecodeWritten(*row.putBack);
    return putBack && putBack->after != row.read;
}

// The changes a put-back undoing several steps has undone so far (latest first), and by file and
// formula the last of them that wrote it: a formula a report window typed between two steps is in the
// codes the steps undone since the later of them left, and goes back over those first.
class UndoneSoFar {
  public:
    void Wrote(const std::string& name, const report_files::Written& written) {
        for (const report_files::Formula& formula : written.formulas)
            lastAt_[name][Key(formula)] = done_.size();
    }
    // The formulas `composed` took as retyped where the two records it composed had none.
    void TakeBack(const std::string& name, report_files::Written& composed,
                  const report_files::Written& later, const report_files::Written& earlier) const {
        std::set<std::string> had;
        for (const report_files::Written* written : {&later, &earlier})
            for (const report_files::Formula& formula : written->retyped)
                had.insert(Key(formula));
        for (report_files::Formula& formula : composed.retyped) {
            if (had.contains(Key(formula))) continue;
            std::size_t since = 0;
            if (const auto file = lastAt_.find(name); file != lastAt_.end())
                if (const auto at = file->second.find(Key(formula)); at != file->second.end())
                    since = at->second + 1;
            CodeChanges changes;
            for (std::size_t step = since; step < done_.size(); ++step)
                changes = code_refs::Then(changes, done_[step]);
            report_files::TakeBack(formula, changes);
        }
    }
    void Undone(const CodeChanges& changes) { done_.push_back(changes); }

  private:
    static std::string Key(const report_files::Formula& formula) {
        return formula.place + "/" + std::to_string(formula.layer);
    }
    std::vector<CodeChanges> done_;
    std::map<std::string, std::map<std::string, std::size_t>> lastAt_;
};

// The steps from `from` on undone by one put-back a file (more only where the texts of two steps
// overlap without being the same), a restore's put-back; false, having written nothing, when a step
// the files took has no record of what it wrote (recorded before that was kept).
bool UndoAtOnce(CDaoDatabase* db, const Record& now, std::size_t from, std::set<std::string>& waiting) {
    std::map<std::string, std::vector<std::optional<report_files::Written>>> backs;  // by file
    // By file, what the later step read: the step before it left that, or the file was rewritten
    // otherwise between them and the earlier steps are only named.
    std::map<std::string, std::string> reads;
    std::set<std::string> broken;
    // By file, what a put-back it took last left (changed since by report windows' saves): the steps
    // before it are put back from that content, formula by formula.
    std::map<std::string, std::string> held;
    CodeChanges changes;
    UndoneSoFar undoneSoFar;
    for (std::size_t i = now.steps.size(); i-- > from;) {
        const RecordedStep& step = now.steps[i];
        // A put-back a file took left what the steps before the ones it undid left, changed since as the
        // files were: the change before it is checked formula by formula. One that found the file
        // rewritten otherwise (another program, a copy put over it) left none of that: the chain breaks.
        // So does one rewritten otherwise after the put-back, before the step after it.
        if (step.restore())
            for (const FileRow& row : FilesOf(now, step.number, true)) {
                const std::optional<report_files::Written> left = report_files::DecodeWritten(row.wrote);
                const std::string& later = reads[row.name];
                const bool rewrittenSince = !later.empty() && (!left || left->after != later);
                reads[row.name] =
                    rewrittenSince || FoundRewritten(row) ? std::string(kRewritten) : std::string();
                if (left && reads[row.name].empty() && backs[row.name].empty()) held[row.name] = left->after;
            }
        const std::vector<ToUndo> undone = UndoneBy(now, step);
        if (step.restore() && undone.empty()) continue;  // taken by all its files: nothing to undo
        for (ToUndo each : undone) {
            if (!each.kept) return false;
            auto& list = backs[each.name];
            if (const auto left = held.find(each.name); list.empty() && each.written &&
                                                        !report_files::ByPosition(*each.written) &&
                                                        left != held.end())
                each.written->after = left->second;
            std::string& read = reads[each.name];
            const std::string later = std::exchange(read, each.read);
            if (!list.empty() && !list.back()) continue;  // refused already: the file is named
            // A step the file did not take, its content another's (KeepNotTaken): what the later steps
            // put back is in the codes that step left, and the record knows nothing more of it, but for
            // the formulas named then, in the codes before it.
            if (!step.restore() && each.read == kRewritten && each.written && !list.empty()) {
                const report_files::Written before = *list.back();
                report_files::RetypeWhatStands(*list.back(), each.written->named);
                undoneSoFar.TakeBack(each.name, *list.back(), before, {});
            }
            const auto byFormula = [](const report_files::Written& written) {
                return !written.formulas.empty() || !written.named.empty();
            };
            if (!list.empty() && each.written && (byFormula(*list.back()) || byFormula(*each.written)) &&
                (report_files::ByPosition(*list.back()) || report_files::ByPosition(*each.written))) {
                list.push_back(each.written);  // kept the two ways: put back one after the other
                continue;
            }
            if (!list.empty() && each.written && !report_files::ByPosition(*list.back()) &&
                !report_files::ByPosition(*each.written)) {
                // Steps a file took at once were recorded reading the same content.
                if (!later.empty() && later != each.written->after && later != each.read)
                    broken.insert(each.name);
                const report_files::Written later = std::move(*list.back());
                list.back() =
                    report_files::ComposeFormulas(later, *each.written, !broken.contains(each.name));
                undoneSoFar.TakeBack(each.name, *list.back(), later, *each.written);
                undoneSoFar.Wrote(each.name, *each.written);
                continue;
            }
            if (!list.empty() && each.written) {
                if (std::optional<report_files::Written> both =
                        report_files::Compose(*list.back(), *each.written)) {
                    list.back() = std::move(both);
                    continue;
                }
            }
            if (!list.empty() && !each.written) {
                list.back() = std::nullopt;
            } else {
                list.push_back(each.written);
                if (each.written) undoneSoFar.Wrote(each.name, *each.written);
            }
        }
        // Latest first, each after the ones before: the put-back's changes say where each code it names
        // was before all of them, and so do the formulas typed between its steps.
        const CodeChanges back = step.restore() ? step.changes : Inverse(step.changes);
        for (auto& [name, list] : backs)
            if (!list.empty() && list.back()) report_files::TakeRetypedBack(*list.back(), back);
        undoneSoFar.Undone(back);
        changes = code_refs::Then(changes, back);
    }
    // A file rewritten otherwise between the steps kept and the first one undone is left with other
    // places than the steps kept left: the chain breaks at the put-back too. So does one whose last
    // step kept is a put-back across such a break (this put-back takes its place in the record).
    std::map<std::string, std::string> kept;
    for (std::size_t i = 0; i < from && i < now.steps.size(); ++i)
        for (const FileRow& row : FilesOf(now, now.steps[i].number, true))
            if (const std::optional<report_files::Written> left = report_files::DecodeWritten(row.wrote))
                kept[row.name] =
                    now.steps[i].restore() && FoundRewritten(row) ? std::string(kRewritten) : left->after;
    for (const auto& [name, read] : reads)
        if (const auto left = kept.find(name); !read.empty() && left != kept.end() && left->second != read)
            broken.insert(name);
    for (std::size_t layer = 0;; ++layer) {
        std::vector<FileRow> undo;
        for (const auto& [name, list] : backs)
            if (layer < list.size()) {
                // One that cannot be read is refused as for a file changed otherwise.
                undo.push_back({name,
                                {},
                                broken.contains(name) ? std::string(kRewritten) : std::string(),
                                {},
                                list[layer] ? report_files::EncodeWritten(*list[layer])
                                            : std::string(report_files::kUnreadable)});
                waiting.insert(name);
            }
        if (undo.empty()) break;
        AddFiles(db, AddStep(db, changes, std::string(kRestoreMark) + NewKey()), undo, false);
    }
    return true;
}

// A record from before what each step wrote was kept: its changes the files took after the parting
// are undone by their inverse, step by step (by what they wrote where that was kept), and the
// put-backs of restores they have not taken yet stay to take first.
void UndoStepByStep(CDaoDatabase* db, const Record& now, std::size_t from, std::set<std::string>& waiting) {
    for (std::size_t i = now.steps.size(); i-- > from;) {
        const RecordedStep& step = now.steps[i];
        std::vector<FileRow> undo;
        for (const ToUndo& each : UndoneBy(now, step)) {
            std::optional<std::string> back;
            if (each.kept)
                back = each.written ? report_files::EncodeWritten(*each.written)
                                    : std::string(report_files::kUnreadable);
            undo.push_back({each.name, {}, {}, {}, std::move(back)});
            waiting.insert(each.name);
        }
        if (undo.empty()) continue;
        const CodeChanges changes = step.restore() ? step.changes : Inverse(step.changes);
        AddFiles(db, AddStep(db, changes, std::string(kRestoreMark) + NewKey()), undo, false);
    }
}

// The shared steps as the replaced record has them (the files took what it says they took): a change
// either copy names for a file that has not taken it is still to take; of a restore's put-back only
// what a file has not taken yet is kept.
void KeepShared(CDaoDatabase* db, const Record& now, const Record& restored, const Parting& parting,
                std::set<std::string>& waiting) {
    const std::map<std::string, std::int64_t> latest = LatestApplied(now);
    for (std::size_t i = 0; i < parting.now; ++i) {
        const RecordedStep& step = now.steps[i];
        std::vector<FileRow> applied;
        std::map<std::string, FileRow> pending;
        for (const FileRow& row : FilesOf(now, step.number, false))
            pending.try_emplace(row.name, ToTake(row));
        // A put-back a file took last is what the file holds as the record knows it, and the formulas it
        // left on later codes: kept while nothing the file took came after it.
        // Only where nothing after the parting is put back: the record holds one put-back at most.
        if (step.restore() && parting.now == now.steps.size())
            for (const FileRow& row : FilesOf(now, step.number, true))
                if (latest.at(row.name) == step.number) applied.push_back(row);
        if (!step.restore()) {
            applied = FilesOf(now, step.number, true);
            const std::int64_t counterpart = parting.counterparts.at(step.number);
            for (const bool taken : {false, true})
                for (const FileRow& row : FilesOf(restored, counterpart, taken))
                    pending.try_emplace(row.name, ToTake(row));
            for (const FileRow& row : applied)
                pending.erase(row.name);
        }
        if (applied.empty() && pending.empty()) continue;
        const std::int64_t number = AddStep(db, step.changes, step.key);
        AddFiles(db, number, applied, true);
        std::vector<FileRow> rows;
        for (auto& [name, row] : pending) {
            waiting.insert(name);
            rows.push_back(std::move(row));
        }
        AddFiles(db, number, rows, false);
    }
}

// Of the formulas a put-back left, those it found changed at the place of a formula its record holds: a
// formula it named where it found a step's text in a file rewritten otherwise may be another one
// holding the same text, and the changes a later restore takes again do not leave it.
std::vector<report_files::Formula> AtTheirPlaces(const std::vector<report_files::Formula>& left,
                                                 const std::optional<std::string>& putBack) {
    const std::optional<report_files::Written> record =
        putBack ? report_files::DecodeWritten(*putBack) : std::nullopt;
    std::vector<report_files::Formula> kept;
    const auto at = [](const report_files::Formula& formula) {
        return [&formula](const report_files::Formula& each) {
            return report_files::AtPlaceOf(formula)(each) && each.was == formula.was;
        };
    };
    for (const report_files::Formula& formula : left)
        if (record && (std::ranges::any_of(record->formulas, at(formula)) ||
                       std::ranges::any_of(record->retyped, at(formula))))
            kept.push_back(formula);
    return kept;
}

// The formulas each file's last put-back left on the codes of the steps it undid, when nothing the
// file took came after it: a change of those steps taken again leaves them.
std::map<std::string, std::vector<report_files::Formula>> LeftByPutBacks(const Record& now) {
    std::map<std::string, std::vector<report_files::Formula>> left;
    const std::map<std::string, std::int64_t> latest = LatestApplied(now);
    for (const RecordedStep& step : now.steps)
        if (step.restore())
            for (const FileRow& row : FilesOf(now, step.number, true))
                if (latest.at(row.name) == step.number)
                    if (const auto written = report_files::DecodeWritten(row.wrote);
                        written && !written->named.empty())
                        left[row.name] = AtTheirPlaces(written->named, row.putBack);
    return left;
}

// The mark of what each file holds as the replaced record knows it: what its last applied step left.
std::map<std::string, std::string> HeldMarks(const Record& now) {
    std::map<std::string, std::string> marks;
    for (const RecordedStep& step : now.steps)
        for (const FileRow& row : FilesOf(now, step.number, true))
            if (const std::optional<report_files::Written> written = report_files::DecodeWritten(row.wrote))
                marks[row.name] = written->after;
    return marks;
}

// The restored record's own changes after the parting (a copy of another history, or one made before
// steps a restore put back): taken anew, each once, from what the files hold once put back. A file
// with nothing to put back and nothing pending takes them from what the replaced record says it holds
// (a report window's save carried that along); the restored copy's put-backs are passed over.
void TakeAnew(CDaoDatabase* db, const Record& now, const Record& restored, std::size_t from,
              const std::set<std::string>& waiting) {
    const std::map<std::string, std::string> held = HeldMarks(now);
    const std::map<std::string, std::vector<report_files::Formula>> left = LeftByPutBacks(now);
    std::set<std::string> started;
    for (std::size_t i = from; i < restored.steps.size(); ++i) {
        const RecordedStep& step = restored.steps[i];
        if (step.restore()) continue;
        std::vector<FileRow> files;
        for (const bool applied : {true, false})
            for (const FileRow& row : FilesOf(restored, step.number, applied)) {
                // Each marked as a restore's, with the formulas the put-back left on its first.
                files.push_back(ToTake(row));
                report_files::Written marked{std::string(report_files::kLeftOnly), {}};
                if (started.insert(row.name).second) {
                    const auto mark = held.find(row.name);
                    if (!waiting.contains(row.name) && mark != held.end()) files.back().read = mark->second;
                    if (const auto kept = left.find(row.name); kept != left.end())
                        marked.named = kept->second;
                }
                files.back().wrote = report_files::EncodeWritten(marked);
            }
        if (!files.empty()) AddFiles(db, AddStep(db, step.changes, step.key), files, false);
    }
}

// The record rebuilt from the replaced data's (`now`) and the restored one: the steps both share as
// the files took them, one put-back a file carrying the files back to where the histories part, and
// the restored copy's changes after that, to take. So the record holds what the restored data held
// and a put-back a file: restores back and forth do not pile up steps.
void Rebuild(CDaoDatabase* db, const Record& replaced, const Record& backup) {
    const Record now = WithoutCancelled(replaced);
    const Record restored = WithoutCancelled(backup);
    const Parting parting = PartingOf(now, restored);
    db->execute("Delete From bbCodeFile", platform::dbFailOnError);
    db->execute("Delete From bbCodeStep", platform::dbFailOnError);
    std::set<std::string> waiting;  // files with steps still to take before the restored copy's own
    KeepShared(db, now, restored, parting, waiting);
    if (!UndoAtOnce(db, now, parting.now, waiting)) UndoStepByStep(db, now, parting.now, waiting);
    TakeAnew(db, now, restored, parting.restored, waiting);
}

}  // namespace

namespace {

// A rewrite killed after its marks' commit leaves temporaries beside its files, and the rebuilt record
// may never rewrite those files again. A rewrite never takes up another's temporary: they go now.
void RemoveLeftTemporaries(CDaoDatabase* db, const Record& replaced) {
    std::error_code error;
    const std::string folder = std::filesystem::absolute(db->name(), error).parent_path().string();
    if (error) return;
    std::set<std::string> names;
    for (const RecordedFile& file : replaced.files)
        names.insert(file.row.name);
    report_files::TemporarySweep sweep;
    for (const std::string& name : names)
        if (const auto target = std::filesystem::canonical(PathOf(folder, name), error); !error)
            sweep.RemoveBeside(target.string());
}

}  // namespace

std::string SettleRestoredFiles(CDaoDatabase* db, const std::any& before) {
    const auto* now = std::any_cast<Record>(&before);
    if (!db || !now || (now->steps.empty() && !TableExists(db, "bbCodeFile"))) return {};
    CreatePendingFileTables(db);  // a backup from before the record or one of its columns
    Rebuild(db, *now, ReadRecord(db));
    RemoveLeftTemporaries(db, *now);
    return {};
}

void SettleImportedFiles(CDaoDatabase* db, const std::any& before) {
    const auto* now = std::any_cast<Record>(&before);
    if (!db || !now) return;
    std::error_code error;
    const std::string folder = std::filesystem::absolute(db->name(), error).parent_path().string();
    std::vector<std::string> missing;
    try {
        // An export holds no record of the files' steps, nor says which it was made before: the files
        // keep their codes and their record, as the replaced data had it.
        if (!now->steps.empty()) {
            platform::Transaction work(*db);
            CreatePendingFileTables(db);
            Rebuild(db, *now, *now);
            work.commit();
        }
        missing = report_files::MissingCodes(folder, code_refs::MissingCodeCheck(db), PendingStepsByFile(db));
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return;
    }
    if (missing.empty()) return;
    platform::Message message;
    message.icon = platform::Icon::Exclamation;
    message.text = "报表文件不随导入修改。导入的数据中没有下列报表文件的公式写着的代码，请打开报表修改公式";
    std::string list;
    for (const std::string& line : missing)
        list += line + "\n";
    if (missing.size() <= kListedInText) {
        message.text += "：\n" + list;
        platform::prompt().show(message);
        return;
    }
    message.text += "，共" + std::to_string(missing.size()) + "处。\n文件的名称见“详细信息”。";
    platform::prompt().showWithList(message, list);
}
