#pragma once
// The database connection that stands in for the Jet engine: one SQLite file per database,
// statements in SQLite's dialect with the Jet functions registered, workspace transactions
// nested through savepoints.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/sql_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Options of Database::execute, with the values the system's code passes.
enum ExecuteOption : int {
    dbNone = 0,
    dbDenyWrite = 1,     // inside a transaction: other connections may not write until it ends
    dbFailOnError = 128  // a failing statement throws and changes nothing
};

// Engine field types as the system knows them.
enum FieldType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12
};

constexpr std::int32_t dbSystemObject = static_cast<std::int32_t>(0x80000002);

struct TableInfo {
    std::string name;
    bool updatable = true;
    std::int32_t attributes = 0;  // dbSystemObject for the engine's own tables
};

struct FieldInfo {
    std::string name;
    int type = dbText;
    int size = 0;  // declared width of text fields, 0 when none
};

class Database;
class ReadOnlyScope;

// A compiled statement kept by the database's statement cache.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    std::string_view text;  // the key it is kept under
    std::uint64_t lastUse = 0;
    bool inUse = false;
};

// A value bound to a statement parameter; a text is only looked at while the statement runs.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

// A prepared statement; steps through its rows. Owned by the caller, must not outlive its database.
// The compiled form comes from the database's statement cache and returns there, reset, when the
// Statement ends; the engine recompiles it by itself when the schema has changed since.
class Statement {
  public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binding, 1-based as in SQLite.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bindNull(int index);
    // Binds without a copy: a text must stay alive until the statement has stepped for the last time.
    Statement& bindValue(int index, const SqlValue& value);

    bool step();  // true while a row is available; throws SqlError on failure
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    // The text into an existing string, reusing its buffer.
    void textInto(int column, std::string& out) const;

    std::string_view sql() const { return sql_; }

  private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string ownSql_;                // the text of a statement outside the cache
    std::string_view sql_;              // the cache keeps the text of its statements
    CachedStatement* entry_ = nullptr;  // null for a statement of its own, finalized at the end
};

// One connection to a file. A connection and its statements are used by one thread at a time: the
// engine does not lock them itself.
class Database {
  public:
    // ReadOnly: an existing file, read and never written (a hot journal left in it is not rolled back:
    // the open fails instead).
    enum class OpenMode { Existing, Create, ExistingOrCreate, ReadOnly };

    // Opens (or creates) the file. Throws SqlError when it cannot be opened or is not a database.
    explicit Database(const std::string& path, OpenMode mode = OpenMode::Existing);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file path, as the database's name.
    const std::string& name() const { return path_; }

    // Runs a statement that returns no rows; answers the number of rows it changed.
    // Without dbFailOnError a statement that fails while running is ignored (0 rows);
    // a statement that cannot be compiled, or text holding a further statement, always throws.
    int execute(std::string_view sql, int options = dbNone);
    // Runs a statement with bound parameters (always fail-on-error). Repeated writes pass their values
    // here so that one compiled statement serves them all.
    int execute(std::string_view sql, const std::vector<std::string>& textParams);
    int execute(std::string_view sql, std::initializer_list<SqlValue> params);

    // Workspace transactions; nested calls become savepoints. When the outermost COMMIT fails (another
    // program on the file holds a lock beyond the busy timeout, even after a second try), the work is
    // rolled back, the transaction has ended, and SqlError says so: the wrapper and the engine agree.
    // When the engine has already ended the transaction (full disk, I/O error), rollback only ends the
    // wrapper's too, and a commit or release throws that the work was undone.
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionDepth() const { return depth_; }

    std::vector<TableInfo> tables() const;
    // Throws SqlError when the table does not exist.
    std::vector<FieldInfo> fields(std::string_view table) const;

    void setBusyTimeout(int milliseconds);
    std::int64_t lastInsertRowId() const;

    sqlite3* handle() const { return db_; }
    std::string lastError() const;

    // Page cache of the connection in KiB (year files of a million ledger lines read faster with more).
    void setCacheSize(int kibibytes);

  private:
    friend class Statement;
    friend class ReadOnlyScope;
    // Compiled statements kept by their text; one in use is never handed out twice.
    sqlite3_stmt* acquire(std::string_view sql, CachedStatement*& entry);
    void release(sqlite3_stmt* stmt, CachedStatement* entry);
    sqlite3_stmt* prepare(std::string_view sql, bool persistent);
    void runPlain(std::string_view sql);
    void commitOutermost();
    // Rolls the outer transaction back and throws when an import replaced the file's content since this
    // connection read it; `statement` names the step that found it.
    void refuseReplacedContent(const char* statement);
    // True (and the depth back at 0) when the engine ended the transaction by itself: it does so upon
    // a full disk, an I/O error or running out of memory in the middle of the work.
    bool engineEndedTransaction();

    sqlite3* db_ = nullptr;
    std::string path_;
    int depth_ = 0;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> cache_;
    std::uint64_t useClock_ = 0;
    ReadOnlyScope* limits_ = nullptr;  // the rules statements are compiled under, when any
};

// A numeric setting of the connection (`PRAGMA name`) changed for a scope, its own value set again
// at the end (a failure then is swallowed: the setting only lasts as long as the connection anyway).
class PragmaScope {
  public:
    PragmaScope(Database& db, std::string name, std::int64_t value);
    ~PragmaScope();
    PragmaScope(const PragmaScope&) = delete;
    PragmaScope& operator=(const PragmaScope&) = delete;

  private:
    Database& db_;
    std::string name_;
    std::int64_t own_ = 0;
};

// Rules for statements that come from outside the program, such as the queries in a report's
// formulas. While the scope lives the connection only reads: any other statement, and any function
// but a short list of plain ones, is refused when it is compiled, the hidden columns read as NULL,
// and the statements together may take at most `maxSteps` engine steps before the one running is
// stopped (SqlError). Statements compiled under these rules stay out of the statement cache, so
// none of them serves the program afterwards.
class ReadOnlyScope {
  public:
    struct Column {
        std::string table;
        std::string column;
    };
    ReadOnlyScope(Database& db, std::vector<Column> hidden, std::int64_t maxSteps);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

    bool refused() const { return refused_; }  // a statement wanted more than reading
    bool stopped() const { return stopped_; }  // the steps ran out
    // The function a statement wanted that is not on the list; empty when none.
    const std::string& refusedFunction() const { return refusedFunction_; }
    // The steps not yet used, to be handed to the next scope of the same run.
    std::int64_t stepsLeft() const { return stepsLeft_; }

  private:
    static int authorize(void* scope, int action, const char* first, const char* second, const char*,
                         const char*);
    static int progress(void* scope);
    void install();

    Database& db_;
    ReadOnlyScope* outer_;
    std::vector<Column> hidden_;
    std::int64_t stepsLeft_;
    bool refused_ = false;
    bool stopped_ = false;
    std::string refusedFunction_;
};

// A unit of work: begins a transaction (or a savepoint inside one), commits only when asked,
// rolls back whatever is left when it goes out of scope.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Ends the unit of work; when the commit fails the work is rolled back, the unit is no longer
    // active and the SqlError passes on.
    void commit();
    void rollback();
    bool active() const { return active_; }

  private:
    // An inner unit's rollback after the engine ended the whole transaction ended this one too.
    bool ended() const;

    Database& db_;
    int depth_ = 0;  // the database's depth while this unit is open
    bool active_ = true;
};

// Jet's type number for a declared column type ("LONG", "CHAR(8)", "DOUBLE", ...).
int jetFieldType(std::string_view declaredType);

}  // namespace platform
