// The log-on road: pre-select a file and an operator, let the user choose in a dialog, open the
// chosen file and set the program up for it.
#include <filesystem>

#include "core/code_places.h"
#include "core/month_calendar.h"
#include "core/op_log.h"
#include "core/system_helpers.h"
#include "core/year_file_check.h"
#include "platform/made_files.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_read_error.h"
#include "shell/data_version.h"
#include "shell/interchange_staging.h"
#include "shell/kw_app.h"
#include "shell/logon_checks.h"

namespace {

constexpr int kCalendarMonths = 13;

// The account-set group folder the log-on dialog starts from when nothing else is known.
std::string DefaultRootFolder() {
    return GetDataDrive() + "/Quibra数据/";
}

CStr3Rec OperatorOf(const CKwDataFile& file) {
    return {file.GetOperatorCode(), file.GetOperatorName(), file.GetOperatorPassword()};
}

std::string LogOnFailureText(const std::string& reason, const std::string& path) {
    return "未能完成登录：" + reason + "\n文件：" + path;
}

}  // namespace

bool CKwApp::LogOn(bool relogon) {
    CKwDataFile& file = GetDataFile();
    const std::string previousText = file.GetOperatorText();
    const CStr3Rec previous = OperatorOf(file);
    const bool first = GetYearDatabase() == nullptr;
    std::optional<LogOnChoice> preselected = PreselectLogOn(relogon);
    if (!preselected) return false;
    const LogOnChoice previousChoice = *preselected;
    file.Close();

    // Until a log-on completes: a file that another program holds brings the dialog back with the same
    // choice, so the user can try again once the other program is done (or choose another file).
    while (true) {
        std::optional<LogOnChoice> chosen = RunLogOnDialog(*preselected, previous);
        if (!chosen) {
            if (first) return false;
            chosen = previousChoice;  // a cancelled re-log-on goes back to the previous file and operator
        }
        if (!OpenForOperator(file, chosen->file, chosen->operatorCode, GetDataExtension())) {
            if (file.LastError() == kYearFileHeld) {
                preselected = chosen;
                continue;
            }
            if (first) return false;
            // Nothing is open any more to work on: the run ends, in order. The previous operator's work
            // is ended here, by name, since the failed open may have changed the data file's operator.
            try {
                CKwOpLog::EndWork(previousText);
            } catch (const platform::SqlError&) {
                // A log that another program holds keeps its entries as they are; the run still ends.
            }
            ExitNow(0);
            return false;
        }
        switch (CompleteLogOn(*chosen, previousText)) {
            case LogOnEnd::Done:
                return true;
            case LogOnEnd::Ended:
                return false;
            case LogOnEnd::Retry:
                preselected = chosen;
                break;
        }
    }
}

std::optional<LogOnChoice> CKwApp::PreselectLogOn(bool relogon) {
    CKwDataFile& file = GetDataFile();
    if (GetYearDatabase()) {
        return LogOnChoice{file.GetFilePath(), file.GetOperatorCode(), file.GetRootFolder(),
                           file.GetDialogMode(), file.GetListStyle()};
    }
    LogOnChoice choice;
    choice.rootFolder = DefaultRootFolder();
    const std::string commandLineFile = relogon ? std::string() : GetCommandLineFile();
    if (!commandLineFile.empty()) {
        // The open-data-file dialog shows the file; its operators are chosen there. A file another
        // program holds is named, and the dialog opens on it for a retry.
        if (!file.Open(commandLineFile, "", false, GetDataExtension())) {
            if (file.LastError() != kYearFileHeld) {
                platform::prompt().message(
                    YearFileErrorText(file.LastError(), file.GetYear(), file.GetExtension()),
                    platform::Icon::None);
                return std::nullopt;
            }
            platform::prompt().message(
                std::string(platform::kDataFileUnreadable) + "\n文件：" + commandLineFile,
                platform::Icon::Exclamation);
            choice.file = commandLineFile;
            return choice;
        }
        choice.file = file.GetFilePath();
        return choice;
    }
    LogOnSettings settings;
    settings.rootFolder = choice.rootFolder;
    const bool loaded = CKwDataFile::LoadSettings(settings, GetProgramName(), GetVersionText());
    choice.rootFolder = settings.rootFolder;
    if (loaded && file.Open(settings.dataFile, settings.operatorCode, false, GetDataExtension())) {
        choice.file = settings.dataFile;
        choice.operatorCode = settings.operatorCode;
        choice.dialogMode = settings.dialogMode;
        choice.listStyle = settings.listStyle;
    } else {
        choice.dialogMode = 0;
    }
    return choice;
}

CKwApp::LogOnEnd CKwApp::CompleteLogOn(const LogOnChoice& choice, const std::string& previousOperatorText) {
    CKwDataFile& file = GetDataFile();
    // The writes come first, the year file's before the log's: a failed log start then leaves only
    // whole units in the year file, which the retry finds done, and the log never a start twice.
    // The user learns which file another program holds: the log beside the year file is not one a
    // user thinks of.
    std::string writing = file.GetFilePath();
    try {
        file.LoadPermissionCodes();
        PrepareYearFile(GetYearDatabase());
        writing = CKwOpLog::GetFileName();
        if (!CKwOpLog::BeginWork(previousOperatorText)) {
            // Logging is on but there is no log to write to.
            ExitNow(1);
            return LogOnEnd::Ended;
        }
    } catch (const platform::SqlError& error) {
        file.Close();
        // The previous year's log, at a re-log-on into another year, is not the one named above.
        if (const auto* logError = dynamic_cast<const CKwOpLog::LogFileError*>(&error))
            writing = logError->file();
        platform::prompt().message(LogOnFailureText(LogOnFailureReason(error), writing),
                                   platform::Icon::Exclamation);
        return LogOnEnd::Retry;
    }
    // A copy an import left when it was cut off before its end: the year file never got it. So too the
    // files a cut-off year end or restore made (a year file's second name, a safety copy).
    RemoveLeftStagingCopies(file.GetFilePath());
    platform::RemoveLeftMadeFiles();
    file.SetRootFolder(choice.rootFolder);
    file.SetDialogMode(choice.dialogMode);
    file.SetListStyle(choice.listStyle);
    CKwDataFile::SaveSettings(
        {file.GetFilePath(), file.GetOperatorCode(), choice.rootFolder, choice.dialogMode, choice.listStyle},
        GetProgramName(), GetVersionText());
    UpdateMainFrameTitle();
    RestoreTemplateBoxPlacement();
    for (const auto& type : GetDataTypes()) {
        type->LoadTemplateWndStyle();
        type->RefreshTemplateWnd();
    }
    ShowTemplateBox(true);
    // Report files a change of code did not reach before the program stopped are rewritten now.
    code_refs::CompletePendingChanges(GetYearDatabase());
    return LogOnEnd::Done;
}

void CKwApp::PrepareYearFile(CDaoDatabase* db) {
    // A quick look first, so a whole calendar takes no write lock; the write looks again in its unit.
    if (GetSqlLong(db, "Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8") != kCalendarMonths)
        WriteMissingMonthCalendar(db, GetDataFile().GetYear());
    for (const auto& type : GetDataTypes())
        type->CreateTables(db);
    // Stamped once the modules' tables are up to date: the stamp says the upgrade has been made.
    StampDataVersion(db, GetProductTitle(), GetVersionText());
}
