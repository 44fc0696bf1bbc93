/*
 * Keeps the rows a record's statements gave, as text, and runs the same statements again at save
 * time to see whether the record still reads the same. The rows of all statements lie in one list,
 * which Recheck compares as a whole; its answer picks the refusal text or makes RefuseStaleCopy
 * throw. Records keyed by a code take another path: a clone is loaded afresh and its values are
 * compared.
 */
#include "core/loaded_copy.h"

#include <algorithm>
#include <memory>

#include "core/store_refusal.h"

LoadedCopy LoadedCopy::Read(CDaoDatabase* db, std::string sql) {
    return Read(db, std::vector<std::string>{std::move(sql)});
}

LoadedCopy LoadedCopy::Read(CDaoDatabase* db, std::vector<std::string> statements) {
    LoadedCopy copy;
    // The rows are read before the statements are moved into the copy; the other way round there
    // would be nothing left to run.
    copy.rows_ = Rows(db, statements);
    copy.statements_ = std::move(statements);
    return copy;
}

LoadedCopy LoadedCopy::Of(std::string sql, std::vector<std::string> row) {
    LoadedCopy copy;
    copy.statements_.push_back(std::move(sql));
    copy.rows_.push_back(std::move(row));
    // The same end marker Rows appends, without which an unchanged record would come back as
    // Changed.
    copy.rows_.emplace_back();
    return copy;
}

std::vector<LoadedCopy::Row> LoadedCopy::Rows(CDaoDatabase* db, const std::vector<std::string>& statements) {
    std::vector<Row> rows;
    for (const std::string& sql : statements) {
        platform::Statement statement(*db, sql);
        while (statement.step()) {
            Row& row = rows.emplace_back();
            for (int c = 0; c < statement.columnCount(); ++c)
                row.push_back(statement.isNull(c) ? std::string() : statement.text(c));
        }
        // The end marker keeps the tables apart: a row [a] from the first of two statements gives
        // [a],[],[], the same row from the second gives [],[a],[].
        rows.emplace_back();
    }
    return rows;
}

bool LoadedCopy::NoRows(const std::vector<Row>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.empty(); });
}

LoadedCopy::State LoadedCopy::Recheck(CDaoDatabase* db) const {
    if (!Taken()) return State::Same;
    const std::vector<Row> now = Rows(db, statements_);
    if (now == rows_) return State::Same;
    // Gone needs every statement to come back without rows. When only one of a record's tables has
    // lost its rows, that is Changed.
    return NoRows(now) && !NoRows(rows_) ? State::Gone : State::Changed;
}

std::string StaleCopyText(LoadedCopy::State state, std::string_view what) {
    switch (state) {
        case LoadedCopy::State::Changed:
            return std::string(what) + "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。";
        case LoadedCopy::State::Gone:
            return std::string(what) + "已被其他操作员删除，不能存盘！";
        case LoadedCopy::State::Same:
            break;
    }
    return {};
}

std::string StaleRecordText(LoadedCopy::State state, std::string_view what) {
    if (state != LoadedCopy::State::Gone) return StaleCopyText(state, what);
    return std::string(what) + "已被其他操作员删除或改了编码，不能存盘！";
}

std::string StaleDeleteText(LoadedCopy::State state, std::string_view what) {
    switch (state) {
        case LoadedCopy::State::Changed:
            return std::string(what) + "已被其他操作员修改，不能删除！";
        case LoadedCopy::State::Gone:
            return std::string(what) + "已被其他操作员删除！";
        case LoadedCopy::State::Same:
            break;
    }
    return {};
}

std::string StaleRecordDeleteText(LoadedCopy::State state, std::string_view what) {
    if (state != LoadedCopy::State::Gone) return StaleDeleteText(state, what);
    return std::string(what) + "已被其他操作员删除或改了编码！";
}

void RefuseStaleCopy(CDaoDatabase* db, const LoadedCopy& loaded, std::string_view what) {
    const LoadedCopy::State state = loaded.Recheck(db);
    if (state != LoadedCopy::State::Same) throw StoreRefusal(StaleCopyText(state, what));
}

bool SameRecordValues(const CKwData& a, const CKwData& b) {
    return a.m_lValue == b.m_lValue && a.m_dValue == b.m_dValue && a.m_strValue == b.m_strValue;
}

LoadedCopy::State RecheckRecord(CDaoDatabase* db, const CKwData& loaded) {
    // Load overwrites the object it is called on, so a clone takes the stored values and the
    // loaded ones stay for the comparison.
    const std::unique_ptr<CKwData> now = loaded.Clone();
    if (now->Load(db, scopeSelf, false) == 0) return LoadedCopy::State::Gone;
    return SameRecordValues(*now, loaded) ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}
