#include "platform/database.h"

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <regex>

#include "platform/jet_ddl.h"
#include "platform/jet_functions.h"

namespace platform {
namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string savepointName(int depth) {
    return "kw_sp" + std::to_string(depth);
}

}  // namespace

// ---- Statement ----

Statement::Statement(Database& db, std::string_view sql) : db_(db), sql_(sql) {
    std::string text = rewriteJetCalls(sql);
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), text.data(), static_cast<int>(text.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) {
        std::string message = db.lastError();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw SqlError(message, sql_, rc);
    }
    if (!stmt_) throw SqlError("empty statement", sql_, SQLITE_MISUSE);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}
Statement& Statement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}
Statement& Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}
Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string message = db_.lastError();
    sqlite3_reset(stmt_);
    throw SqlError(message, sql_, rc);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::int64(int column) const {
    // A text holding a number with decimals reads as its integer part, as a long field would.
    if (sqlite3_column_type(stmt_, column) == SQLITE_FLOAT)
        return static_cast<std::int64_t>(sqlite3_column_double(stmt_, column));
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
    const unsigned char* s = sqlite3_column_text(stmt_, column);
    if (!s) return {};
    return std::string(reinterpret_cast<const char*>(s), sqlite3_column_bytes(stmt_, column));
}

// ---- Database ----

Database::Database(const std::string& path, OpenMode mode) : path_(path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (mode == OpenMode::Existing && !fs::exists(path, ec)) throw SqlError("file not found: " + path, {});
    if (mode == OpenMode::Create && fs::exists(path, ec)) throw SqlError("file already exists: " + path, {});
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError(message, {}, rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(kDefaultBusyTimeoutMs);
    registerJetFunctions(db_);
    // Reading the schema proves the file is a database of ours and not some other file.
    try {
        Statement probe(*this, "SELECT count(*) FROM sqlite_master");
        probe.step();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Database::~Database() {
    while (depth_ > 0) {
        try {
            rollback();
        } catch (...) {
            break;
        }
    }
    sqlite3_close_v2(db_);
}

std::string Database::lastError() const {
    return db_ ? sqlite3_errmsg(db_) : "";
}

void Database::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

std::int64_t Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

void Database::runPlain(std::string_view sql) {
    Statement st(*this, sql);
    st.step();
}

int Database::execute(std::string_view sql, int options) {
    std::string text = rewriteCreateTable(sql);
    Statement st(*this, text);  // a statement that cannot be compiled throws whatever the options
    try {
        while (st.step()) {
        }
    } catch (const SqlError&) {
        if (options & dbFailOnError) throw;
        return 0;
    }
    return sqlite3_changes(db_);
}

int Database::execute(std::string_view sql, const std::vector<std::string>& textParams) {
    Statement st(*this, rewriteCreateTable(sql));
    for (std::size_t i = 0; i < textParams.size(); ++i)
        st.bind(static_cast<int>(i + 1), textParams[i]);
    while (st.step()) {
    }
    return sqlite3_changes(db_);
}

void Database::beginTrans() {
    // The outer transaction takes the write lock at once, so a second writer waits (deny-write).
    runPlain(depth_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepointName(depth_));
    ++depth_;
}

void Database::commitTrans() {
    if (depth_ == 0) throw SqlError("commit without a transaction", {});
    --depth_;
    runPlain(depth_ == 0 ? "COMMIT" : "RELEASE " + savepointName(depth_));
}

void Database::rollback() {
    if (depth_ == 0) throw SqlError("rollback without a transaction", {});
    --depth_;
    if (depth_ == 0) {
        runPlain("ROLLBACK");
    } else {
        runPlain("ROLLBACK TO " + savepointName(depth_));
        runPlain("RELEASE " + savepointName(depth_));
    }
}

std::vector<TableInfo> Database::tables() const {
    std::vector<TableInfo> out;
    Statement st(const_cast<Database&>(*this),
                 "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid");
    while (st.step()) {
        TableInfo info;
        info.name = st.text(0);
        if (upper(info.name).rfind("SQLITE_", 0) == 0) info.attributes = dbSystemObject;
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<FieldInfo> Database::fields(std::string_view table) const {
    std::vector<FieldInfo> out;
    Statement st(const_cast<Database&>(*this), "SELECT name, type FROM pragma_table_info(?1)");
    st.bind(1, table);
    while (st.step()) {
        FieldInfo info;
        info.name = st.text(0);
        std::string declared = st.text(1);
        info.type = jetFieldType(declared);
        static const std::regex size(R"(\(\s*(\d+))");
        std::smatch m;
        if (std::regex_search(declared, m, size)) info.size = std::stoi(m[1].str());
        out.push_back(std::move(info));
    }
    if (out.empty()) throw SqlError("no such table: " + std::string(table), std::string(table));
    return out;
}

int jetFieldType(std::string_view declaredType) {
    std::string t = upper(declaredType);
    auto has = [&](const char* word) { return t.find(word) != std::string::npos; };
    auto starts = [&](const char* word) { return t.rfind(word, 0) == 0; };
    if (starts("LONGTEXT") || starts("MEMO") || starts("NOTE")) return dbMemo;
    if (starts("LONGBINARY") || starts("BLOB") || starts("IMAGE") || starts("OLEOBJECT")) return dbLongBinary;
    if (has("CHAR") || starts("TEXT") || starts("STRING") || starts("ALPHANUMERIC")) return dbText;
    if (starts("SHORT") || starts("SMALLINT") || starts("INTEGER2")) return dbInteger;
    if (starts("LONG") || starts("INT") || starts("COUNTER") || starts("AUTOINCREMENT")) return dbLong;
    if (starts("DOUBLE") || starts("FLOAT") || starts("NUMBER") || starts("NUMERIC") || starts("REAL8"))
        return dbDouble;
    if (starts("REAL") || starts("SINGLE") || starts("FLOAT4")) return dbSingle;
    if (starts("DATE") || starts("TIME")) return dbDate;
    if (starts("BIT") || starts("BOOL") || starts("YESNO") || starts("LOGICAL")) return dbBoolean;
    if (starts("BYTE") || starts("TINYINT")) return dbByte;
    if (starts("CURRENCY") || starts("MONEY")) return dbCurrency;
    if (starts("BINARY") || starts("VARBINARY")) return dbBinary;
    return dbText;
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db) {
    db_.beginTrans();
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        db_.rollback();
    } catch (...) {
        // a destructor must not throw; the engine has already ended the transaction
    }
}

void Transaction::commit() {
    if (!active_) return;
    active_ = false;
    db_.commitTrans();
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    db_.rollback();
}

}  // namespace platform
