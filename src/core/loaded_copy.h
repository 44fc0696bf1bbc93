#pragma once
// What a window loaded of a stored record, kept so that its save can tell whether another operator
// changed or deleted the record meanwhile. A save that replaces what is stored re-reads the record
// inside its unit of work, before it writes anything, and refuses when the record is no longer what
// the window showed: the user's edits stay in the window and nothing is written.
#include <string>
#include <string_view>
#include <vector>

#include "core/code_record.h"
#include "core/data_access.h"
#include "platform/prompt.h"

// The rows the statements reading the record by its key gave (a record kept in several tables takes
// one statement per table), every value as text.
class LoadedCopy {
  public:
    enum class State { Same, Changed, Gone };

    LoadedCopy() = default;
    // Reads the record now: the statement's rows become what was loaded.
    static LoadedCopy Read(CDaoDatabase* db, std::string sql);
    static LoadedCopy Read(CDaoDatabase* db, std::vector<std::string> statements);
    // What the window holds when it came from elsewhere (a list read earlier): one row of values in
    // the statement's column order, as the statement gives them.
    static LoadedCopy Of(std::string sql, std::vector<std::string> row);

    bool Taken() const { return !statements_.empty(); }
    // Whether the statements gave no row when the copy was taken.
    bool Empty() const { return NoRows(rows_); }
    // Runs the statements again: Same, Changed (other values, or rows where there were none) or Gone
    // (rows were loaded and none is left). A copy never taken is always Same.
    State Recheck(CDaoDatabase* db) const;

  private:
    using Row = std::vector<std::string>;
    static std::vector<Row> Rows(CDaoDatabase* db, const std::vector<std::string>& statements);
    static bool NoRows(const std::vector<Row>& rows);

    std::vector<std::string> statements_;
    std::vector<Row> rows_;  // an empty row ends each statement's rows
};

// "<what>已被其他操作员修改，不能存盘！…" or "…删除…"; empty for Same.
std::string StaleCopyText(LoadedCopy::State state, std::string_view what);

// Re-reads the copy and throws StoreRefusal with StaleCopyText when it is no longer what was loaded.
// Call it inside the save's unit of work, before the first write.
void RefuseStaleCopy(CDaoDatabase* db, const LoadedCopy& loaded, std::string_view what);

// StaleCopyText for a record found by its code: a record gone from under its code may as well have
// been given another code, so Gone says both.
std::string StaleRecordText(LoadedCopy::State state, std::string_view what);

// The same for a delete: "<what>已被其他操作员修改，不能删除！" or "…删除！"; nothing was typed, so
// nothing is said of edits. StaleRecordDeleteText is its form for a record found by its code.
std::string StaleDeleteText(LoadedCopy::State state, std::string_view what);
std::string StaleRecordDeleteText(LoadedCopy::State state, std::string_view what);

// Whether two code-keyed records hold the same value in every column.
bool SameRecordValues(const CKwData& a, const CKwData& b);
// The record stored under the loaded record's code, compared with what was loaded.
LoadedCopy::State RecheckRecord(CDaoDatabase* db, const CKwData& loaded);

// The record's own Modify in one unit of work with a check before it: the record stored under the
// loaded code must still hold what the window loaded, else nothing is written and the user is told
// that another operator changed or deleted it.
template <class Record>
bool ModifyAsLoaded(Record& record, CDaoDatabase* db, const Record& loaded, bool showMessages) {
    platform::Transaction work(*db);
    if (const LoadedCopy::State state = RecheckRecord(db, loaded); state != LoadedCopy::State::Same) {
        if (showMessages) platform::prompt().message(StaleRecordText(state, "“" + loaded.GetCode() + "”"));
        return false;
    }
    if (!record.Modify(db, loaded, showMessages)) return false;
    work.commit();
    return true;
}
