#include "reports/report_file_tree.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include <sys/stat.h>

#include "core/number_text.h"
#include "platform/connection_wait.h"
#include "platform/database.h"
#include "platform/sql_error.h"

namespace fs = std::filesystem;
using code_refs::CodeChange;
using code_refs::CodeChanges;

namespace report_files {

namespace {

constexpr const char* kTables[] = {
    "Create Table bbCodeNode(sId Text Primary Key,sParent Text Not Null,sChanges Text Not Null)",
    "Create Table bbCodeHead(nOne Long Primary Key,sYear Text Not Null,sHead Text Not Null,"
    "sRestoredOver Text Not Null Default '')",
    "Create Table bbCodeMark(sMark Text Primary Key,sNode Text Not Null,sYear Text Not Null)",
    // A report window's save of several files: each file, the file beside it that holds its new content
    // and that content's mark, from the commit of their stamps until all are in place.
    "Create Table bbCodeMove(sPath Text Not Null,sBeside Text Not Null,sMark Text Not Null)",
};

// The other year files of the folder sharing the history, by name; year files from before it come
// without the table.
constexpr const char* kYearsTable = "Create Table bbCodeYear(sFile Text Primary Key)";
// The contents whose files a completion left behind the head, seen in the folder (read-only files);
// year files from before it come without the table.
constexpr const char* kLeftTable = "Create Table bbCodeLeft(sMark Text Primary Key)";
// The contents whose tokens an undone merge leaves that this year file has told the user of; year files
// from before it come without the table. The year end does not carry it: the new year has told nothing.
constexpr const char* kNamedTable = "Create Table bbCodeNamed(sMark Text Primary Key)";

// An earlier version's record, kept only so that its backups load; their rows are taken up once.
constexpr const char* kEarlierTables[][2] = {
    {"bbCodeStep",
     "Create Table bbCodeStep(nStep Long,nOrder Long,nKind Long,sOld Char(30),sNew Char(30),nMatch Long,"
     "sKey Char(40))"},
    {"bbCodeFile",
     "Create Table bbCodeFile(nStep Long,sPath Char(250),sDone Char(64),nApplied Long,sFile Char(80),"
     "sRead Char(64),sWrote Text,sPutBack Text)"},
    {"bbCodeSave",
     "Create Table bbCodeSave(sPath Char(250),sTemp Text,sBefore Char(64),sAfter Char(64),nStep Long,"
     "nApplied Long,sRead Char(64),sFile Char(80),sWrote Text,sPutBack Text)"},
};

// The year files a record names at most: a folder holds one a year.
constexpr std::int64_t kMostYears = 200;

// A name of a file in the folder itself: no folder part, no way up, nothing hidden.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name.front() != '.' &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

void NameYear(CDaoDatabase* db, const std::string& name) {
    platform::Statement year(*db, "Insert Or Ignore Into bbCodeYear(sFile) Values(?)");
    year.bind(1, name);
    year.step();
}

std::string RandomId() {
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::random_device seed;
    std::uniform_int_distribution<std::size_t> pick(0, kHex.size() - 1);
    std::string id;
    for (int i = 0; i < 16; ++i)
        id += kHex[pick(seed)];
    return id;
}

bool HasColumn(CDaoDatabase* db, const std::string& table, const std::string& column) {
    platform::Statement row(*db, "Select * From " + table + " Limit 0");
    for (int i = 0; i < row.columnCount(); ++i)
        if (row.columnName(i) == column) return true;
    return false;
}

void Execute(CDaoDatabase* db, const std::string& sql) {
    db->execute(sql, platform::dbFailOnError);
}

// An earlier record kept steps (bbCodeStep) and by file the steps it took or had still to take
// (bbCodeFile): the steps become nodes, one after the other, and each file's last known content a stamp
// at the node it is written in. Its ids are the steps' keys, so that a backup's earlier record taken up
// the same way meets this one's nodes.
void TakeUpSteps(CDaoDatabase* db, const std::string& year) {
    std::map<std::int64_t, std::string> ids;
    std::string parent;
    {
        const bool keyed = HasColumn(db, "bbCodeStep", "sKey");
        platform::Statement row(*db, std::string("Select nStep,nKind,RTrim(sOld),RTrim(sNew),nMatch,") +
                                         (keyed ? "RTrim(sKey)" : "''") +
                                         " From bbCodeStep Order By nStep,nOrder");
        std::map<std::int64_t, TreeNode> steps;
        while (row.step()) {
            TreeNode& node = steps[row.int64(0)];
            node.changes.push_back({static_cast<code_refs::CodeKind>(row.int64(1)), row.text(2), row.text(3),
                                    static_cast<code_refs::Match>(row.int64(4))});
            node.merges.push_back(false);
            const std::string key = row.text(5);
            ids[row.int64(0)] = key.empty() ? "step" + std::to_string(row.int64(0)) : "step:" + key;
        }
        platform::Statement insert(*db,
                                   "Insert Or Ignore Into bbCodeNode(sId,sParent,sChanges) Values(?,?,?)");
        for (auto& [step, node] : steps) {
            insert.reset();
            insert.bind(1, ids[step]).bind(2, parent).bind(3, EncodeChanges(node.changes, node.merges));
            insert.step();
            parent = ids[step];
        }
    }
    platform::Statement head(*db, "Update bbCodeHead Set sHead=? Where nOne=1");
    head.bind(1, parent);
    head.step();
    if (!TableExists(db, "bbCodeFile")) return;
    const bool applied = HasColumn(db, "bbCodeFile", "nApplied");
    const bool read = HasColumn(db, "bbCodeFile", "sRead");
    const bool done = HasColumn(db, "bbCodeFile", "sDone");
    platform::Statement row(*db, std::string("Select nStep,") + (applied ? "nApplied" : "1") + "," +
                                     (read ? "RTrim(sRead)" : "''") + "," + (done ? "RTrim(sDone)" : "''") +
                                     " From bbCodeFile Order By sPath,nStep");
    platform::Statement stamp(*db, "Insert Or Replace Into bbCodeMark(sMark,sNode,sYear) Values(?,?,?)");
    const auto put = [&](const std::string& mark, const std::string& node) {
        if (mark.size() != 64) return;  // "!" and "" tell of no content
        stamp.reset();
        stamp.bind(1, mark).bind(2, node).bind(3, year);
        stamp.step();
    };
    std::vector<std::int64_t> order;
    for (const auto& [step, id] : ids)
        order.push_back(step);
    while (row.step()) {
        const auto at = std::ranges::find(order, row.int64(0));
        if (at == order.end()) continue;
        const std::string node = ids[*at];
        const std::string before = at == order.begin() ? std::string() : ids[*(at - 1)];
        // A pending step: the content it read is written in the codes before it; what it gives in its own.
        if (row.int64(1) == 0) put(row.text(2), before);
        put(row.text(3), node);
    }
}

}  // namespace

std::string EncodeChanges(const CodeChanges& changes, const std::vector<bool>& merges) {
    std::string text;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const CodeChange& change = changes[i];
        text += std::to_string(static_cast<int>(change.kind)) + "\t" + change.oldCode + "\t" +
                change.newCode + "\t" + std::to_string(static_cast<int>(change.match)) + "\t" +
                (i < merges.size() && merges[i] ? "1" : "0") + "\n";
    }
    return text;
}

TreeNode DecodeChanges(std::string_view text) {
    TreeNode node;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::vector<std::string> fields(1);
        for (char c : text.substr(0, end)) {
            if (c == '\t')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        text.remove_prefix(std::min(end + 1, text.size()));
        if (fields.size() != 5) continue;
        node.changes.push_back({static_cast<code_refs::CodeKind>(TextToLong(fields[0])), fields[1], fields[2],
                                static_cast<code_refs::Match>(TextToLong(fields[3]))});
        node.merges.push_back(fields[4] == "1");
    }
    return node;
}

void CreateRecordTables(CDaoDatabase* db) {
    if (!TableExists(db, "bbCodeNode"))
        for (const char* sql : kTables)
            Execute(db, sql);
    // A save looks up its moves by file: without the index a mother's save with thousands of sub-table
    // files would read the whole table once a file. Year files whose table came without it get it here.
    if (GetSqlLong(db, "Select Count(*) From sqlite_master Where type='index' And name='bbCodeMove_path'") ==
        0)
        Execute(db, "Create Index bbCodeMove_path On bbCodeMove(sPath,sBeside)");
    if (!TableExists(db, "bbCodeYear")) Execute(db, kYearsTable);
    if (!TableExists(db, "bbCodeLeft")) Execute(db, kLeftTable);
    if (!TableExists(db, "bbCodeNamed")) Execute(db, kNamedTable);
    for (const auto& [table, sql] : kEarlierTables)
        if (!TableExists(db, table)) Execute(db, sql);
}

bool TakeUpRecord(CDaoDatabase* db) {
    CreateRecordTables(db);
    bool fresh = false;
    std::string year = GetSqlText(db, "Select sYear From bbCodeHead Where nOne=1");
    if (year.empty()) {
        year = RandomId();
        platform::Statement head(*db, "Insert Or Replace Into bbCodeHead(nOne,sYear,sHead) Values(1,?,'')");
        head.bind(1, year);
        head.step();
        fresh = true;
    }
    if (GetSqlLong(db, "Select Count(*) From bbCodeStep") +
            GetSqlLong(db, "Select Count(*) From bbCodeFile") ==
        0)
        return fresh;
    TakeUpSteps(db, year);
    for (const auto& [table, sql] : kEarlierTables)
        Execute(db, std::string("Delete From ") + table);
    return true;
}

Record ReadRecord(CDaoDatabase* db) {
    Record record = ReadTree(db);
    if (!TableExists(db, "bbCodeMark")) return record;
    platform::Statement marks(*db, "Select sMark,sNode,sYear,rowid From bbCodeMark");
    while (marks.step())
        record.marks[marks.text(0)] = {marks.text(1), marks.text(2), marks.int64(3)};
    return record;
}

Record ReadRecord(CDaoDatabase* db, const std::set<std::string>& wanted) {
    Record record = ReadTree(db);
    if (!TableExists(db, "bbCodeMark")) return record;
    platform::Statement row(*db, "Select sNode,sYear,rowid From bbCodeMark Where sMark=?");
    for (const std::string& mark : wanted) {
        row.reset();
        row.bind(1, mark);
        if (row.step()) record.marks[mark] = {row.text(0), row.text(1), row.int64(2)};
    }
    return record;
}

Record ReadTree(CDaoDatabase* db, bool nodes) {
    Record record;
    if (!TableExists(db, "bbCodeNode")) return record;
    {
        platform::Statement row(*db, "Select sYear,sHead,sRestoredOver From bbCodeHead Where nOne=1");
        if (row.step()) {
            record.year = row.text(0);
            record.head = row.text(1);
            record.restoredOver = row.text(2);
        }
    }
    platform::Statement row(*db, nodes ? "Select sId,sParent,sChanges From bbCodeNode" : "Select 1 Limit 0");
    while (row.step()) {
        TreeNode node = DecodeChanges(row.text(2));
        node.parent = row.text(1);
        record.nodes[row.text(0)] = std::move(node);
    }
    if (!TableExists(db, "bbCodeYear")) return record;
    // Only names of files beside this one, and only so many: a damaged or hostile copy may hold paths
    // out of the folder or names without end.
    platform::Statement years(*db, "Select sFile From bbCodeYear Limit ?");
    years.bind(1, kMostYears);
    while (years.step())
        if (IsPlainFileName(years.text(0))) record.years.insert(years.text(0));
    return record;
}

void WriteRecord(CDaoDatabase* db, const Record& record) {
    for (const char* table : {"bbCodeNode", "bbCodeHead", "bbCodeMark", "bbCodeYear"})
        Execute(db, std::string("Delete From ") + table);
    platform::Statement head(*db, "Insert Into bbCodeHead(nOne,sYear,sHead,sRestoredOver) Values(1,?,?,?)");
    head.bind(1, record.year).bind(2, record.head).bind(3, record.restoredOver);
    head.step();
    platform::Statement node(*db, "Insert Into bbCodeNode(sId,sParent,sChanges) Values(?,?,?)");
    for (const auto& [id, each] : record.nodes) {
        node.reset();
        node.bind(1, id).bind(2, each.parent).bind(3, EncodeChanges(each.changes, each.merges));
        node.step();
    }
    // The newest written last, as their writes were: the stamps kept past the limit are the newest.
    std::vector<const std::pair<const std::string, FileStamp>*> marks;
    for (const auto& each : record.marks)
        marks.push_back(&each);
    std::ranges::stable_sort(marks, {}, [](const auto* each) { return each->second.written; });
    for (const auto* each : marks)
        StampContent(db, each->first, each->second.node, each->second.year);
    for (const std::string& year : record.years)
        NameYear(db, year);
}

void CarryRecord(CDaoDatabase* source, CDaoDatabase* made, const std::string& madeName) {
    const std::string sourceName = fs::path(source->name()).filename().string();
    {
        // The old year must know the new one, or it would place nothing the new year writes: a failure
        // (another program holding the old year past the wait) stops the year end and is told.
        platform::Transaction work(*source);
        TakeUpRecord(source);
        NameYear(source, madeName);
        work.commit();
    }
    Record record = ReadRecord(source);
    if (record.year.empty()) return;
    record.restoredOver.clear();
    record.years.insert(sourceName);
    record.years.erase(madeName);
    platform::Transaction work(*made);
    CreateRecordTables(made);
    WriteRecord(made, record);
    Execute(made, "Delete From bbCodeNamed");
    work.commit();
}

std::string UnreadYears::Why() const {
    std::string why;
    for (const auto* list : {&held, &gone})
        for (const std::string& each : *list)
            why += (why.empty() ? "" : "，") + each;
    return why;
}

namespace {

// What tells a file apart without reading it: a write, a rename over it or a journal come or gone
// gives another.
struct FileKey {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified = 0, changed = 0;
    bool operator==(const FileKey&) const = default;
};

FileKey KeyOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {status.st_dev, status.st_ino, status.st_size,
            std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec,
            std::int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec};
}

// A year file of the history as this program reads it: one read-only connection kept while the name
// holds the same file (the engine keeps what it read while the file is unchanged), and the state the
// file and its journal were in when it was last found held: until that changes, it is tried without
// waiting, so that one hold costs one wait however many reads an operation makes.
struct OtherYear {
    std::unique_ptr<platform::Database> db;
    FileKey file;
    std::optional<std::pair<FileKey, FileKey>> heldAt;
};

std::map<std::string, OtherYear>& OtherYearFiles() {
    static std::map<std::string, OtherYear> years;
    return years;
}

// The most connections kept: a folder holds one year file a year; past it they are opened again.
constexpr std::size_t kKeptYears = 16;

// What one read of another year file gives: its history's identity, the stamps asked of it, its nodes
// (when asked or a stamp was found) and the names it holds.
struct YearRead {
    std::string year;
    std::map<std::string, FileStamp> marks;
    std::map<std::string, TreeNode> nodes;
    std::set<std::string> years;
};

std::string JsonList(const std::set<std::string>& texts) {
    // Marks are hexadecimal (or "?"): nothing to escape.
    std::string json = "[";
    for (const std::string& text : texts)
        json += (json.size() > 1 ? ",\"" : "\"") + text + "\"";
    return json + "]";
}

// Ends a read transaction however the read ends.
struct ReadEnd {
    platform::Database& db;
    explicit ReadEnd(platform::Database& read) : db(read) {}
    ReadEnd(const ReadEnd&) = delete;
    ReadEnd& operator=(const ReadEnd&) = delete;
    ~ReadEnd() {
        try {
            db.execute("Rollback");
        } catch (...) {  // nothing was written: the engine ends the read itself
        }
    }
};

// The year file read in one read transaction: one query for the stamps asked, its nodes only when
// `nodes` or a stamp was found. Throws when it cannot be read (held past the wait, or no year file).
YearRead ReadOtherYear(const fs::path& path, const std::set<std::string>& asked, bool nodes) {
    const std::string key = path.string();
    auto& kept = OtherYearFiles();
    const FileKey file = KeyOf(path);
    const FileKey journal = KeyOf(path.string() + "-journal");
    auto found = kept.find(key);
    if (found != kept.end() &&
        (found->second.file.device != file.device || found->second.file.inode != file.inode)) {
        kept.erase(found);
        found = kept.end();
    }
    if (found == kept.end()) {
        if (kept.size() >= kKeptYears) kept.clear();
        auto opened = std::make_unique<platform::Database>(key, platform::Database::OpenMode::ReadOnly);
        found = kept.emplace(key, OtherYear{std::move(opened), file, std::nullopt}).first;
    }
    OtherYear& other = found->second;
    platform::Database& read = *other.db;
    const bool heldStill = other.heldAt && *other.heldAt == std::pair{file, journal};
    read.setBusyTimeout(heldStill ? 0 : platform::connectionWaitMs());
    YearRead got;
    try {
        read.execute("Begin", platform::dbFailOnError);
        const ReadEnd end{read};
        if (!TableExists(&read, "bbCodeHead")) return got;
        got.year = GetSqlText(&read, "Select sYear From bbCodeHead Where nOne=1");
        if (!asked.empty() && TableExists(&read, "bbCodeMark")) {
            platform::Statement row(read,
                                    "Select sMark,sNode,sYear,rowid From bbCodeMark Where sMark In "
                                    "(Select value From json_each(?))");
            row.bind(1, JsonList(asked));
            while (row.step())
                got.marks[row.text(0)] = {row.text(1), row.text(2), row.int64(3)};
        }
        Record tree = ReadTree(&read, nodes || !got.marks.empty());
        got.nodes = std::move(tree.nodes);
        got.years = std::move(tree.years);
    } catch (const platform::SqlError&) {
        other.heldAt = std::pair{file, journal};
        throw;
    }
    other.heldAt.reset();
    return got;
}

// Whether a stamp of the year's own needs a node its own tree lacks: one another year file added.
bool OffOwnTree(const Record& record, const FileStamp& stamp) {
    if (stamp.year != record.year || NowhereOf(stamp) == Nowhere::unplaced) return false;
    const std::string node = NowhereOf(stamp) == Nowhere::doubtful ? WhyNowhere(stamp) : stamp.node;
    return !node.empty() && !PathBetween(record, node, record.head);
}

}  // namespace

Record WithOtherYears(CDaoDatabase* db, Record record, const std::set<std::string>& wanted, bool everyYear,
                      std::set<std::string>* elsewhere, UnreadYears* unread) {
    const fs::path folder = fs::path(db->name()).parent_path();
    std::set<std::string> seen{fs::path(db->name()).filename().string()};
    // Only what the year's own stamps leave open is asked: a content's own stamp wins.
    std::set<std::string> asked;
    bool nodes = false;
    for (const std::string& mark : wanted) {
        const auto own = record.marks.find(mark);
        if (own == record.marks.end())
            asked.insert(mark);
        else
            nodes = nodes || OffOwnTree(record, own->second);
    }
    // Nothing to ask: the year files it names are only looked for, so that one gone is known at once.
    const bool read = everyYear || nodes ||
                      std::ranges::any_of(asked, [](const std::string& mark) { return mark != kLostYear; });
    std::vector<std::string> next(record.years.begin(), record.years.end());
    UnreadYears missed;
    while (!next.empty()) {
        const std::string name = std::move(next.back());
        next.pop_back();
        std::error_code error;
        const fs::path path = folder / name;
        if (!seen.insert(name).second) continue;
        const std::string named = "年度文件“" + name + "”";
        const fs::file_status status = fs::symlink_status(path, error);
        // A link may lead out of the folder: only the folder's own files are read, and never written.
        if (fs::is_symlink(status)) continue;
        if (!fs::is_regular_file(status)) {
            missed.gone.push_back(named + "已不在账套文件夹中");
            continue;
        }
        if (!read) continue;
        YearRead theirs;
        try {
            theirs = ReadOtherYear(path, asked, nodes);
        } catch (const platform::SqlError&) {
            missed.held.push_back(named + "正被其他程序占用");
            continue;
        }
        // A file of the name with another history (made again, or from elsewhere) knows nothing of ours.
        if (theirs.year != record.year) {
            missed.gone.push_back(named + "已换成另一个账套的文件");
            continue;
        }
        for (auto& [id, node] : theirs.nodes)
            record.nodes.emplace(id, std::move(node));
        for (const auto& [mark, stamp] : theirs.marks)
            if (stamp.year == record.year && record.marks.emplace(mark, stamp).second) {
                asked.erase(mark);
                if (elsewhere && mark != kLostYear) elsewhere->insert(mark);
            }
        next.insert(next.end(), theirs.years.begin(), theirs.years.end());
    }
    if (unread) *unread = std::move(missed);
    return record;
}

std::optional<FileStamp> PlaceOf(const Record& record, const UnreadYears& unread, const std::string& mark) {
    const auto stamp = record.marks.find(mark);
    const bool known = stamp != record.marks.end() && stamp->second.year == record.year;
    if (known && (stamp->second.node.empty() || record.nodes.contains(stamp->second.node)))
        return stamp->second;
    std::string why = unread.Why();
    if (const auto lost = record.marks.find(kLostYear); why.empty() && lost != record.marks.end())
        why = WhyNowhere(lost->second);
    if (!why.empty()) return NowhereStamp(Nowhere::unplaced, why, record.year);
    if (known) return stamp->second;
    return std::nullopt;
}

std::string AddNode(CDaoDatabase* db, const CodeChanges& changes, const std::vector<bool>& merges) {
    TakeUpRecord(db);
    const std::string parent = GetSqlText(db, "Select sHead From bbCodeHead Where nOne=1");
    const std::string id = RandomId();
    platform::Statement node(*db, "Insert Into bbCodeNode(sId,sParent,sChanges) Values(?,?,?)");
    node.bind(1, id).bind(2, parent).bind(3, EncodeChanges(changes, merges));
    node.step();
    platform::Statement head(*db, "Update bbCodeHead Set sHead=? Where nOne=1");
    head.bind(1, id);
    head.step();
    return parent;
}

void AddTakenCode(CDaoDatabase* db, code_refs::CodeKind kind, const std::string& code) {
    if (!TableExists(db, "bbCodeHead")) return;  // no change recorded: no code given up
    const Record tree = ReadTree(db);
    std::set<std::string> seen;
    for (std::string at = tree.head; !at.empty() && seen.insert(at).second;) {
        const auto node = tree.nodes.find(at);
        if (node == tree.nodes.end()) return;
        const auto& changes = node->second.changes;
        // Taken again since it was given up (the old year's 新增 the year end carries into the new one):
        // the record already tells the two apart.
        if (std::ranges::any_of(changes,
                                [&](const CodeChange& c) { return c.kind == kind && c.newCode == code; }))
            return;
        if (code_refs::Replaced(kind, code, changes)) {
            AddNode(db, {{kind, {}, code, code_refs::Match::exact}}, {false});
            return;
        }
        at = node->second.parent;
    }
}

void StampContent(CDaoDatabase* db, const std::string& mark, const std::string& node,
                  const std::string& year) {
    platform::Statement stamp(*db, "Insert Or Replace Into bbCodeMark(sMark,sNode,sYear) Values(?,?,?)");
    stamp.bind(1, mark).bind(2, node).bind(3, year);
    stamp.step();
}

void ForgetRestoredOver(CDaoDatabase* db) {
    Execute(db, "Update bbCodeHead Set sRestoredOver='' Where nOne=1");
}

void NoteLeft(CDaoDatabase* db, const std::string& mark, bool left) {
    platform::Statement note(*db, left ? "Insert Or Ignore Into bbCodeLeft(sMark) Values(?)"
                                       : "Delete From bbCodeLeft Where sMark=?");
    note.bind(1, mark);
    note.step();
}

void NoteMergeNamed(CDaoDatabase* db, const std::string& mark) {
    platform::Statement note(*db, "Insert Or Ignore Into bbCodeNamed(sMark) Values(?)");
    note.bind(1, mark);
    note.step();
}

bool MergeNamed(CDaoDatabase* db, const std::string& mark) {
    platform::Statement row(*db, "Select Count(*) From bbCodeNamed Where sMark=?");
    row.bind(1, mark);
    return row.step() && row.int64(0) > 0;
}

void DoubtLeftGone(CDaoDatabase* db, const std::set<std::string>& held) {
    std::vector<std::string> gone;
    {
        platform::Statement row(*db, "Select sMark From bbCodeLeft");
        while (row.step())
            if (!held.contains(row.text(0))) gone.push_back(row.text(0));
    }
    const std::string doubtful(1, static_cast<char>(Nowhere::doubtful));
    platform::Statement doubt(
        *db, "Update bbCodeMark Set sNode=? || sNode Where sMark=? And substr(sNode,1,1)<>?");
    for (const std::string& mark : gone) {
        doubt.reset();
        doubt.bind(1, doubtful).bind(2, mark).bind(3, doubtful);
        doubt.step();
        NoteLeft(db, mark, false);
    }
}

void ForgetOldMarks(CDaoDatabase* db, const std::vector<std::string>& held, std::int64_t kept) {
    // A stamp is taken again (Insert Or Replace) at each write of its content: the larger rowids are
    // the contents written last.
    // Fewer rows than kept (the rowids span no more): nothing to read through. Max and Min each on its
    // own, as the engine then reads one end of the table for each instead of the whole table.
    const std::int64_t last = GetSqlLong(db, "Select Coalesce(Max(rowid),0) From bbCodeMark");
    const std::int64_t first = GetSqlLong(db, "Select Coalesce(Min(rowid),0) From bbCodeMark");
    if (last - first + 1 <= kept) return;
    const std::set<std::string> inFolder(held.begin(), held.end());
    std::vector<std::string> old;
    {
        platform::Statement row(*db,
                                "Select sMark From bbCodeMark Where rowid<=(Select rowid From bbCodeMark "
                                "Order By rowid Desc Limit 1 Offset ?)");
        row.bind(1, kept);
        while (row.step())
            if (!inFolder.contains(row.text(0))) old.push_back(row.text(0));
    }
    platform::Statement remove(*db, "Delete From bbCodeMark Where sMark=?");
    platform::Statement named(*db, "Delete From bbCodeNamed Where sMark=?");
    for (const std::string& mark : old) {
        remove.reset();
        remove.bind(1, mark);
        remove.step();
        named.reset();
        named.bind(1, mark);
        named.step();
    }
}

namespace {

// The node and its ancestors, nearest first, ending with the start of the tree (""); nothing when a
// node on the way is not in the tree.
std::optional<std::vector<std::string>> Ancestors(const Record& record, const std::string& node) {
    std::vector<std::string> chain;
    std::set<std::string> seen;
    for (std::string at = node; !at.empty();) {
        if (!seen.insert(at).second) return std::nullopt;
        const auto found = record.nodes.find(at);
        if (found == record.nodes.end()) return std::nullopt;
        chain.push_back(at);
        at = found->second.parent;
    }
    chain.emplace_back();
    return chain;
}

PathStep Undone(const TreeNode& node) {
    PathStep step;
    for (std::size_t i = 0; i < node.changes.size(); ++i) {
        const CodeChange& change = node.changes[i];
        step.changes.push_back({change.kind, change.newCode, change.oldCode, change.match});
        if (i < node.merges.size() && node.merges[i])
            step.ambiguous.push_back({change.kind, change.newCode, change.newCode, change.match});
    }
    return step;
}

}  // namespace

std::optional<std::vector<PathStep>> PathBetween(const Record& record, const std::string& from,
                                                 const std::string& to) {
    const auto up = Ancestors(record, from);
    const auto down = Ancestors(record, to);
    if (!up || !down) return std::nullopt;
    const auto common = std::ranges::find_if(
        *down, [&](const std::string& node) { return std::ranges::find(*up, node) != up->end(); });
    std::vector<PathStep> path;
    for (const std::string& node : *up) {
        if (node == *common) break;
        path.push_back(Undone(record.nodes.at(node)));
    }
    for (auto it = std::make_reverse_iterator(common); it != down->rend(); ++it)
        path.push_back({record.nodes.at(*it).changes, {}});
    return path;
}

Followed Follow(code_refs::CodeKind kind, std::string_view token, const std::vector<PathStep>& path) {
    // Every code the token may stand for along the way: an undone merge gives it two (the record renamed
    // onto the code, or the one that had it), and either may be one an undone 新增 gave its code.
    std::vector<std::string> codes{std::string(token)};
    bool ambiguous = false;
    for (const PathStep& step : path) {
        std::vector<std::string> next;
        for (const std::string& code : codes) {
            const bool either = code_refs::Replaced(kind, code, step.ambiguous).has_value();
            ambiguous = ambiguous || either;
            const auto moved = code_refs::Replaced(kind, code, step.changes);
            // An undone 新增: the record the token names, or may name, is not there.
            if (moved && moved->empty()) return {std::string(token), false, true, true};
            if (!moved || either) next.push_back(code);
            if (moved) next.push_back(*moved);
        }
        std::ranges::sort(next);
        next.erase(std::ranges::unique(next).begin(), next.end());
        codes = std::move(next);
    }
    // The path cannot tell which code it named: left as written.
    if (ambiguous) return {std::string(token), false, true, false};
    return {codes.front(), codes.front() != token, false, false};
}

}  // namespace report_files
