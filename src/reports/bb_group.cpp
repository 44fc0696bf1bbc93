/*
 * Stores and reads report groups in SheetTab and the formats behind them, which have three levels:
 * formats in Fmt1, their keys in Fmt2, the values of a key in Fmt3. A level of 0, 1 or 2 picks the
 * SQL text. A change opens a transaction, compares the stored row with the one the caller was
 * shown, if given, then writes, commits and logs. A row changed or deleted meanwhile ends in
 * StoreRefusal, while a number already taken, or a format still used by a group, returns false.
 * ExpandGroupPaths works without the database and turns a path pattern into paths.
 */
#include "reports/bb_group.h"

#include <map>
#include <optional>

#include "core/loaded_copy.h"
#include "core/op_log.h"
#include "core/store_refusal.h"

using platform::dbFailOnError;

namespace {

constexpr int kReportModule = 3;
constexpr int kFormatOperation = 0;
constexpr int kGroupOperation = 1;
// Widths of SheetTab.Na, SheetTab.Pth and FMTn.Na in GBK bytes.
constexpr int kGroupTextBytes = 250;
constexpr int kFormatNameBytes = 100;
constexpr const char* kFormatNames[] = {"报表组格式名称", "关键字名称", "关键字的值"};

std::int64_t Wide(int value) {
    return value;
}

std::string Number(int value) {
    return "(" + std::to_string(value) + ")";
}

// One unit of work: the write, then the count of the key, committed only when the key is unique.
bool UniqueWrite(CDaoDatabase* db, const std::string& write, std::initializer_list<platform::SqlValue> values,
                 const std::string& count, std::initializer_list<platform::SqlValue> key) {
    // Both callers already hold a transaction, so this one is nested, and a success here is still
    // followed by their own commit.
    platform::Transaction work(*db);
    db->execute(write, values);
    platform::Statement counted(*db, count);
    int index = 1;
    for (const platform::SqlValue& value : key)
        counted.bindValue(index++, value);
    // The count is taken after the write, so 1 means the number is unique, 2 that another row had
    // it already, and 0 that the update matched no row. Anything but 1 is undone.
    if (!counted.step() || counted.int64(0) != 1) {
        work.rollback();
        return false;
    }
    work.commit();
    return true;
}

std::string GroupWhat(int number) {
    return "报表组" + Number(number);
}

// The group as stored now, in the shape the group list shows it; nothing when it is gone.
std::optional<BbGroup> StoredGroup(CDaoDatabase* db, int number) {
    platform::Statement row(*db, "Select N2,trim(Na),trim(Pth) From SheetTab Where N1=?1");
    row.bind(1, Wide(number));
    if (!row.step()) return std::nullopt;
    return BbGroup{number, static_cast<int>(row.int64(0)), row.text(1), row.text(2), {}};
}

// The format name isn't compared, since StoredGroup leaves it empty. The shown texts must be
// trimmed, as the reading functions return them, or an untouched group would count as changed.
LoadedCopy::State GroupState(CDaoDatabase* db, const BbGroup& shown) {
    const std::optional<BbGroup> now = StoredGroup(db, shown.number);
    if (!now) return LoadedCopy::State::Gone;
    const bool same = now->format == shown.format && now->name == shown.name && now->path == shown.path;
    return same ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}

// The placeholder order is tied to the value lists in StoreFormatRow. Inserts and counts take the
// new number; updates take the old number last, so that a renumbered row is still found.
struct LevelSql {
    const char* insert;
    const char* update;
    const char* count;
};

// Per level: parents bind first (?1, ?2), then the row's values.
constexpr LevelSql kLevels[] = {
    {"Insert Into Fmt1(N1,Na) Values(?1,?2)", "Update Fmt1 Set N1=?1,Na=?2 Where N1=?3",
     "Select Count(*) From Fmt1 Where N1=?1"},
    {"Insert Into Fmt2(N1,N2,Na) Values(?1,?2,?3)", "Update Fmt2 Set N2=?2,Na=?3 Where N1=?1 And N2=?4",
     "Select Count(*) From Fmt2 Where N1=?1 And N2=?2"},
    {"Insert Into Fmt3(N1,N2,N3,Na) Values(?1,?2,?3,?4)",
     "Update Fmt3 Set N3=?3,Na=?4 Where N1=?1 And N2=?2 And N3=?5",
     "Select Count(*) From Fmt3 Where N1=?1 And N2=?2 And N3=?3"},
};

// The rows of a level under their parents, numbered.
constexpr const char* kLevelRows[] = {
    "Select Val(N1),Trim(Na) From Fmt1 Order by N1",
    "Select Val(N2),Trim(Na) From Fmt2 Where N1=?1 Order by N2",
    "Select Val(N3),Trim(Na) From Fmt3 Where N1=?1 And N2=?2 Order by N3",
};

// One row of a level by its numbers (parents first, the row's own number last).
constexpr const char* kLevelRow[] = {
    "Select Trim(Na) From Fmt1 Where N1=?1",
    "Select Trim(Na) From Fmt2 Where N1=?1 And N2=?2",
    "Select Trim(Na) From Fmt3 Where N1=?1 And N2=?2 And N3=?3",
};

// "报表组格式(2)的关键字(1)“月份”": the row of `level` whose numbers `keys` holds.
std::string FormatRowWhat(int level, const int keys[3], const std::string& name) {
    std::string what = "报表组格式" + Number(keys[0]);
    if (level >= 1) what += "的关键字" + Number(keys[1]);
    if (level == 2) what += "的值" + Number(keys[2]);
    return name.empty() ? what : what + "“" + name + "”";
}

// The name stored for the row of `level`; nothing when the row is gone.
std::optional<std::string> StoredFormatName(CDaoDatabase* db, int level, const int keys[3]) {
    // Binds level + 1 numbers: level 1 takes keys[0] and keys[1]. Entries past the level are not
    // read, so StoreGroup can fill them with -1.
    platform::Statement row(*db, kLevelRow[level]);
    for (int i = 0; i <= level; ++i)
        row.bind(i + 1, Wide(keys[i]));
    if (!row.step()) return std::nullopt;
    return row.text(0);
}

LoadedCopy::State FormatRowState(CDaoDatabase* db, int level, const int keys[3], const std::string& shown) {
    const std::optional<std::string> now = StoredFormatName(db, level, keys);
    if (!now) return LoadedCopy::State::Gone;
    return *now == shown ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}

// A key or value goes in only below a format (and key) still stored: one deleted meanwhile would
// leave a row nobody sees, which a new format of that number would inherit.
void RefuseMissingParents(CDaoDatabase* db, int level, const int parents[3]) {
    // The outermost parent is checked first, so a missing format is reported before a missing key.
    // Level 0 has no parents and passes.
    for (int parent = 0; parent < level; ++parent)
        if (!StoredFormatName(db, parent, parents))
            throw StoreRefusal(StaleCopyText(LoadedCopy::State::Gone, FormatRowWhat(parent, parents, {})));
}

}  // namespace

std::vector<BbGroup> ReadGroups(CDaoDatabase* db) {
    std::vector<BbGroup> groups;
    platform::Statement rows(*db, "Select N1,N2,trim(Na),trim(Pth) From SheetTab Order By N1");
    while (rows.step())
        groups.push_back({static_cast<int>(rows.int64(0)),
                          static_cast<int>(rows.int64(1)),
                          rows.text(2),
                          rows.text(3),
                          {}});
    return groups;
}

// The join drops groups whose format number has no row in FMT1, so this list can be shorter than
// that of ReadGroups, which leaves the format name empty instead.
std::vector<BbGroup> ReadListedGroups(CDaoDatabase* db) {
    std::vector<BbGroup> groups;
    platform::Statement rows(*db,
                             "Select Val(p1.N1),Val(p1.N2),trim(p1.Na),trim(p1.Pth),trim(p2.Na) "
                             "From SheetTab p1,FMT1 p2 Where p1.N2=p2.N1 Order By p1.N1");
    while (rows.step())
        groups.push_back({static_cast<int>(rows.int64(0)), static_cast<int>(rows.int64(1)), rows.text(2),
                          rows.text(3), rows.text(4)});
    return groups;
}

std::vector<BbGroupKey> ReadGroupKeys(CDaoDatabase* db, int format) {
    std::vector<BbGroupKey> keys;
    // Maps a key number to its index in keys: numbers 2 and 5 become 0 and 1. Indexes stay valid
    // while the vector grows, where pointers into it might not.
    std::map<int, std::size_t> positions;
    platform::Statement names(*db, "Select N2,Trim(Na) From FMT2 Where N1=?1 Order By N2");
    names.bind(1, Wide(format));
    while (names.step()) {
        positions[static_cast<int>(names.int64(0))] = keys.size();
        keys.push_back({static_cast<int>(names.int64(0)), names.text(1), {}});
    }
    platform::Statement values(*db, "Select N2,N3,Trim(Na) From FMT3 Where N1=?1 Order By N2,N3");
    values.bind(1, Wide(format));
    while (values.step()) {
        const auto found = positions.find(static_cast<int>(values.int64(0)));
        if (found != positions.end())
            keys[found->second].values.push_back({static_cast<int>(values.int64(1)), values.text(2)});
    }
    return keys;
}

std::vector<std::string> ExpandGroupPaths(
    const std::string& pathFormat, const std::vector<std::pair<int, std::vector<std::string>>>& chosen) {
    // Starts with the pattern alone and multiplies the list by the texts of one key after another.
    // For <1>/<2>, with two texts for key 1 and three for key 2, it grows from 1 to 2 to 6. A key
    // in the pattern without texts empties the result.
    std::vector<std::string> paths{pathFormat};
    for (const auto& [key, texts] : chosen) {
        const std::string placeholder = "<" + std::to_string(key) + ">";
        // A key that is not in the pattern must be skipped: two texts chosen for it would
        // otherwise put each path in the list twice.
        if (pathFormat.find(placeholder) == std::string::npos) continue;
        std::vector<std::string> next;
        for (const std::string& path : paths) {
            for (const std::string& text : texts) {
                std::string expanded = path;
                // The search goes on behind the inserted text. Otherwise a text containing its own
                // placeholder, such as a<1>, would be found and replaced without end.
                for (std::size_t at = expanded.find(placeholder); at != std::string::npos;
                     at = expanded.find(placeholder, at + text.size()))
                    expanded.replace(at, placeholder.size(), text);
                next.push_back(std::move(expanded));
            }
        }
        paths = std::move(next);
    }
    return paths;
}

// A negative oldNumber adds the group; otherwise the row with oldNumber is rewritten and may take
// a new number. Returns false when the number isn't unique and throws StoreRefusal when the shown
// group is out of date or the format is gone. Without shown, an edit skips the comparison.
bool StoreGroup(CDaoDatabase* db, int oldNumber, const BbGroup& group, const BbGroup* shown) {
    RefuseTooLong("报表名称", group.name, kGroupTextBytes);
    RefuseTooLong("路径格式", group.path, kGroupTextBytes);
    const bool adding = oldNumber < 0;
    platform::Transaction work(*db);
    // Read again under the write lock: only the group as the window showed it is changed, and only
    // to a format still stored.
    if (!adding && shown) {
        if (const LoadedCopy::State state = GroupState(db, *shown); state != LoadedCopy::State::Same)
            throw StoreRefusal(StaleCopyText(state, GroupWhat(shown->number)));
    }
    const int format[3] = {group.format, -1, -1};
    if (!StoredFormatName(db, 0, format))
        throw StoreRefusal(
            StaleCopyText(LoadedCopy::State::Gone, FormatRowWhat(0, format, group.formatName)));
    // Editing group 3 without renumbering leaves one row numbered 3 and passes; moving it to 4
    // while a 4 exists makes two and is refused.
    const bool stored =
        adding ? UniqueWrite(db, "Insert Into SheetTab(N1,N2,Na,Pth) Values(?1,?2,?3,?4)",
                             {Wide(group.number), Wide(group.format), std::string_view(group.name),
                              std::string_view(group.path)},
                             "Select Count(*) From SheetTab Where N1=?1", {Wide(group.number)})
               : UniqueWrite(db, "Update SheetTab Set N1=?1,N2=?2,Na=?3,Pth=?4 Where N1=?5",
                             {Wide(group.number), Wide(group.format), std::string_view(group.name),
                              std::string_view(group.path), Wide(oldNumber)},
                             "Select Count(*) From SheetTab Where N1=?1", {Wide(group.number)});
    if (!stored) return false;
    work.commit();
    // Logging waits for the commit, so a refused change leaves no entry.
    CKwOpLog(kReportModule, kGroupOperation,
             adding ? "增加报表组定义：" + Number(group.number) + group.name
                    : "增加报表组定义" + Number(oldNumber) + "为：" + Number(group.number) + group.name);
    return true;
}

// The check reads shown->number and the delete uses number, so both must name the same group.
// Without shown there is no comparison, and a number that isn't stored is no error.
void DeleteGroup(CDaoDatabase* db, int number, const BbGroup* shown) {
    platform::Transaction work(*db);
    if (shown) {
        if (const LoadedCopy::State state = GroupState(db, *shown); state != LoadedCopy::State::Same)
            throw StoreRefusal(StaleDeleteText(state, GroupWhat(number)));
    }
    db->execute("Delete From SheetTab Where N1=?1", {platform::SqlValue(Wide(number))});
    work.commit();
    CKwOpLog(kReportModule, kGroupOperation, "删除报表组定义：" + Number(number));
}

// Binds one number per level above: none for formats, one for keys, two for values. The level is
// used as an index as it comes and must be 0 to 2.
std::vector<BbNumbered> ReadFormatLevel(CDaoDatabase* db, int level, const int parents[3]) {
    std::vector<BbNumbered> rows;
    platform::Statement read(*db, kLevelRows[level]);
    for (int i = 0; i < level; ++i)
        read.bind(i + 1, Wide(parents[i]));
    while (read.step())
        rows.push_back({static_cast<int>(read.int64(0)), read.text(1)});
    return rows;
}

// parents plays two parts: the entries before level are the parents, and the entry at level is the
// row's old number, which matters when editing. The first two entries are read at every level, so
// they must be set. Returns false when the number is already taken under the same parents.
bool StoreFormatRow(CDaoDatabase* db, int level, bool adding, const int parents[3], const BbNumbered& row,
                    const std::string* shownName) {
    RefuseTooLong(kFormatNames[level], row.name, kFormatNameBytes);
    const LevelSql& sql = kLevels[level];
    const std::string_view name = row.name;
    const std::int64_t n = row.number;
    const std::int64_t n1 = parents[0];
    const std::int64_t n2 = parents[1];
    const std::int64_t old = parents[level];
    // One unit of work: the row and the keys, values and groups that follow its number move together.
    platform::Transaction work(*db);
    // Read again under the write lock: the row only as the list showed it, below parents still stored.
    RefuseMissingParents(db, level, parents);
    if (!adding && shownName) {
        if (const LoadedCopy::State state = FormatRowState(db, level, parents, *shownName);
            state != LoadedCopy::State::Same)
            throw StoreRefusal(StaleCopyText(state, FormatRowWhat(level, parents, *shownName)));
    }
    bool stored = false;
    // The number has to be unique just below its parents, so two formats may both have a key 1.
    // With parents 2, 1, 4 and new number 6, the level 2 update binds 2, 1, 6, the name and 4,
    // which turns value 4 into 6.
    switch (level) {
        case 0:
            stored = adding ? UniqueWrite(db, sql.insert, {n, name}, sql.count, {n})
                            : UniqueWrite(db, sql.update, {n, name, old}, sql.count, {n});
            break;
        case 1:
            stored = adding ? UniqueWrite(db, sql.insert, {n1, n, name}, sql.count, {n1, n})
                            : UniqueWrite(db, sql.update, {n1, n, name, old}, sql.count, {n1, n});
            break;
        default:
            stored = adding ? UniqueWrite(db, sql.insert, {n1, n2, n, name}, sql.count, {n1, n2, n})
                            : UniqueWrite(db, sql.update, {n1, n2, n, name, old}, sql.count, {n1, n2, n});
            break;
    }
    // Leaving before the follow-up updates keeps the rows below from moving to a number their
    // parent did not get.
    if (!stored) return false;
    std::string log;
    if (adding) {
        log = "增加组格式：" + Number(row.number) + row.name;
    } else if (level == 0) {
        // The keys, values and groups of the format follow its new number.
        for (const char* follow : {"Update Fmt2 Set N1=?1 Where N1=?2", "Update Fmt3 Set N1=?1 Where N1=?2",
                                   "Update SheetTab Set N2=?1 Where N2=?2"})
            db->execute(follow, {n, old});
        log = "修改组格式" + Number(parents[0]) + "为：" + Number(row.number) + row.name;
    } else if (level == 1) {
        // Values carry the key's number in N2. Renumbering key 1 of format 2 to 3 moves the Fmt3
        // rows from 2, 1 to 2, 3; left behind, they would have no key and ReadGroupKeys would skip
        // them.
        db->execute("Update Fmt3 Set N2=?1 Where N1=?2 And N2=?3", {n, n1, old});
        log = "修改组格式" + Number(parents[0]) + "的关键字" + Number(parents[1]) + "为：" +
              Number(row.number) + row.name;
    } else {
        log = "修改组格式" + Number(parents[0]) + "的关键字" + Number(parents[1]) + "的值" +
              Number(parents[2]) + "为：" + Number(row.number) + row.name;
    }
    work.commit();
    CKwOpLog(kReportModule, kFormatOperation, log);
    return true;
}

// parents holds the numbers down to the row itself, so parents[level] is the row to delete. The
// result is false if a group still uses the format; a stored name that differs from shownName
// throws StoreRefusal.
bool DeleteFormatRow(CDaoDatabase* db, int level, const int parents[3], const std::string* shownName) {
    const std::int64_t n1 = parents[0];
    const std::int64_t n2 = parents[1];
    std::string log = "删除组格式：" + Number(parents[0]);
    // One unit of work: a format never loses its keys or values by halves.
    platform::Transaction work(*db);
    if (shownName) {
        if (const LoadedCopy::State state = FormatRowState(db, level, parents, *shownName);
            state != LoadedCopy::State::Same)
            throw StoreRefusal(StaleDeleteText(state, FormatRowWhat(level, parents, *shownName)));
    }
    if (level == 0) {
        // Groups refer to their format by N2. The test comes before the deletes, so a refusal has
        // changed nothing.
        platform::Statement used(*db, "Select Count(*) From SheetTab Where N2=?1");
        used.bind(1, n1);
        if (used.step() && used.int64(0) > 0) return false;
        // Keys and values go with the format; rows left behind would turn up under a later format
        // of the same number.
        db->execute("Delete From Fmt1 Where N1=?1", {platform::SqlValue(n1)});
        db->execute("Delete From Fmt2 Where N1=?1", {platform::SqlValue(n1)});
        db->execute("Delete From Fmt3 Where N1=?1", {platform::SqlValue(n1)});
    } else if (level == 1) {
        db->execute("Delete From Fmt2 Where N1=?1 And N2=?2", {n1, n2});
        db->execute("Delete From Fmt3 Where N1=?1 And N2=?2", {n1, n2});
        log += "的关键字" + Number(parents[1]);
    } else {
        db->execute("Delete From Fmt3 Where N1=?1 And N2=?2 And N3=?3", {n1, n2, std::int64_t{parents[2]}});
        log += "的关键字" + Number(parents[1]) + "的值" + Number(parents[2]);
    }
    work.commit();
    CKwOpLog(kReportModule, kFormatOperation, log);
    return true;
}
