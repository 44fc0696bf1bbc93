/*
 * Keeps the catalogue of reports and their sub-tables in the year file: reads it, and renames,
 * deletes, copies and pastes its entries. A report is a number with an empty sub-number; a
 * sub-table adds a path such as "3\1", and whatever starts with that path and a backslash lies
 * below it. Changing a path or number therefore has to carry the rows below and the other bbInfo
 * tables along. Each change runs in a transaction and commits only at its end. Rename and delete
 * can first compare the stored rows with those a window showed.
 */
#include "reports/bb_catalog.h"

#include <algorithm>
#include <charconv>

#include "core/loaded_copy.h"
#include "core/store_refusal.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_sql.h"

using bb::TrimmedText;
using bb::WithNumber;

namespace {

// The nSoft value that marks the reports' own rows in KWVAR; rows with another value must stay
// untouched.
constexpr int kReportModule = 3;
// Counts the whole path in GBK bytes, backslashes included: "1\2\3" takes 5.
constexpr std::size_t kSubNumberLength = 15;
// Widths of bbInfo7.sNa and bbInfo7.srptNo in GBK bytes.
constexpr int kNameBytes = 60;
constexpr int kReportingNumberBytes = 20;

// A sub-table or any of its descendants: "(sSubNo=?1 Or sSubNo starts with ?1\)".
constexpr std::string_view kSubtree = "(sSubNo=?1 Or substr(sSubNo,1,length(?1)+1)=?1||'\\')";
// Leaves out the table itself. The backslash in the comparison matters: below "1" lies "1\2" but
// not "10".
constexpr std::string_view kDescendants = "substr(sSubNo,1,length(?1)+1)=?1||'\\'";

long CountRows(CDaoDatabase* db, const std::string& sql, const std::string& subNo) {
    platform::Statement row(*db, sql);
    row.bind(1, std::string_view(subNo));
    return row.step() ? static_cast<long>(row.int64(0)) : 0;
}

int Execute(CDaoDatabase* db, const std::string& sql, const std::vector<std::string>& values) {
    return db->execute(sql, values);
}

// Returns false so that a caller can show the reason and fail in one statement.
bool Refuse(std::string_view text) {
    platform::prompt().message(text, platform::Icon::Exclamation);
    return false;
}

// "报表“7”" or "报表“7\3”".
std::string CatalogWhat(const CBbCatalogItem& item) {
    return "报表“" + std::to_string(item.nNo) + (item.sSubNo.empty() ? "" : "\\" + item.sSubNo) + "”";
}

// Compares only the two names, as number and sub-number are the key the row is looked up by.
LoadedCopy::State CatalogRowState(CDaoDatabase* db, const CBbCatalogItem& shown) {
    CBbCatalogItem now;
    if (!now.LoadNames(shown.nNo, shown.sSubNo, db)) return LoadedCopy::State::Gone;
    return now.sNa == shown.sNa && now.srptNo == shown.srptNo ? LoadedCopy::State::Same
                                                              : LoadedCopy::State::Changed;
}

// The renames answer what refuses them ("" when done), so the box is shown after the unit ends and never
// holds the year file's write lock.
std::string RenameSubTable(const CBbCatalogItem& item, const CBbCatalogItem& old, CDaoDatabase* db) {
    const bool moved = item.sSubNo != old.sSubNo;
    // A table cannot move below itself: its own rows would be caught by the re-prefixing of its
    // descendants.
    if (moved && item.sSubNo.starts_with(old.sSubNo + "\\"))
        return "目标表号“" + item.sSubNo + "”在源表号“" + old.sSubNo + "”之下，不能修改！";
    platform::Transaction work(*db);
    // The catalogue's keys are unique: an existing target is refused before anything is written. It is
    // looked up inside the unit, so a file an import replaced is told as the import.
    if (moved &&
        CountRows(db, WithNumber("Select Count(*) From bbInfo7 Where nNo=%d And sSubNo=?1", item.nNo),
                  item.sSubNo) > 0)
        return "该子表已存在！";
    // The table's own row is changed first, so from here on the old number finds only its
    // descendants when the table moves.
    Execute(db, WithNumber("Update bbInfo7 Set sSubNo=?,sNa=?,srptNo=? Where nNo=%d And sSubNo=?", old.nNo),
            {item.sSubNo, item.sNa, item.srptNo, old.sSubNo});
    // Exactly one row must now carry the number; none means that the update found no row to
    // change.
    if (CountRows(db, WithNumber("Select Count(*) From bbInfo7 Where nNo=%d And sSubNo=?1", item.nNo),
                  item.sSubNo) != 1)
        return "该子表已存在！";
    // Finds the longest number left under the old path, because the descendants grow with it.
    // Moving "1" with "1\2" below it to "10" gives 2 + 3 - 1 = 4 bytes, within the limit of 15.
    long longest = CountRows(
        db,
        WithNumber("Select coalesce(max(Len(rtrim(sSubNo))),0) From bbInfo7 Where nNo=%d And ", old.nNo) +
            std::string(kSubtree),
        old.sSubNo);
    // Numbers are measured as the stored GBK text counts them (a Chinese character takes two bytes).
    const long oldLength = platform::gbkLength(old.sSubNo);
    // No row is left under the old number when a table without descendants moves, so its own old
    // length stands in and only the new number is measured.
    if (longest < 1) longest = oldLength;
    if (platform::gbkLength(item.sSubNo) + longest - oldLength > static_cast<long>(kSubNumberLength))
        return "修改成目标表号后表号超长！";
    if (moved) {
        // Position of the first character after the old prefix, counted from 1. Moving "3" to "5"
        // cuts "3\4" from position 2, and "5" with "\4" gives "5\4".
        const std::string from = std::to_string(oldLength + 1);
        // In bbInfo6 the table's own rows still carry the old number and must move too; in bbInfo7
        // its row was changed above, so only the descendants remain.
        for (const auto& [table, where] :
             {std::pair{"bbInfo6", kSubtree}, std::pair{"bbInfo7", kDescendants}}) {
            platform::Statement update(*db, "Update " + std::string(table) + " Set sSubNo=?2||Mid(sSubNo," +
                                                from + ") Where nNo=" + std::to_string(old.nNo) + " And " +
                                                std::string(where));
            update.bind(1, std::string_view(old.sSubNo));
            update.bind(2, std::string_view(item.sSubNo));
            update.step();
        }
    }
    work.commit();
    return {};
}

// Changes a report's name and reporting number and, when its number changes, moves every table
// that is keyed by it. A refusal returns before the commit.
std::string RenameMotherTable(const CBbCatalogItem& item, const CBbCatalogItem& old, CDaoDatabase* db) {
    platform::Transaction work(*db);
    if (item.nNo != old.nNo &&
        GetSqlLong(db, WithNumber("Select Count(*) From bbInfo7 Where nNo=%d", item.nNo)) > 0)
        return "该报表已存在！";
    Execute(
        db,
        "Update bbInfo Set nNo=" + std::to_string(item.nNo) + ",sNa=? Where nNo=" + std::to_string(old.nNo),
        {item.sNa});
    if (GetSqlLong(db, WithNumber("Select Count(*) From bbInfo Where nNo=%d", item.nNo)) != 1)
        return "该报表已存在！";
    // Still addressed by the old number, so this has to come before the renumbering below.
    Execute(db, WithNumber("Update bbInfo7 Set sNa=?,srptNo=? Where nNo=%d And sSubNo=''", old.nNo),
            {item.sNa, item.srptNo});
    if (item.nNo != old.nNo) {
        const std::string set =
            " Set nNo=" + std::to_string(item.nNo) + " Where nNo=" + std::to_string(old.nNo);
        // Sub-tables come along without separate handling, since only the report number is
        // matched.
        for (int table = 1; table <= 7; ++table)
            db->execute("Update bbInfo" + std::to_string(table) + set, platform::dbFailOnError);
        db->execute("Update KWVAR" + set + " And nSoft=" + std::to_string(kReportModule),
                    platform::dbFailOnError);
    }
    work.commit();
    return {};
}

}  // namespace

// Splits at the first backslash only: "7\3\1" gives 7 and "3\1", "7" gives 7 and an empty
// sub-number. An empty key gives -1, a head that is not wholly a number gives 0.
void ParseReportKey(std::string_view key, int& number, std::string& subNo) {
    subNo.clear();
    if (key.empty()) {
        number = -1;
        return;
    }
    const std::size_t slash = key.find('\\');
    const std::string head(key.substr(0, slash));
    number = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), number);
    // from_chars stops at the first character that is no digit, so "7a" parses as 7; the check on
    // the end turns it into 0.
    if (error != std::errc() || end != head.data() + head.size()) number = 0;
    if (slash != std::string_view::npos) subNo = std::string(key.substr(slash + 1));
}

// Appends to `items` without clearing it and returns the size of the whole list, which is the
// number of rows found only if the list came in empty.
int QueryCatalog(std::string_view where, std::vector<CBbCatalogItem>& items, CDaoDatabase* db) {
    platform::Statement row(
        *db, "Select nNo,rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) From bbInfo7 " + std::string(where));
    while (row.step())
        items.emplace_back(static_cast<int>(row.int64(0)), TrimmedText(row, 1), TrimmedText(row, 2),
                           TrimmedText(row, 3));
    return static_cast<int>(items.size());
}

// Copies the match into this object and returns its position; on -1 the object keeps its former
// values.
int CBbCatalogItem::FindCatalogItem(int number, const std::string& subNo,
                                    const std::vector<CBbCatalogItem>& items) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const CBbCatalogItem& item) {
        return item.nNo == number && item.sSubNo == subNo;
    });
    if (found == items.end()) return -1;
    *this = *found;
    return static_cast<int>(found - items.begin());
}

// Fills the object only when the row exists, so a false result leaves it as it was.
bool CBbCatalogItem::LoadNames(int number, const std::string& subNo, CDaoDatabase* db) {
    platform::Statement row(
        *db, WithNumber("Select rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=%d And sSubNo=?", number));
    row.bind(1, std::string_view(subNo));
    if (!row.step()) return false;
    nNo = number;
    sSubNo = subNo;
    sNa = TrimmedText(row, 0);
    srptNo = TrimmedText(row, 1);
    return true;
}

bool HasSubTableTexts(int number, CDaoDatabase* db) {
    return GetSqlLong(db, WithNumber("Select Count(*) From bbInfo6 Where nNo=%d", number)) > 0;
}

// This object holds the wanted state and `old` the stored key. Without `shown` the row is not
// compared with what a window displayed. False means refused, and most of the outcomes tell the
// user why in a box.
bool CBbCatalogItem::Rename(const CBbCatalogItem& old, CDaoDatabase* db, const CBbCatalogItem* shown) const {
    if (IsSameAs(old)) return true;
    RefuseTooLong("报表名称", sNa, kNameBytes);
    RefuseTooLong("上报表号", srptNo, kReportingNumberBytes);
    // A sub-table cannot become the report's own table by losing its sub-number.
    if (sSubNo.empty() && !old.sSubNo.empty()) return false;
    // A sub-table stays below its mother.
    if (!sSubNo.empty() && (nNo != old.nNo || old.sSubNo.empty())) return false;
    std::string refusal;
    {
        platform::Transaction work(*db);
        // Read again under the write lock: the row only as the window showed it.
        const LoadedCopy::State state = shown ? CatalogRowState(db, *shown) : LoadedCopy::State::Same;
        if (state != LoadedCopy::State::Same)
            refusal = StaleRecordText(state, CatalogWhat(*shown));
        else
            refusal = sSubNo.empty() ? RenameMotherTable(*this, old, db) : RenameSubTable(*this, old, db);
        if (refusal.empty()) work.commit();
    }
    // Told once the unit has ended.
    return refusal.empty() || Refuse(refusal);
}

namespace {

// The catalogue rows a delete of the table takes: the table and every row below it.
std::vector<CBbCatalogItem> Subtree(int number, const std::string& subNo,
                                    const std::vector<CBbCatalogItem>& rows) {
    std::vector<CBbCatalogItem> below;
    for (const CBbCatalogItem& row : rows)
        if (row.nNo == number &&
            (subNo.empty() || row.sSubNo == subNo || row.sSubNo.starts_with(subNo + "\\")))
            below.push_back(row);
    // Both lists that SubtreeState compares pass through here, so the order in which rows were
    // read or shown cannot make them differ.
    std::ranges::sort(below, {}, [](const CBbCatalogItem& row) { return row.sSubNo; });
    return below;
}

// The table with its rows below as stored now against the catalogue a window showed: Gone when the
// table itself is no longer under its number, Changed when it or a row below it differs.
LoadedCopy::State SubtreeState(int number, const std::string& subNo, const std::vector<CBbCatalogItem>& shown,
                               CDaoDatabase* db) {
    std::vector<CBbCatalogItem> stored;
    QueryCatalog(WithNumber("Where nNo=%d", number), stored, db);
    const std::vector<CBbCatalogItem> now = Subtree(number, subNo, stored);
    const std::vector<CBbCatalogItem> then = Subtree(number, subNo, shown);
    const auto isTable = [&](const CBbCatalogItem& row) { return row.sSubNo == subNo; };
    if (std::ranges::none_of(now, isTable)) return LoadedCopy::State::Gone;
    // Lists of different length are unequal, so a sub-table added or removed below the table since
    // it was shown also counts as Changed.
    const bool same = std::ranges::equal(
        now, then, [](const CBbCatalogItem& a, const CBbCatalogItem& b) { return a.IsSameAs(b); });
    return same ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}

}  // namespace

// An empty `subNo` deletes the whole report with its variables, any other only that sub-table and
// those below it. Without `shown` nothing is compared first.
bool DeleteCatalogItem(int number, const std::string& subNo, CDaoDatabase* db,
                       const std::vector<CBbCatalogItem>* shown) {
    platform::Transaction work(*db);
    if (shown) {
        if (const LoadedCopy::State state = SubtreeState(number, subNo, *shown, db);
            state != LoadedCopy::State::Same) {
            // The unit ends before the box opens, so the file is not held while the user reads.
            work.rollback();
            return Refuse(StaleRecordDeleteText(state, CatalogWhat(CBbCatalogItem(number, subNo))));
        }
    }
    if (!subNo.empty()) {
        // Sub-tables are deleted from these two tables only; the others are cleared only with the
        // whole report.
        for (const char* table : {"bbInfo6", "bbInfo7"}) {
            platform::Statement remove(*db, "Delete From " + std::string(table) + " Where nNo=" +
                                                std::to_string(number) + " And " + std::string(kSubtree));
            remove.bind(1, std::string_view(subNo));
            remove.step();
        }
    } else {
        const std::string where = " Where nNo=" + std::to_string(number);
        db->execute("Delete From bbInfo" + where, platform::dbFailOnError);
        for (int table = 1; table <= 7; ++table)
            db->execute("Delete From bbInfo" + std::to_string(table) + where, platform::dbFailOnError);
        db->execute("Delete From KWVAR" + where + " And nSoft=" + std::to_string(kReportModule),
                    platform::dbFailOnError);
    }
    work.commit();
    return true;
}

// Copies a report with its sub-tables between files, or within one. `newNumber` tells the caller
// where it went: the old number if free in the target, otherwise one above the highest.
bool CBbCatalogItem::CopyReport(int number, int& newNumber, CDaoDatabase* target, CDaoDatabase* source) {
    CKwbbData sheet;
    if (!sheet.LoadFromDb(number, {}, false, source)) return false;
    CBbCatalogItem existing;
    newNumber = number;
    if (existing.LoadNames(number, {}, target)) {
        // With 12 as the highest number the copy becomes 13; an empty table gives 1.
        newNumber = static_cast<int>(GetSqlLong(target, "Select 1+coalesce(max(nNo),0) From bbInfo"));
        constexpr std::string_view kCopyPrefix = "复件_";
        // The prefix is added once only, so a copy of a copy does not collect several.
        if (!sheet.sNa.starts_with(kCopyPrefix)) sheet.sNa = std::string(kCopyPrefix) + sheet.sNa;
    }
    sheet.sName = sheet.sNa;
    // The copy does not take over the original's reporting number.
    sheet.srptNo.clear();
    // The numbers are collected and the query closed before the first write, so a copy within one
    // file does not write under an open read.
    std::vector<std::string> subNumbers;
    {
        platform::Statement row(
            *source, WithNumber("Select rtrim(sSubNo) From bbInfo7 Where nNo=%d And sSubNo<>''", number));
        while (row.step())
            subNumbers.push_back(TrimmedText(row, 0));
    }
    platform::Transaction work(*target);
    // Leaving here skips the commit, as the sub-tables need their report.
    if (!sheet.SaveAllToDb(newNumber, {}, false, target)) return false;
    for (const std::string& subNo : subNumbers) {
        CKwbbData sub;
        sub.ReadInfo(number, source);
        sub.ReadSubTexts(number, subNo, true, source);
        sub.WriteSubTexts(newNumber, subNo, true, target);
    }
    work.commit();
    return true;
}

// Pastes the sub-tables below the source under the target; the source table itself is not among
// them. An empty sub-number on either side stands for the report itself. It writes catalogue rows
// only, no texts.
bool CBbCatalogItem::PasteSubTables(int sourceNo, const std::string& sourceSubNo, int targetNo,
                                    const std::string& targetSubNo, CDaoDatabase* target,
                                    CDaoDatabase* source) {
    // Read completely before the first insert, so that pasting within one file cannot meet its own
    // new rows.
    std::vector<CBbCatalogItem> found;
    {
        platform::Statement row(
            *source,
            WithNumber("Select rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=%d And ",
                       sourceNo) +
                (sourceSubNo.empty() ? std::string("sSubNo<>''") : std::string(kDescendants)) +
                " Order By sSubNo");
        if (!sourceSubNo.empty()) row.bind(1, std::string_view(sourceSubNo));
        while (row.step())
            found.emplace_back(targetNo, TrimmedText(row, 0), TrimmedText(row, 1), TrimmedText(row, 2));
    }
    platform::Transaction work(*target);
    for (CBbCatalogItem& item : found) {
        // Pasting from "1", "1\2" leaves "\2": under "5" it becomes "5\2", under the report itself
        // the leading backslash goes and "2" remains. From the report itself, "2" needs the joint
        // to become "5\2".
        std::string rest = item.sSubNo.substr(sourceSubNo.size());
        if (!sourceSubNo.empty() && targetSubNo.empty()) rest.erase(0, 1);
        const std::string joint = !targetSubNo.empty() && sourceSubNo.empty() ? "\\" : "";
        item.sSubNo = targetSubNo + joint + rest;
        // A number that grew beyond the limit is passed over, and the remaining rows are still
        // pasted.
        if (platform::gbkLength(item.sSubNo) > static_cast<int>(kSubNumberLength)) continue;
        CBbCatalogItem existing;
        if (existing.LoadNames(targetNo, item.sSubNo, target)) {
            // An existing row has the same number here, so Rename changes only its name and
            // reporting number. If it refuses, the paste ends without its commit.
            if (!item.Rename(existing, target)) return false;
        } else {
            bb::RowWriter(target, "Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,?)")
                .Write(targetNo, item.sSubNo, item.sNa, item.srptNo);
        }
    }
    work.commit();
    return true;
}
