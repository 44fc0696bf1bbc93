#pragma once
// The operation log: one database per account-set folder and year ("<year>_<extension>.slg") with
// the work periods of the runs (KwTask), their entries (KwLog) and every operator text that wrote
// to it (KwLogOp). CKwOpLog is the task record of a run; built as a temporary with a code and a
// note it writes one entry, which is how every subsystem logs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/data_access.h"
#include "platform/sql_error.h"

// Local time as fourteen digits, year first, so stamps sort as texts in time order.
std::string LogTimeStamp();

// One entry as the log viewer reads it back.
class CLogEntry {
  public:
    virtual ~CLogEntry() = default;

    std::int32_t nTask = 0;
    std::string sOp;           // operator name, then the number in parentheses
    std::string sT;            // time stamp
    std::int32_t nTaskID = 0;  // operation code: module * 100 + operation
    std::string sOpName;       // looked up, not stored
    std::string sNote;
};

class CKwOpLog {
  public:
    // The longest note stored as it is, in bytes of the 8-bit text; longer ones are cut and get "...".
    static constexpr int kNoteLimit = 230;

    CKwOpLog() = default;
    // Write one entry: with a ready code, or with module and operation.
    CKwOpLog(int code, std::string_view note);
    CKwOpLog(int module, int operation, std::string_view note);
    virtual ~CKwOpLog() = default;
    CKwOpLog(const CKwOpLog&) = default;
    CKwOpLog& operator=(const CKwOpLog&) = default;

    std::int32_t nTask = 0;
    std::int32_t nThreadID = 0;
    std::string sT1;  // start of the run
    std::string sT2;  // end of the run; equal to sT1 until the task is ended
    std::string sComputer;
    std::string sUser;

    // ---- Writing, through the application's log database and task.
    // An entry for the operator logged on now. An entry the log cannot take is told to the user and
    // does not throw: the command it records is done.
    static void Write(int code, std::string_view note);
    // Nothing while logging is off or without a database. An empty note becomes the operation's name.
    static void AddEntry(int task, std::string_view operatorText, std::string_view stamp, int code,
                         std::string_view note, CDaoDatabase* db);
    // A failure of a log file other than the open year file's (the previous year's log at a re-log-on
    // into another year), with that file's name for the user.
    class LogFileError : public platform::SqlError {
      public:
        LogFileError(const platform::SqlError& error, std::string file)
            : platform::SqlError(error), file_(std::move(file)) {}
        const std::string& file() const { return file_; }

      private:
        std::string file_;
    };

    // Starts or continues the work period after a log-on. False when an unreadable log can be neither
    // opened nor set aside; the caller then ends the program. Throws platform::SqlError, having written
    // nothing, when another program holds the log file or a new log cannot be created (a full disk);
    // LogFileError when the previous log cannot take its end, which then stays open for the retry.
    static bool BeginWork(std::string_view previousOperatorText);
    // Ends the work period: end time of the task, an end entry, the log database closed.
    static void EndWork(std::string operatorText);
    // Opens or creates the log database of the open year file. An existing file that cannot be
    // opened is set aside under another name and a fresh log is created in its place. A log that
    // cannot be created is removed again and the engine's error thrown.
    static bool Open();
    static void CreateTables(CDaoDatabase* db);
    static std::string GetFileName();
    static void NewTask(CKwOpLog& task, CDaoDatabase* db);
    static void AddOperatorText(std::string_view operatorText, CDaoDatabase* db);
    // The name of an operation code from module 0 (the application) or the module type of its number.
    static std::string GetOperationName(int code);
    // A note longer than the limit: its first 230 bytes, never half a character, then "...".
    static std::string CutNote(std::string_view note);

    // ---- Queries of the log viewer.
    static int ReadTask(CDaoDatabase* db, int task, CKwOpLog& out);
    static int ReadTasks(CDaoDatabase* db, std::string_view condition, std::vector<CKwOpLog>& out);
    // The tasks of the matching entries and the number of those entries; no set (every task) and -1
    // for an empty condition.
    using TaskSet = std::optional<std::unordered_set<int>>;
    static int FindTasks(CDaoDatabase* db, std::string_view condition, TaskSet& out);
    static int ReadEntries(CDaoDatabase* db, int task, std::vector<CLogEntry>& out);
    static int ReadOperatorTexts(CDaoDatabase* db, std::vector<std::string>& out);
    static int ReadComputers(CDaoDatabase* db, std::vector<std::string>& out);
    static void DeleteTask(CDaoDatabase* db, int task);
};
