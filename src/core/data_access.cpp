/*
 * Runs SQL through a forward-only recordset and copies table rows between databases. Open compiles
 * a statement, steps it once and resolves the declared column names to positions; later moves step
 * that same statement and decode its row into the value vectors, so the names must be filled in
 * before Open and the values read before the next move. The one-value readers wrap such a set
 * around a single column. The copy functions drive statements directly: CopyAllTables calls
 * CopyTableRows for each user table, which turns the SqlErrors of CopyTableRowsOrThrow into false.
 */
#include "core/data_access.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "core/table_copy.h"
#include "platform/sql_error_kind.h"

namespace {

// Compares byte by byte; the cast to unsigned char matters because tolower is undefined for
// negative values, which bytes above 127 can be as plain char.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string rightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Position of the result column bound to `name`: its own name first, else Jet's "ExprNNNN".
std::optional<int> columnOf(const platform::Statement& st, std::string_view name) {
    for (int i = 0; i < st.columnCount(); ++i)
        if (sameName(st.columnName(i), name)) return i;
    // "Expr1002" gives n = 1002 and so column 2, accepted only when the result has at least three
    // columns. Exactly four digits follow the prefix, so n stays below 10000 and cannot overflow.
    if (name.size() == 8 && sameName(name.substr(0, 4), "Expr")) {
        int n = 0;
        for (char c : name.substr(4)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1000 && n - 1000 < st.columnCount()) return n - 1000;
    }
    return std::nullopt;
}

}  // namespace

// Sizes the value and name vectors from the counts; the names start empty and are the caller's to
// fill. The database is not owned and must still exist whenever Open is called.
KW_Dbset::KW_Dbset(int nLong, int nDouble, int nText, CDaoDatabase* db)
    : m_nLong(nLong),
      m_nDouble(nDouble),
      m_nText(nText),
      m_lValue(nLong, 0),
      m_dValue(nDouble, 0.0),
      m_strValue(nText),
      m_strLongName(nLong),
      m_strDoubleName(nDouble),
      m_strTextName(nText),
      db_(db) {}

KW_Dbset::~KW_Dbset() = default;

// The statement stays local until all names are resolved, so a throw leaves the set closed and at
// its end.
void KW_Dbset::Open(std::string_view sql) {
    Close();
    auto st = std::make_unique<platform::Statement>(*db_, sql);
    // The first step comes before the columns are looked up: a statement compiled before a schema
    // change is compiled anew by that step, and only then are its result columns current.
    const bool row = st->step();
    auto bindAll = [&](const std::vector<std::string>& names, std::vector<int>& columns) {
        columns.clear();
        for (const auto& name : names) {
            auto column = columnOf(*st, name);
            if (!column) throw platform::SqlError("查询结果中没有“" + name + "”列！", std::string(sql));
            columns.push_back(*column);
        }
    };
    bindAll(m_strLongName, longColumn_);
    bindAll(m_strDoubleName, doubleColumn_);
    bindAll(m_strTextName, textColumn_);
    statement_ = std::move(st);
    eof_ = exhausted_ = !row;
    if (row) {
        count_ = 1;
        decode();
    }
}

// Leaves the declared names and the last values alone, so the set can be opened again with another
// statement.
void KW_Dbset::Close() {
    statement_.reset();
    position_ = 0;
    count_ = 0;
    eof_ = true;
    exhausted_ = false;
}

// Entry i of a value vector belongs to entry i of the matching name vector, since bindAll pushes
// the positions in name order.
void KW_Dbset::decode() {
    const platform::Statement& st = *statement_;
    for (std::size_t i = 0; i < longColumn_.size(); ++i)
        m_lValue[i] = static_cast<std::int32_t>(st.int64(longColumn_[i]));
    for (std::size_t i = 0; i < doubleColumn_.size(); ++i)
        m_dValue[i] = st.real(doubleColumn_[i]);
    for (std::size_t i = 0; i < textColumn_.size(); ++i) {
        std::string& value = m_strValue[i];
        st.textInto(textColumn_[i], value);  // reuses the buffer of the previous row
        // "ab  " has its last non-blank at 1 and is cut to size 2; a text of blanks only finds
        // none and becomes empty.
        std::size_t end = value.find_last_not_of(' ');
        value.resize(end == std::string::npos ? 0 : end + 1);
    }
}

// Running past the last row sets only the flags: position, count and the last row's values stay as
// they were.
void KW_Dbset::MoveNext() {
    if (eof_ || !statement_) return;
    // A finished statement would start again if stepped once more.
    if (exhausted_ || !statement_->step()) {
        eof_ = exhausted_ = true;
        return;
    }
    ++position_;
    ++count_;
    decode();
}

void KW_Dbset::MoveFirst() {
    if (!statement_) return;
    statement_->reset();
    position_ = 0;
    count_ = 0;
    exhausted_ = false;
    eof_ = !statement_->step();
    if (!eof_) {
        count_ = 1;
        decode();
    }
}

// Each row is decoded on the way because the step that finds the end has no row left to read. The
// end flag stays false so that the last row can be shown; exhausted_ makes the next MoveNext
// report the end. From the first of three rows this ends at position 2 with a count of 3.
void KW_Dbset::MoveLast() {
    if (eof_ || !statement_) return;
    while (statement_->step()) {
        ++position_;
        ++count_;
        decode();
    }
    exhausted_ = true;
}

namespace {

template <typename Read>
auto readOne(CDaoDatabase* db, std::string_view sql, int nLong, int nDouble, int nText, Read read) {
    // Exactly one of the three counts must be 1, as the next statement writes entry 0 of the
    // vector it picks. The set dies on return, so the reader has to hand back a value, not a
    // reference.
    KW_Dbset set(nLong, nDouble, nText, db);
    (nLong ? set.m_strLongName : nDouble ? set.m_strDoubleName : set.m_strTextName)[0] = "Expr1000";
    set.Open(sql);
    return read(set);
}

}  // namespace

long GetSqlLong(CDaoDatabase* db, std::string_view sql) {
    return readOne(db, sql, 1, 0, 0,
                   [](KW_Dbset& s) { return s.IsEOF() ? 0L : static_cast<long>(s.m_lValue[0]); });
}

double GetSqlDouble(CDaoDatabase* db, std::string_view sql) {
    return readOne(db, sql, 0, 1, 0, [](KW_Dbset& s) { return s.IsEOF() ? 0.0 : s.m_dValue[0]; });
}

std::string GetSqlText(CDaoDatabase* db, std::string_view sql) {
    return readOne(db, sql, 0, 0, 1, [](KW_Dbset& s) { return s.IsEOF() ? std::string() : s.m_strValue[0]; });
}

bool TableExists(CDaoDatabase* db, std::string_view table) {
    for (const auto& t : db->tables())
        if (sameName(t.name, table)) return true;
    return false;
}

bool FieldExists(CDaoDatabase* db, std::string_view table, std::string_view field) {
    for (const auto& f : db->fields(table))
        if (sameName(f.name, field)) return true;
    return false;
}

namespace {

// The row the destination refused, told by its key values (or its place when no key was given).
std::string RefusedRowText(std::string_view table, const std::string& keyText, long rowNumber) {
    const std::string row =
        keyText.empty() ? "第" + std::to_string(rowNumber) + "行" : "关键字为“" + keyText + "”的一行";
    return "数据表“" + std::string(table) + "”中" + row +
           "不能存入（文字超出栏目宽度，或不合栏目的其他规定），该表未拷贝！";
}

}  // namespace

// Answers false only for a missing table or one without fields; other failures throw and carry the
// reason. The column list comes from the source, so the destination needs columns of the same
// names.
bool CopyTableRowsOrThrow(CDaoDatabase* src, CDaoDatabase* dst, std::string_view table,
                          const std::vector<std::string>& keyNames, CopyStatus status, void* statusContext) {
    if (!TableExists(src, table) || !TableExists(dst, table)) return false;
    const std::string tableName(table);
    // Columns in the order longs, doubles, texts; any other type refuses the whole copy.
    std::vector<platform::FieldInfo> longs, doubles, texts;
    for (const auto& f : src->fields(table)) {
        switch (f.type) {
            case platform::dbInteger:
            case platform::dbLong:
                longs.push_back(f);
                break;
            case platform::dbDouble:
                doubles.push_back(f);
                break;
            case platform::dbText:
                texts.push_back(f);
                break;
            default:
                throw platform::SqlError(
                    "数据表“" + tableName + "”的栏目“" + f.name + "”的类型不能拷贝，该表未拷贝！", tableName);
        }
    }
    // Grouping by type lets an index alone tell how to read a column: with two longs and one
    // double, 0 and 1 are longs, 2 is the double and texts start at 3.
    std::vector<platform::FieldInfo> columns = longs;
    columns.insert(columns.end(), doubles.begin(), doubles.end());
    columns.insert(columns.end(), texts.begin(), texts.end());
    if (columns.empty()) return false;

    std::string list, marks, keyCondition;
    std::vector<int> keyColumns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        list += (i ? "," : "") + columns[i].name;
        marks += i ? ",?" : "?";
        // The condition and keyColumns grow together in column order, not in the order of
        // keyNames, so placeholder k + 1 always belongs to keyColumns[k].
        for (const auto& key : keyNames) {
            if (!sameName(key, columns[i].name)) continue;
            keyCondition += (keyColumns.empty() ? "" : " And ") + columns[i].name + "=?";
            keyColumns.push_back(static_cast<int>(i));
        }
    }
    const std::size_t firstText = longs.size() + doubles.size();
    // Values are bound, not formatted, so doubles are copied exactly and quotes in texts do no harm.
    auto bindValue = [&](platform::Statement& st, int slot, const platform::Statement& row, int column) {
        if (row.isNull(column))
            st.bindNull(slot);
        else if (static_cast<std::size_t>(column) < longs.size())
            st.bind(slot, row.int64(column));
        else if (static_cast<std::size_t>(column) < firstText)
            st.bind(slot, row.real(column));
        else
            st.bind(slot, rightTrimmed(row.text(column)));
    };
    // One unit of work on the destination: a failure leaves it as it was, and the rows are not
    // each committed (and synced to disk) on their own.
    platform::Transaction work(*dst);
    platform::Statement select(*src, "Select " + list + " From " + tableName);
    platform::Statement insert(*dst, "Insert Into " + tableName + "(" + list + ") Values(" + marks + ")");
    std::optional<platform::Statement> countKey;
    if (!keyNames.empty())
        countKey.emplace(*dst, "Select Count(*) From " + tableName + " Where " + keyCondition);
    // The number counts source rows from 1, skipped ones included, so a refusal names the row's
    // place in the source.
    for (long rowNumber = 1; select.step(); ++rowNumber) {
        std::string keyText;
        for (int c : keyColumns)
            keyText += (keyText.empty() ? "" : "  ") + rightTrimmed(select.text(c));
        if (status) status(statusContext, keyText.empty() ? keyText : keyText + "  ");
        if (countKey) {
            // One compiled statement serves all rows and is reset before it takes the next row's
            // values.
            countKey->reset();
            for (std::size_t k = 0; k < keyColumns.size(); ++k)
                bindValue(*countKey, static_cast<int>(k + 1), select, keyColumns[k]);
            countKey->step();
            // The query runs on the destination's own connection and sees rows inserted earlier in
            // this copy, so the second of two source rows with equal keys is skipped as well.
            if (countKey->int64(0) > 0) continue;
        }
        insert.reset();
        for (std::size_t c = 0; c < columns.size(); ++c)
            bindValue(insert, static_cast<int>(c + 1), select, static_cast<int>(c));
        try {
            insert.step();
        } catch (const platform::SqlError& error) {
            // Only a constraint refusal is reworded for the user, keeping its statement and code;
            // other errors pass on unchanged.
            if (!platform::refusedByConstraint(error)) throw;
            throw platform::SqlError(RefusedRowText(table, keyText, rowNumber), error.statement(),
                                     error.code());
        }
    }
    work.commit();
    return true;
}

bool CopyTableRows(CDaoDatabase* src, CDaoDatabase* dst, std::string_view table,
                   const std::vector<std::string>& keyNames, CopyStatus status, void* statusContext) {
    try {
        return CopyTableRowsOrThrow(src, dst, table, keyNames, status, statusContext);
    } catch (const platform::SqlError&) {
        return false;
    }
}

// Each table is its own transaction, so tables copied before a failing one stay in the
// destination.
std::string CopyAllTables(const std::string& srcPath, const std::string& dstPath) {
    std::unique_ptr<CDaoDatabase> src, dst;
    try {
        src = std::make_unique<CDaoDatabase>(srcPath);
    } catch (const platform::SqlError&) {
        return "打开 “" + srcPath + "” 失败！";
    }
    std::error_code ec;
    // Tested before opening so that a missing file gets its own message. With the error code
    // exists does not throw, and a path it cannot examine counts as missing.
    if (!std::filesystem::exists(dstPath, ec)) return "“" + dstPath + "” 不存在！";
    try {
        dst = std::make_unique<CDaoDatabase>(dstPath);
    } catch (const platform::SqlError&) {
        return "打开 “" + dstPath + "” 失败！";
    }
    for (const auto& table : src->tables()) {
        // Comparing with the whole mask requires all bits of dbSystemObject to be set, not just
        // one of them.
        if (!table.updatable || (table.attributes & platform::dbSystemObject) == platform::dbSystemObject)
            continue;
        // No key names are passed, so no row is skipped as already present; one that breaks a
        // constraint fails its table and ends the run.
        if (!CopyTableRows(src.get(), dst.get(), table.name)) return "拷贝表 “" + table.name + "” 失败！";
    }
    return {};
}
