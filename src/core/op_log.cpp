#include "core/op_log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "core/root_app.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/refusable_write.h"
#include "platform/sql_error.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_quote.h"
#include "platform/system_info.h"

using platform::sqlQuote;

namespace {

constexpr int kStartCode = 0;  // a start, and the end of the previous operator at a re-log-on
constexpr int kEndCode = 1;    // the end of the work period
constexpr int kNameWidth = 240;

const char* const kTableStatements[] = {
    ("CREATE TABLE KwTask(nTask Long,nThreadID Long,sT1 Char(14),sT2 Char(14),sComputer Char(240),"
     "sUser Char(240))"),
    "CREATE TABLE KwLog(nTask Long,sOp Char(20),sT Char(14),nTaskID Long,sNote Char(240))",
    "CREATE TABLE KwLogOp(sOp Char(20))",
};

std::string StartNote(std::string_view operatorText) {
    return "操作员：" + std::string(operatorText) + " 开始工作";
}

std::string EndNote(std::string_view operatorText) {
    return "操作员：" + std::string(operatorText) + " 结束工作";
}

std::string TaskIdentity(const CKwOpLog& task) {
    return " Where nThreadID=" + std::to_string(task.nThreadID) + " And sT1=" + sqlQuote(task.sT1);
}

// Creates a log database with its tables in one unit of work. A log that cannot be made (a full disk,
// a folder that takes no files) is removed again, so no empty log is left behind, and the engine's
// error goes to the caller, which tells it.
void CreateLog(CRootApp& app, const std::string& name) {
    // The engine makes the file at its first write; a file that is there already is refused here.
    auto db = std::make_unique<CDaoDatabase>(name, CDaoDatabase::OpenMode::Create);
    try {
        platform::Transaction work(*db);
        CKwOpLog::CreateTables(db.get());
        work.commit();
    } catch (const platform::SqlError&) {
        db.reset();
        std::error_code ec;
        std::filesystem::remove(name + "-journal", ec);
        std::filesystem::remove(name, ec);
        throw;
    }
    app.SetLogDatabase(std::move(db));
}

// The end of the run's work period in one unit of work: the task's end time and the end entry.
void WriteEnd(CRootApp& app, CDaoDatabase* db, std::string operatorText) {
    const CKwOpLog& task = app.GetOpLog();
    const std::string identity = TaskIdentity(task);
    platform::Transaction work(*db);
    if (GetSqlLong(db, "Select Count(*) From KwTask" + identity) > 0)
        db->execute("Update KwTask Set sT2=" + sqlQuote(LogTimeStamp()) + identity, platform::dbFailOnError);
    if (operatorText.empty()) operatorText = app.GetDataFile().GetOperatorText();
    CKwOpLog::AddEntry(task.nTask, operatorText, LogTimeStamp(), kEndCode, EndNote(operatorText), db);
    work.commit();
}

// Opens an existing log; one that lacks a table (an empty file, say) gets the missing ones. A log that
// another program holds is not unreadable: that error goes to the caller, and the file stays as it is.
bool OpenExistingLog(CRootApp& app, const std::string& name) {
    try {
        auto db = std::make_unique<CDaoDatabase>(name);
        const char* const tables[] = {"KwTask", "KwLog", "KwLogOp"};
        for (std::size_t i = 0; i < std::size(tables); ++i)
            if (!TableExists(db.get(), tables[i])) db->execute(kTableStatements[i], platform::dbFailOnError);
        app.SetLogDatabase(std::move(db));
        return true;
    } catch (const platform::SqlError& error) {
        if (platform::heldByAnotherConnection(error)) throw;
        return false;
    }
}

}  // namespace

std::string LogTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

CKwOpLog::CKwOpLog(int code, std::string_view note) {
    Write(code, note);
}

CKwOpLog::CKwOpLog(int module, int operation, std::string_view note) {
    Write(module * 100 + operation, note);
}

std::string CKwOpLog::CutNote(std::string_view note) {
    if (platform::gbkLength(note) <= kNoteLimit) return std::string(note);
    return platform::gbkLeft(note, kNoteLimit) + "...";
}

void CKwOpLog::Write(int code, std::string_view note) {
    CRootApp* app = CRootApp::Instance();
    if (!app) return;
    // The entry follows the command's own work, which stands: a log another program holds, or a full
    // disk, is told as what failed, never as the command undone.
    try {
        AddEntry(app->GetOpLog().nTask, app->GetDataFile().GetOperatorText(), LogTimeStamp(), code, note,
                 app->GetLogDatabase());
    } catch (const platform::SqlError& error) {
        platform::prompt().message(
            "未能记入操作日志“" + GetFileName() + "”：" + platform::sqlErrorReason(error),
            platform::Icon::Exclamation);
    }
}

void CKwOpLog::AddEntry(int task, std::string_view operatorText, std::string_view stamp, int code,
                        std::string_view note, CDaoDatabase* db) {
    CRootApp* app = CRootApp::Instance();
    if (!app || !app->IsLogging() || !db) return;
    const std::string text = CutNote(note.empty() ? GetOperationName(code) : std::string(note));
    db->execute("Insert Into KwLog(nTask,sOp,sT,nTaskID,sNote) Values(" + std::to_string(task) + "," +
                    sqlQuote(operatorText) + "," + sqlQuote(stamp) + "," + std::to_string(code) + "," +
                    sqlQuote(text) + ")",
                platform::dbFailOnError);
}

std::string CKwOpLog::GetFileName() {
    CRootApp* app = CRootApp::Instance();
    if (!app) return {};
    CKwDataFile& file = app->GetDataFile();
    const std::string& extension =
        app->GetDataExtension().empty() ? file.GetExtension() : app->GetDataExtension();
    return file.GetFileFolder() + "/" + std::to_string(file.GetYear()) + "_" + extension + ".slg";
}

void CKwOpLog::CreateTables(CDaoDatabase* db) {
    for (const char* statement : kTableStatements)
        db->execute(statement, platform::dbFailOnError);
}

bool CKwOpLog::Open() {
    CRootApp* app = CRootApp::Instance();
    if (!app || !app->IsLogging()) return false;
    const std::string name = GetFileName();
    std::error_code ec;
    if (std::filesystem::exists(name, ec)) {
        if (OpenExistingLog(*app, name)) return true;
        // The unreadable log is kept aside for whoever wants to look at it, and a fresh one started.
        std::filesystem::rename(name, name + "." + LogTimeStamp() + ".bad", ec);
        if (ec) return false;
    }
    CreateLog(*app, name);
    return true;
}

void CKwOpLog::NewTask(CKwOpLog& task, CDaoDatabase* db) {
    long existing = GetSqlLong(db, "SELECT val(nTask) FROM KwTask" + TaskIdentity(task));
    if (existing != 0) {
        task.nTask = static_cast<std::int32_t>(existing);
        return;
    }
    task.nTask = GetSqlLong(db, "SELECT Count(*) FROM KwTask") == 0
                     ? 1
                     : static_cast<std::int32_t>(GetSqlLong(db, "SELECT Max(nTask) FROM KwTask") + 1);
    // Another run may take the same number at the same moment: keep the row only when it is alone.
    platform::Transaction work(*db);
    platform::executeUnlessRefused(*db,
                                   "Insert into KwTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) Values(" +
                                       std::to_string(task.nTask) + "," + std::to_string(task.nThreadID) +
                                       "," + sqlQuote(task.sT1) + "," + sqlQuote(task.sT2) + "," +
                                       sqlQuote(task.sComputer) + "," + sqlQuote(task.sUser) + ")",
                                   platform::dbDenyWrite);
    if (GetSqlLong(db, "Select Count(*) From KwTask Where nTask=" + std::to_string(task.nTask)) <= 1)
        work.commit();
    else
        work.rollback();
}

void CKwOpLog::AddOperatorText(std::string_view operatorText, CDaoDatabase* db) {
    platform::Transaction work(*db);
    platform::executeUnlessRefused(*db, "Insert Into KwLogOp(sOp) Values(" + sqlQuote(operatorText) + ")",
                                   platform::dbDenyWrite);
    if (GetSqlLong(db, "Select Count(*) From KwLogOp Where sOp=" + sqlQuote(operatorText)) < 2)
        work.commit();
    else
        work.rollback();
}

std::string CKwOpLog::GetOperationName(int code) {
    CRootApp* app = CRootApp::Instance();
    if (!app) return {};
    std::vector<int> numbers;
    std::vector<std::string> names;
    const int module = code / 100;
    if (module == 0) {
        app->GetOperationNames(numbers, names);
    } else if (CKwDataType* type = app->FindDataTypeByIndex(module)) {
        type->GetOperationNames(numbers, names);
    }
    for (std::size_t i = 0; i < numbers.size() && i < names.size(); ++i)
        if (numbers[i] == code % 100) return names[i];
    return {};
}

bool CKwOpLog::BeginWork(std::string_view previousOperatorText) {
    CRootApp* app = CRootApp::Instance();
    if (!app || !app->IsLogging()) return true;
    CKwOpLog& task = app->GetOpLog();
    const std::string current = app->GetDataFile().GetOperatorText();
    CDaoDatabase* db = app->GetLogDatabase();
    const bool sameLog = db && db->name() == GetFileName();
    if (sameLog) {
        if (previousOperatorText == current) return true;  // the same operator logged on again
    } else if (db) {
        // Another year or folder: the task goes on in that file's log under the same identity. A
        // previous log that cannot take the end stays open, so that the retry ends it there.
        try {
            WriteEnd(*app, db, std::string(previousOperatorText));
        } catch (const platform::SqlError& error) {
            throw LogFileError(error, db->name());
        }
        app->SetLogDatabase(nullptr);
        if (!Open()) return false;
    } else {
        if (!Open()) return false;
        task.sComputer = platform::gbkLeft(platform::computerName(), kNameWidth);
        task.sUser = platform::gbkLeft(platform::userName(), kNameWidth);
        task.nThreadID = static_cast<std::int32_t>(::syscall(SYS_gettid));
        task.sT1 = LogTimeStamp();
        task.sT2 = task.sT1;
    }
    db = app->GetLogDatabase();
    // The start is written whole or not at all (another program may hold the log); a log opened here
    // is closed again on failure, so that a retry begins it afresh.
    try {
        platform::Transaction work(*db);
        if (sameLog)
            AddEntry(task.nTask, previousOperatorText, LogTimeStamp(), kStartCode,
                     EndNote(previousOperatorText), db);
        NewTask(task, db);
        AddEntry(task.nTask, current, LogTimeStamp(), kStartCode, StartNote(current), db);
        AddOperatorText(current, db);
        work.commit();
    } catch (const platform::SqlError&) {
        if (!sameLog) app->SetLogDatabase(nullptr);
        throw;
    }
    return true;
}

void CKwOpLog::EndWork(std::string operatorText) {
    CRootApp* app = CRootApp::Instance();
    if (!app || !app->GetLogDatabase()) return;
    // The log is closed however the writing ends.
    struct CloseLog {
        CRootApp& app;
        ~CloseLog() { app.SetLogDatabase(nullptr); }
    } closeLog{*app};
    WriteEnd(*app, app->GetLogDatabase(), std::move(operatorText));
}
