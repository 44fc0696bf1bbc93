#pragma once
// Report groups and their formats, as the year file keeps them: a format (FMT1) has numbered keys
// (FMT2), each key numbered values (FMT3); a group (SheetTab) names a format and a path format in
// which "<n>" stands for the chosen values of key n. Numbers are unique within their parent, which
// the writes here enforce (write, count, commit only when the count is 1). Every change writes its
// operation-log entry of the report module after it is committed.
#include <string>
#include <utility>
#include <vector>

#include "core/data_access.h"

struct BbGroup {
    int number = 0;
    int format = 0;
    std::string name;
    std::string path;
    std::string formatName;  // only from ReadListedGroups
};

struct BbNumbered {
    int number = 0;
    std::string name;
};

struct BbGroupKey {
    int key = 0;
    std::string name;
    std::vector<BbNumbered> values;
};

// Every group in number order.
std::vector<BbGroup> ReadGroups(CDaoDatabase* db);
// The groups whose format exists, with the format's name.
std::vector<BbGroup> ReadListedGroups(CDaoDatabase* db);
// The keys of a format in key order, each with its values in value order (two reads in all).
std::vector<BbGroupKey> ReadGroupKeys(CDaoDatabase* db, int format);

// The report paths of a path format for the chosen value texts of each key, the earlier key varying
// slowest. A key whose placeholder is absent is ignored; one with it but no chosen value gives none.
std::vector<std::string> ExpandGroupPaths(
    const std::string& pathFormat, const std::vector<std::pair<int, std::vector<std::string>>>& chosen);

// Adds (oldNumber < 0) or changes the group; false, nothing changed, when its number is taken.
// A name or path wider than its column throws StoreRefusal before anything is written (so do
// the names of StoreFormatRow), and so does a change of a group no longer stored as `shown` (the
// row the window showed, when given) or a group whose format is no longer stored.
bool StoreGroup(CDaoDatabase* db, int oldNumber, const BbGroup& group, const BbGroup* shown = nullptr);
// Throws StoreRefusal, deleting nothing, when the group is no longer stored as `shown`.
void DeleteGroup(CDaoDatabase* db, int number, const BbGroup* shown = nullptr);

// Group formats by level: 0 formats, 1 keys of parents[0], 2 values of key parents[1] of format
// parents[0]. `parents` also holds the changed row's own old number at its level.
std::vector<BbNumbered> ReadFormatLevel(CDaoDatabase* db, int level, const int parents[3]);
// False, nothing changed, when the number is taken within the parent; a changed number carries its
// keys, values and groups with it. Throws StoreRefusal, writing nothing, when a parent is no longer
// stored or the changed row no longer holds `shownName` (the name the list showed, when given).
bool StoreFormatRow(CDaoDatabase* db, int level, bool adding, const int parents[3], const BbNumbered& row,
                    const std::string* shownName = nullptr);
// False when a format is still used by a group ("该报表组格式已被引用！" is the caller's). Throws
// StoreRefusal, deleting nothing, when the row no longer holds `shownName`.
bool DeleteFormatRow(CDaoDatabase* db, int level, const int parents[3],
                     const std::string* shownName = nullptr);
