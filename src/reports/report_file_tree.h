#pragma once
// The year file's record of code changes and of the contents of its report files. A tree: each rename,
// merge, recode of codes the year takes, and each 新增 on a code a change gave up, is a node (a random id,
// its parent, its changes and which of them merged onto a code there before); the head is the last one
// taken. A stamp: a content the program wrote (*.KVZ, *.WMX) is known by its mark (SHA-256), never by its
// path, and is written in the codes of a node, by the history (the year's identity) that wrote it; a file
// behind the head is brought there along the tree, the changes undone up to the common node and taken
// down from it. A stamp may place its content on no node and say why (`Nowhere`): no year file that can
// be read places it, a year file of the history was lost, or its file was left behind and then gone; the
// year never guesses such a content's codes, names it and leaves it until the user takes it. The year
// files of one history name each other (bbCodeYear), and a content this year's stamps leave open is asked
// of them (`WithOtherYears`).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_places.h"

namespace report_files {

struct TreeNode {
    std::string parent;  // "" for a node taken first
    // A change with no old code is a 新增 that gave a new record a code an earlier change gave up: a
    // token on that code names the old record above the node and the new one below it.
    code_refs::CodeChanges changes;
    // By change: its new code was there before (a merge), so undoing it cannot tell the two apart.
    std::vector<bool> merges;
    bool operator==(const TreeNode&) const = default;
};

struct FileStamp {
    std::string node;
    std::string year;
    // Where the stamp stands among the writes of its record (larger: written later), so that a record
    // written again keeps the newest; no part of what the stamp says.
    std::int64_t written = 0;
    bool operator==(const FileStamp& other) const { return node == other.node && year == other.year; }
};

// A stamp that places its content on no node says why in place of the node, after its kind: nothing
// rewrites such a content, and only the user takes it in this year's codes.
enum class Nowhere : char {
    // "?" and why, for the user: no year file of the history that can be read now places the content
    // (`PlaceOf` answers so, nothing stores it), or, as the record's own row (`kLostYear`), a year file
    // of the history was gone, so that from then on a content no record knows stays unplaced.
    unplaced = '?',
    // "~" and the node it was written in: a content whose file a completion could not rewrite and found
    // gone later; the same bytes seen again may be that file come back or a new file in the head's codes.
    doubtful = '~',
};
inline std::optional<Nowhere> NowhereOf(const FileStamp& stamp) {
    if (stamp.node.empty()) return std::nullopt;
    for (const Nowhere kind : {Nowhere::unplaced, Nowhere::doubtful})
        if (stamp.node.front() == static_cast<char>(kind)) return kind;
    return std::nullopt;
}
inline std::string WhyNowhere(const FileStamp& stamp) {
    return NowhereOf(stamp) ? stamp.node.substr(1) : std::string();
}
inline FileStamp NowhereStamp(Nowhere kind, const std::string& why, const std::string& year) {
    return {static_cast<char>(kind) + why, year};
}
// The mark of the record's row telling that a year file of the history was gone. No content's mark
// (SHA-256) is so short.
inline const std::string kLostYear(1, static_cast<char>(Nowhere::unplaced));

// The record as the year file holds it.
struct Record {
    std::string year;  // the year file's identity
    std::string head;  // "" before the first change
    // A restore's replaced head until the files the program did not write are looked at ("" none).
    std::string restoredOver;
    std::map<std::string, TreeNode> nodes;   // by id
    std::map<std::string, FileStamp> marks;  // by content mark
    // The names of the year files of the folder that share this history (the year end copies the record
    // into the year it makes, and each names the other): a content one of them wrote is placed through
    // its record.
    std::set<std::string> years;
    bool operator==(const Record&) const = default;
};

// Creates the tables the year file lacks (and, empty, an earlier version's, so that its backups load).
void CreateRecordTables(CDaoDatabase* db);
// The tables made and the year file's identity given; an earlier record's steps become nodes and its
// files' marks stamps (read once, then emptied). True when the record starts now (a new year file, one
// from before the record) or took up an earlier one.
bool TakeUpRecord(CDaoDatabase* db);
Record ReadRecord(CDaoDatabase* db);
// The record with only the stamps of the contents `wanted`: what a completion needs of it, however
// many stamps it keeps.
Record ReadRecord(CDaoDatabase* db, const std::set<std::string>& wanted);
// The record without its stamps (the tree, unless `nodes` is false, the head and the year's identity).
Record ReadTree(CDaoDatabase* db, bool nodes = true);
// The whole record replaced by `record` (a restore, an import), inside the caller's unit of work; its
// stamps written in the order of `written`.
void WriteRecord(CDaoDatabase* db, const Record& record);

// The year end: the year file `made` (to be named `madeName` in the same folder) starts from the record
// of `source`, its history shared with it: its nodes, head and stamps, and each names the other. A source
// without a record gets its identity first; one another program holds keeps its record as it is (the new
// year then knows it, it does not know the new year). Throws when `made` refuses the record.
void CarryRecord(CDaoDatabase* source, CDaoDatabase* made, const std::string& madeName);
// The year files of the history that cannot be read now, each with why ("年度文件“2025.yqd”正被其他程序
// 占用"): held (read again later) or gone (no longer in the folder, another history under its name).
struct UnreadYears {
    std::vector<std::string> held;
    std::vector<std::string> gone;
    bool empty() const { return held.empty() && gone.empty(); }
    std::string Why() const;
};
// The record (holding the year's own stamps of the contents `wanted`) with what the other year files of
// its history know of those it holds no stamp of: each is asked, read only and following the names each
// holds, in one query, and its nodes read only when a stamp needs them. Nothing is read while the year's
// own stamps leave nothing open, but for `everyYear` (the year end: one of them may be made again); the
// year files it names are still looked for. `elsewhere` takes the marks so added, `unread` the year
// files that could not be read. A held year file is waited on once, until it or its journal changes.
Record WithOtherYears(CDaoDatabase* db, Record record, const std::set<std::string>& wanted, bool everyYear,
                      std::set<std::string>* elsewhere = nullptr, UnreadYears* unread = nullptr);
// The stamp the record gives a content on a node of its tree; an unplaced one for any other while a year
// file of the history cannot be read or was lost; else its stamp, or nothing for a content no year wrote.
std::optional<FileStamp> PlaceOf(const Record& record, const UnreadYears& unread, const std::string& mark);

// Inside the change's unit of work: a node with the changes under the head, which moves to it. Answers
// the head it had.
std::string AddNode(CDaoDatabase* db, const code_refs::CodeChanges& changes, const std::vector<bool>& merges);
// Inside the unit of work of a 新增 giving a new record `code`: a node telling it apart from the record
// the code named before, when a change of the head's history gave the code up. Nothing else: a code
// never given up names no earlier record.
void AddTakenCode(CDaoDatabase* db, code_refs::CodeKind kind, const std::string& code);
// The content with this mark is written in the codes of `node`, by this year file.
void StampContent(CDaoDatabase* db, const std::string& mark, const std::string& node,
                  const std::string& year);
void ForgetRestoredOver(CDaoDatabase* db);
// A content whose file a completion could not rewrite (`left`: read-only) or did rewrite: from then
// until its file is gone from the folder, it is noted as left behind.
void NoteLeft(CDaoDatabase* db, const std::string& mark, bool left);
// A content whose tokens an undone merge leaves (it stays at the node it is written in) told the user of
// by this year file: its later completions leave it quietly. Each year file tells it once; a restore
// tells it again.
void NoteMergeNamed(CDaoDatabase* db, const std::string& mark);
bool MergeNamed(CDaoDatabase* db, const std::string& mark);
// The contents left behind that no file of the folder holds now (`held`) are doubtful from now on.
void DoubtLeftGone(CDaoDatabase* db, const std::set<std::string>& held);
// The stamps beyond the `kept` written last go, but for those of the contents the folder's files hold
// (`held`). A content no file holds now keeps its stamp as long as that: a file moved out of the folder
// during a change, or copied back from the user's own copy, is placed when it comes back.
void ForgetOldMarks(CDaoDatabase* db, const std::vector<std::string>& held, std::int64_t kept);

// One step of a path: changes made at once, and the codes whose tokens it cannot take back (an undone
// merge's target, subtree as the change matched).
struct PathStep {
    code_refs::CodeChanges changes;
    code_refs::CodeChanges ambiguous;
};
// The steps from the node `from` to the node `to`; nothing when the tree does not hold both.
std::optional<std::vector<PathStep>> PathBetween(const Record& record, const std::string& from,
                                                 const std::string& to);

// What a code token becomes along a path.
struct Followed {
    std::string code;
    bool changed = false;
    bool ambiguous = false;  // the path cannot tell which code it named: left as written
    // The record it named (or, past an undone merge, may have named) was given its code by a 新增 the
    // path undoes: nothing at the path's end is that record, and the code there names another (left as
    // written, with `ambiguous`).
    bool gone = false;
};
Followed Follow(code_refs::CodeKind kind, std::string_view token, const std::vector<PathStep>& path);

std::string EncodeChanges(const code_refs::CodeChanges& changes, const std::vector<bool>& merges);
TreeNode DecodeChanges(std::string_view text);

}  // namespace report_files
