#include "platform/database.h"
#include "platform/unit_of_work.h"

#include "platform/database_replace.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/connection_wait.h"
#include "platform/held_messages.h"
#include "platform/jet_ddl.h"
#include "platform/jet_functions.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_file_error.h"

namespace platform {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Statements kept compiled per connection: enough for the statements a window or a report repeats,
// few enough that one-off statements with literal values do not hold much memory.
constexpr std::size_t kStatementCacheSize = 64;
constexpr int kCommitAttempts = 2;
// Engine steps between two calls of a read-only scope's progress handler.
constexpr int kStepsPerProgressCall = 1000;

bool sameName(const char* name, std::string_view wanted) {
    return name && upper(name) == upper(wanted);
}

// The functions a statement from outside may call: the engine's plain ones and the registered Jet
// ones. Anything else (fts3_tokenizer hands out a code address, zeroblob and randomblob allocate what
// they are told) is refused.
constexpr std::string_view kOutsideFunctions[] = {
    "abs",       "avg",      "ceil",     "ceiling",      "char", "coalesce", "count",    "date",
    "datetime",  "floor",    "glob",     "group_concat", "hex",  "ifnull",   "iif",      "instr",
    "jetleft",   "jetlike",  "jetright", "julianday",    "len",  "length",   "like",     "likely",
    "lower",     "ltrim",    "max",      "mid",          "min",  "mod",      "nullif",   "quote",
    "regexp",    "replace",  "round",    "rtrim",        "sign", "strcomp",  "strftime", "substr",
    "substring", "sum",      "time",     "total",        "trim", "trunc",    "typeof",   "unicode",
    "unixepoch", "unlikely", "upper",    "val",
};

bool outsideMayCall(const char* function) {
    return std::ranges::any_of(kOutsideFunctions,
                               [&](std::string_view allowed) { return sameName(function, allowed); });
}

bool isSchemaChange(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    std::string head = upper(sql.substr(i, 6));
    return head == "CREATE" || head.rfind("DROP", 0) == 0 || head.rfind("ALTER", 0) == 0;
}

// True when `rest` holds more than blanks, comments and ";" (the engine compiles those to nothing).
bool hasFurtherStatement(sqlite3* db, std::string_view rest) {
    while (!rest.empty()) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest.data(), static_cast<int>(rest.size()), &stmt, &tail);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK || stmt) return true;
        const auto used = static_cast<std::size_t>(tail - rest.data());
        if (used == 0) return true;
        rest.remove_prefix(used);
    }
    return false;
}

// The width in "CHAR(n)": the digits after the first "(" and any blanks; 0 when there are none.
// Declared types come from files other programs wrote, so a width too large for an int saturates
// instead of failing the read.
int declaredWidth(std::string_view declared) {
    std::size_t i = declared.find('(');
    if (i == std::string_view::npos) return 0;
    ++i;
    while (i < declared.size() && std::isspace(static_cast<unsigned char>(declared[i])))
        ++i;
    long long width = 0;
    for (; i < declared.size() && std::isdigit(static_cast<unsigned char>(declared[i])); ++i)
        width = std::min<long long>(width * 10 + (declared[i] - '0'), INT_MAX);
    return static_cast<int>(width);
}

constexpr const char* kNoTransaction = "没有进行中的事务！";
// Another connection put new content in the file's place: what this one read belongs to the old one.
constexpr const char* kContentReplaced =
    "本次修改未能保存，已撤销：年度数据文件已被导入的标准接口数据替换，请重新登录！";
// A caller went on after an error upon which the engine ended the transaction itself.
constexpr const char* kTransactionEnded = "本次修改未能保存，已撤销：写入中途出错，数据库已中止本次修改！";

std::string savepointName(int depth) {
    return "kw_sp" + std::to_string(depth);
}

// The file's user version as each connection first read it (or last set it by a replacement): when the
// file holds another, its content was replaced since, and what the connection read belongs to the old.
struct ReplacementMarks {
    std::mutex lock;
    std::unordered_map<const sqlite3*, std::int64_t> marks;
};

ReplacementMarks& Marks() {
    static ReplacementMarks marks;
    return marks;
}

void RememberReplacementMark(const sqlite3* db, std::int64_t mark) {
    const std::scoped_lock hold(Marks().lock);
    Marks().marks[db] = mark;
}

std::int64_t RememberedReplacementMark(const sqlite3* db) {
    const std::scoped_lock hold(Marks().lock);
    const auto found = Marks().marks.find(db);
    return found == Marks().marks.end() ? 0 : found->second;
}

void ForgetReplacementMark(const sqlite3* db) {
    const std::scoped_lock hold(Marks().lock);
    Marks().marks.erase(db);
}

}  // namespace

// ---- Statement ----

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    stmt_ = db.acquire(sql, entry_);
    if (entry_) {
        sql_ = entry_->text;
    } else {
        ownSql_ = sql;
        sql_ = ownSql_;
    }
}

Statement::~Statement() {
    db_.release(stmt_, entry_);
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
Statement& Statement::bindValue(int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                bindNull(index);
            else if constexpr (std::is_same_v<T, std::string_view>)
                // The caller's text outlives the step: execute() binds and runs in one call.
                sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
            else
                bind(index, v);
        },
        value);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string message = db_.lastError();
    sqlite3_reset(stmt_);
    throw SqlFileError(message, std::string(sql_), rc, db_.name());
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

void Statement::textInto(int column, std::string& out) const {
    const unsigned char* s = sqlite3_column_text(stmt_, column);
    if (!s) {
        out.clear();
        return;
    }
    out.assign(reinterpret_cast<const char*>(s),
               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// ---- Database ----

Database::Database(const std::string& path, OpenMode mode) : path_(path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if ((mode == OpenMode::Existing || mode == OpenMode::ReadOnly) && !fs::exists(path, ec))
        throw SqlError("数据库文件“" + path + "”不存在！", {});
    // A new file is made by one program only: two creating it at once (two operators making the same
    // year file) would otherwise both go on, and the loser's clean-up would remove the winner's file.
    bool made = false;
    if (mode == OpenMode::Create && path != ":memory:" && !path.empty()) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) throw SqlError("数据库文件“" + path + "”已存在！", {});
        made = fd >= 0;
        if (made) ::close(fd);
    }
    // A file made here that never became a database does not stay behind to block its name.
    const auto dropMade = [&] {
        if (made) fs::remove(path, ec);
    };
    // A connection and its statements stay on the thread that opened it (the program's is the GUI's):
    // no lock of the connection's around every call that reads a row's column.
    const int access =
        mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db_, access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "内存不足！";
        sqlite3_close(db_);
        db_ = nullptr;
        dropMade();
        throw SqlFileError(message, {}, rc, path);
    }
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(connectionWaitMs());
    // A ledger of a million lines keeps its covering index in memory; the cache only grows as pages
    // are read, so small files take no more than before. Commits stay fully synced.
    sqlite3_exec(db_, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    registerJetFunctions(db_);
    // Reading the schema proves the file is a database of ours and not some other file.
    try {
        Statement probe(*this, "SELECT count(*) FROM sqlite_master");
        probe.step();
        RememberReplacementMark(db_, ReadReplacementMark(*this));
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        dropMade();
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
    for (auto& [text, entry] : cache_)
        sqlite3_finalize(entry.stmt);
    ForgetReplacementMark(db_);
    sqlite3_close_v2(db_);
}

std::string Database::lastError() const {
    return db_ ? sqlite3_errmsg(db_) : "";
}

void Database::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

void Database::setCacheSize(int kibibytes) {
    runPlain("PRAGMA cache_size=-" + std::to_string(kibibytes));
}

std::int64_t Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

sqlite3_stmt* Database::prepare(std::string_view sql, bool persistent) {
    std::string text = rewriteJetCalls(rewriteCreateTable(sql));
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, text.data(), static_cast<int>(text.size()),
                                persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
    if (rc != SQLITE_OK) {
        std::string message = lastError();
        sqlite3_finalize(stmt);
        throw SqlFileError(message, std::string(sql), rc, path_);
    }
    if (!stmt) throw SqlError("SQL语句为空！", std::string(sql), SQLITE_MISUSE);
    if (hasFurtherStatement(db_, std::string_view(tail, text.data() + text.size() - tail))) {
        // Only one statement is ever run: a caller must not believe the rest ran too.
        sqlite3_finalize(stmt);
        throw SqlError("一次只能执行一条SQL语句！", std::string(sql), SQLITE_MISUSE);
    }
    return stmt;
}

sqlite3_stmt* Database::acquire(std::string_view sql, CachedStatement*& entry) {
    if (limits_) {
        entry = nullptr;
        return prepare(sql, false);
    }
    auto found = cache_.find(sql);
    if (found != cache_.end() && !found->second.inUse) {
        entry = &found->second;
        entry->inUse = true;
        entry->lastUse = ++useClock_;
        return entry->stmt;
    }
    // Statements that change the schema run once; a statement already in use gets a copy of its own.
    entry = nullptr;
    const bool keep = found == cache_.end() && !isSchemaChange(sql);
    sqlite3_stmt* stmt = prepare(sql, keep);
    if (!keep) return stmt;
    if (cache_.size() >= kStatementCacheSize) {
        auto oldest = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (!it->second.inUse && (oldest == cache_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest != cache_.end()) {
            sqlite3_finalize(oldest->second.stmt);
            cache_.erase(oldest);
        }
    }
    // Entries of an unordered_map stay where they are while others come and go.
    auto& [text, kept] =
        *cache_.emplace(std::string(sql), CachedStatement{stmt, {}, ++useClock_, true}).first;
    kept.text = text;
    entry = &kept;
    return stmt;
}

void Database::release(sqlite3_stmt* stmt, CachedStatement* entry) {
    if (!entry) {
        sqlite3_finalize(stmt);
        return;
    }
    // Reset at once, so an unfinished read holds no lock while the statement waits in the cache.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    entry->inUse = false;
}

void Database::runPlain(std::string_view sql) {
    Statement st(*this, sql);
    st.step();
}

int Database::execute(std::string_view sql, int options) {
    Statement st(*this, sql);  // a statement that cannot be compiled throws whatever the options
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
    Statement st(*this, sql);
    for (std::size_t i = 0; i < textParams.size(); ++i)
        st.bind(static_cast<int>(i + 1), textParams[i]);
    while (st.step()) {
    }
    return sqlite3_changes(db_);
}

int Database::execute(std::string_view sql, std::initializer_list<SqlValue> params) {
    Statement st(*this, sql);
    int index = 0;
    for (const auto& value : params)
        st.bindValue(++index, value);
    while (st.step()) {
    }
    return sqlite3_changes(db_);
}

void Database::beginTrans() {
    // The outer transaction takes the write lock at once, so a second writer waits (deny-write).
    runPlain(depth_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepointName(depth_));
    ++depth_;
    // Content an import put in the file's place is told before any check of the unit of work looks at
    // it: a stale-save check or a number check would otherwise refuse for what the import brought.
    if (depth_ == 1) refuseReplacedContent("BEGIN IMMEDIATE");
}

void Database::refuseReplacedContent(const char* statement) {
    // Under the write lock: nobody replaces the content between this look and the commit. (Statements
    // from outside may not read settings; their scope never holds a write of its own.)
    if (limits_ || ReadReplacementMark(*this) == RememberedReplacementMark(db_)) return;
    runPlain("ROLLBACK");
    depth_ = 0;
    throw SqlFileError(kContentReplaced, statement, SQLITE_ABORT, path_);
}

void Database::commitTrans() {
    if (depth_ == 0) throw SqlError(kNoTransaction, {}, SQLITE_MISUSE);
    if (engineEndedTransaction()) throw SqlError(kTransactionEnded, "COMMIT", SQLITE_ABORT);
    if (depth_ > 1) {
        runPlain("RELEASE " + savepointName(depth_ - 1));
        --depth_;
        return;
    }
    commitOutermost();
}

std::int64_t ReadReplacementMark(Database& db) {
    Statement mark(db, "PRAGMA user_version");
    return mark.step() ? mark.int64(0) : 0;
}

void ReplaceDatabaseContent(Database& db, const std::string& source) {
    if (db.transactionDepth() != 0) throw SqlError("替换数据文件时不能有进行中的事务！", {}, SQLITE_MISUSE);
    const std::int64_t mark = ReadReplacementMark(db) + 1;
    Database from(source);
    from.execute("PRAGMA user_version=" + std::to_string(mark), dbFailOnError);
    sqlite3_backup* backup = sqlite3_backup_init(db.handle(), "main", from.handle(), "main");
    if (!backup) throw SqlFileError(db.lastError(), "BACKUP", sqlite3_errcode(db.handle()), db.name());
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) throw SqlFileError(sqlite3_errstr(step), "BACKUP", step, db.name());
    if (finish != SQLITE_OK) throw SqlFileError(db.lastError(), "BACKUP", finish, db.name());
    RememberReplacementMark(db.handle(), mark);
}

void Database::commitOutermost() {
    refuseReplacedContent("COMMIT");
    for (int attempt = 1;; ++attempt) {
        try {
            runPlain("COMMIT");
            depth_ = 0;
            return;
        } catch (const SqlError& error) {
            const bool busy = (error.code() & 0xFF) == SQLITE_BUSY;
            const bool stillOpen = !sqlite3_get_autocommit(db_);
            if (busy && stillOpen && attempt < kCommitAttempts) continue;
            if (stillOpen) {
                try {
                    runPlain("ROLLBACK");
                } catch (const SqlError&) {
                    // the engine ends the transaction when the connection closes at the latest
                }
            }
            depth_ = 0;
            throw SqlFileError(sqlErrorText(error), "COMMIT", error.code(), path_);
        }
    }
}

void Database::rollback() {
    if (depth_ == 0) throw SqlError(kNoTransaction, {}, SQLITE_MISUSE);
    // A second error would only hide the first: the engine has nothing left to roll back.
    if (engineEndedTransaction()) return;
    --depth_;
    if (depth_ == 0) {
        runPlain("ROLLBACK");
    } else {
        runPlain("ROLLBACK TO " + savepointName(depth_));
        runPlain("RELEASE " + savepointName(depth_));
    }
}

bool Database::engineEndedTransaction() {
    if (depth_ == 0 || !sqlite3_get_autocommit(db_)) return false;
    depth_ = 0;
    return true;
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
        info.size = declaredWidth(declared);
        out.push_back(std::move(info));
    }
    if (out.empty())
        throw SqlError("数据表“" + std::string(table) + "”不存在！", std::string(table), SQLITE_ERROR);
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

namespace {

constexpr std::string_view kUndone = "本次修改未能保存，已撤销：";

struct ResultCodeText {
    int code;
    const char* text;
};

// The failures a user can meet and mend outside the program, in the user's words.
constexpr ResultCodeText kResultCodeTexts[] = {
    {SQLITE_BUSY, "数据文件正被其他程序使用！"},
    {SQLITE_LOCKED, "数据文件正被其他程序使用！"},
    {SQLITE_FULL, "磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！"},
    {SQLITE_IOERR, "读写数据文件时发生输入输出错误（磁盘、网络或文件系统故障）！"},
    {SQLITE_READONLY, "数据文件是只读的（或其所在文件夹不允许写入），不能写入！"},
    {SQLITE_CANTOPEN, "打不开数据文件（文件不存在，或没有访问它的权限）！"},
    {SQLITE_CORRUPT, "数据文件已损坏！"},
    {SQLITE_NOTADB, "该文件不是数据库文件，或已损坏！"},
};

}  // namespace

std::string sqlErrorReason(const SqlError& error) {
    // A text already worded for the user (a failed commit) keeps its reason.
    const std::string_view text = error.what();
    if (text.starts_with(kUndone)) return std::string(text.substr(kUndone.size()));
    const int primary = error.code() & 0xFF;
    for (const ResultCodeText& known : kResultCodeTexts)
        if (known.code == primary) return known.text;
    return std::string(text);
}

std::string sqlErrorText(const SqlError& error) {
    if ((error.code() & 0xFF) == SQLITE_BUSY) return kDataFileBusy;
    return std::string(kUndone).append(sqlErrorReason(error));
}

bool refusedByConstraint(const SqlError& error) {
    return (error.code() & 0xFF) == SQLITE_CONSTRAINT;
}

bool heldByAnotherConnection(const SqlError& error) {
    const int primary = error.code() & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool failedOnTheFile(const SqlError& error) {
    const int primary = error.code() & 0xFF;
    return std::ranges::any_of(kResultCodeTexts,
                               [primary](const ResultCodeText& known) { return known.code == primary; });
}

// ---- Transaction ----

namespace {

// The units of work this thread has open, each on its connection: a box asks them whether the file is
// still held. Connections stay on the thread that opened them, so a thread's list is the thread's own.
struct OpenUnit {
    const Transaction* unit;
    const Database* db;
};

std::vector<OpenUnit>& openUnits() {
    thread_local std::vector<OpenUnit> open;
    return open;
}

void forgetUnit(const Transaction* unit) {
    std::vector<OpenUnit>& open = openUnits();
    const auto found = std::ranges::find(open, unit, &OpenUnit::unit);
    if (found == open.end()) return;
    open.erase(found);
    if (open.empty()) ShowBoxesHeldForUnits();
}

}  // namespace

void RequireUnitOfWork(const Database& db, std::string_view writer) {
    if (db.transactionDepth() == 0) throw SqlError(kNoTransaction, std::string(writer), SQLITE_MISUSE);
}

bool UnitOfWorkOpen() {
    // The engine has the last word: a transaction it ended (a full disk) holds nothing any more.
    return std::ranges::any_of(
        openUnits(), [](const OpenUnit& open) { return !sqlite3_get_autocommit(open.db->handle()); });
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.beginTrans();
    depth_ = db_.transactionDepth();
    openUnits().push_back({this, &db_});
}

Transaction::~Transaction() {
    if (active_ && !ended()) {
        try {
            db_.rollback();
        } catch (...) {
            // a destructor must not throw; the engine has already ended the transaction
        }
    }
    forgetUnit(this);
}

bool Transaction::ended() const {
    return db_.transactionDepth() < depth_;
}

void Transaction::commit() {
    if (!active_) return;
    if (ended()) {
        active_ = false;
        throw SqlError(kTransactionEnded, "COMMIT", SQLITE_ABORT);
    }
    try {
        db_.commitTrans();
    } catch (const SqlError&) {
        // An outermost commit that failed has already rolled back; a savepoint that could not be
        // released stays for the destructor to roll back.
        if (ended()) active_ = false;
        throw;
    }
    active_ = false;
    forgetUnit(this);
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    if (!ended()) db_.rollback();
    forgetUnit(this);
}

}  // namespace platform

namespace platform {

// ---- ReadOnlyScope ----

ReadOnlyScope::ReadOnlyScope(Database& db, std::vector<Column> hidden, std::int64_t maxSteps)
    : db_(db), outer_(db.limits_), hidden_(std::move(hidden)), stepsLeft_(maxSteps) {
    install();
}

ReadOnlyScope::~ReadOnlyScope() {
    db_.limits_ = outer_;
    if (outer_) {
        outer_->install();
        return;
    }
    sqlite3_progress_handler(db_.db_, 0, nullptr, nullptr);
    sqlite3_set_authorizer(db_.db_, nullptr, nullptr);
}

// Setting an authorizer also marks the compiled statements of the connection for recompiling, so a
// cached statement compiled without these rules is compiled again before it runs.
void ReadOnlyScope::install() {
    db_.limits_ = this;
    sqlite3_set_authorizer(db_.db_, &ReadOnlyScope::authorize, this);
    sqlite3_progress_handler(db_.db_, kStepsPerProgressCall, &ReadOnlyScope::progress, this);
}

int ReadOnlyScope::authorize(void* scope, int action, const char* first, const char* second, const char*,
                             const char*) {
    auto& self = *static_cast<ReadOnlyScope*>(scope);
    switch (action) {
        case SQLITE_READ:
            for (const Column& hidden : self.hidden_)
                if (sameName(first, hidden.table) && sameName(second, hidden.column)) return SQLITE_IGNORE;
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            if (outsideMayCall(second)) return SQLITE_OK;
            self.refusedFunction_ = second ? second : "";
            return SQLITE_DENY;
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            self.refused_ = true;
            return SQLITE_DENY;
    }
}

int ReadOnlyScope::progress(void* scope) {
    auto& self = *static_cast<ReadOnlyScope*>(scope);
    self.stepsLeft_ -= kStepsPerProgressCall;
    if (self.stepsLeft_ >= 0) return 0;
    self.stopped_ = true;
    return 1;
}

PragmaScope::PragmaScope(Database& db, std::string name, std::int64_t value)
    : db_(db), name_(std::move(name)) {
    Statement own(db_, "PRAGMA " + name_);
    own_ = own.step() ? own.int64(0) : 0;
    db_.execute("PRAGMA " + name_ + "=" + std::to_string(value), dbFailOnError);
}

PragmaScope::~PragmaScope() {
    try {
        db_.execute("PRAGMA " + name_ + "=" + std::to_string(own_), dbFailOnError);
    } catch (const SqlError&) {
    }
}

}  // namespace platform
