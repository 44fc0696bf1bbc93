// The import of standard-interface data: the description is checked against the open year file, the
// user confirms, and the year is rebuilt from the description and the module types' data files. The
// rebuild happens in a file of its own in a folder beside the live one; each module type reads and
// checks its files whole before it stores a row and refuses by throwing. Only a complete rebuild is put
// in the live file's place, and through the engine, under the live file's write lock: another program
// on the file is waited for or the import is refused, and its journal never meets the new content.
#include <any>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/code_moves.h"
#include "core/code_places.h"
#include "core/import_notes.h"
#include "core/imported_year_places.h"
#include "core/number_text.h"
#include "core/text_file.h"
#include "core/year_file_identity.h"
#include "platform/database_replace.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_file_error.h"
#include "platform/sql_quote.h"
#include "shell/data_version.h"
#include "shell/interchange_check.h"
#include "shell/interchange_file.h"
#include "shell/interchange_folder.h"
#include "shell/interchange_staging.h"
#include "shell/kw_app.h"
#include "ui/kw_wait_wnd.h"

namespace fs = std::filesystem;
using platform::dbFailOnError;
using platform::sqlQuote;

namespace {

constexpr int kCalendarGroup = 4;
constexpr int kYearEndRow = 13;
constexpr int kLastMonth = 12;
constexpr int kUnitNameBytes = 40;
constexpr const char* kImportFailed = "导入标准接口数据失败：";

// The failure that ends a rebuild, with the message the user sees.
struct ImportFailure {
    std::string message;
};

// The live file could not be taken for the rebuilt year: the year stays as it was.
std::string HeldText(const std::string& path) {
    return "当前年度数据文件：\n" + path +
           "\n正被其他程序使用（或打不开），没有导入！\n请其他程序退出该文件后再导入。";
}

void ShowStop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

// The description's text; false when the file cannot be read.
bool ReadDescriptionFile(const std::string& name, std::string& text, long& euros) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    text = FromInterchangeBytes(std::string(std::istreambuf_iterator<char>(in), {}), euros);
    return true;
}

// What the checks of the description found.
struct Description {
    std::string text;
    int year = 0;
    std::string unitName;
    std::vector<InterchangePeriod> periods;
    long euros = 0;  // bytes 0x80 read as code page 936's "€"
};

// The calendar and the unit name of the description, on the new year file.
void WriteAccount(CDaoDatabase& db, const Description& description) {
    for (const InterchangePeriod& period : description.periods) {
        db.execute("Update SysCsTab Set CSVAL=" + sqlQuote(period.firstDay) + " Where CS=" +
                       std::to_string(kCalendarGroup) + " And CSN=" + std::to_string(period.number),
                   dbFailOnError);
        if (period.number == kLastMonth)
            db.execute("Update SysCsTab Set CSVAL=" + sqlQuote(period.lastDay) + " Where CS=" +
                           std::to_string(kCalendarGroup) + " And CSN=" + std::to_string(kYearEndRow),
                       dbFailOnError);
    }
    // No month is closed while the module types import: the closed months follow once all is in.
    db.execute(
        "Update Systab Set NA=" + sqlQuote(platform::gbkLeft(description.unitName, kUnitNameBytes)) + ",MM=0",
        dbFailOnError);
}

void CloseMonths(CDaoDatabase& db, const Description& description) {
    db.execute("Update Systab Set MM=" + std::to_string(LastClosedMonth(description.periods)), dbFailOnError);
}

// The new year file at `path`: system tables, default rows, this program's data-version stamps (as
// on any new year file, so the next log-on takes it as current), calendar and unit name.
void CreateYearFile(CKwApp& app, const std::string& path, const Description& description) {
    std::unique_ptr<CDaoDatabase> db;
    try {
        db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
    } catch (const platform::SqlError&) {
        throw ImportFailure{"创建当前年度数据文件失败！"};
    }
    app.CreateSystemTables(db.get());
    app.InsertDefaultRows(db.get(), description.year);
    StampDataVersion(db.get(), app.GetProductTitle(), app.GetVersionText());
    WriteAccount(*db, description);
}

// Builds the year file in the staging folder and lets every module type read its data into it; the
// application's year file is the new one meanwhile and closed at the end. Throws ImportFailure, or
// whatever a step throws.
// Answers the module types' notes on what they stored.
std::string BuildYearFile(CKwApp& app, const Description& description, const std::string& folder,
                          const CInterchangeStaging& staging) {
    CKwDataFile& file = app.GetDataFile();
    const std::string operatorCode = file.GetOperatorCode();
    const std::string built = staging.builtFile();
    if (built.empty()) throw ImportFailure{staging.failureText()};
    CreateYearFile(app, built, description);
    // The module types import into the application's year file: the new one, for now.
    if (!file.Open(built, operatorCode, false, app.GetDataExtension()))
        throw ImportFailure{"创建当前年度数据文件失败！"};
    file.LoadPermissionCodes();
    ScopedCurrentFolder current;
    const CImportNotes notes;
    CImportNotes::Add(EuroBytesText("格式文件", description.euros));
    for (const auto& type : app.GetDataTypes()) {
        current.Enter(folder);
        type->ImportText(description.text);
    }
    // Every data file is as the export recorded it: a draft cut off or repeated shows only here.
    if (const std::string changed = FindChangedDataFile(folder, description.text); !changed.empty())
        throw ImportFailure{std::string(kImportFailed) + changed};
    CloseMonths(*app.GetYearDatabase(), description);
    file.Close();
    return notes.text();
}

std::string FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ImportFailure& error) {
        return error.message;
    } catch (const platform::SqlError& error) {
        // The engine's failure on a file (a full disk above all) in the program's words, naming it.
        return std::string(kImportFailed) + platform::namingTheFile(platform::sqlErrorReason(error), error);
    } catch (const std::exception& error) {
        return std::string(kImportFailed) + error.what();
    } catch (...) {
        return "导入标准接口数据失败！";
    }
}

// Opens the year file again for the operator; false when it cannot be.
bool Reopen(CKwApp& app, const std::string& path, const std::string& operatorCode) {
    CKwDataFile& file = app.GetDataFile();
    if (!file.Open(path, operatorCode, false, app.GetDataExtension())) return false;
    try {
        file.LoadPermissionCodes();
    } catch (const platform::SqlError&) {
        // Held by another program at this moment: the log-on that follows says so and retries.
        file.Close();
        return false;
    }
    return true;
}

// Reads and checks the description; answers nothing after a refusal (already told).
std::optional<Description> CheckDescription(CKwApp& app, const std::string& folder) {
    const std::string name = app.GetInterchangeFileName();
    std::error_code ec;
    if (!fs::exists(name, ec) || fs::is_directory(name, ec)) {
        ShowStop("位置:\n" + folder + "\n下无格式文件：\n" + name);
        return std::nullopt;
    }
    Description description;
    if (!ReadDescriptionFile(name, description.text, description.euros)) return std::nullopt;
    // A last line without its line feed is read to the end of the text; the export's record of its
    // files tells a description of its own that lost its end.
    description.text = StrReplace(WithoutByteOrderMark(description.text), "\r", "\n");
    // A DOS copy's end-of-file mark is no part of the last line.
    if (description.text.ends_with('\x1A')) description.text.pop_back();
    // The mark at the start of this program's export promises the record at its end: without it the
    // description lost its end, and with it lines of sections or whole sections.
    if (StartsWithOwnExportMark(description.text) &&
        IniReadSection(description.text, kFileCheckSection).empty()) {
        ShowStop(
            std::string("格式文件第一行的“") + kOwnExportMark + "”说明它由本程序导出、末尾有[" +
            kFileCheckSection +
            "]段，却没有这一段：格式文件不完整（可能被截断），不能导入！请重新导出。若是有意删去了这一段，"
            "请把第一行也删去后再导入。");
        return std::nullopt;
    }
    const std::string account = IniReadSection(description.text, "帐套");
    if (account.empty()) {
        ShowStop("格式文件中无帐套信息!");
        return std::nullopt;
    }
    const std::string yearText = IniReadValue(account, "会计年度", 0);
    if (yearText.empty()) {
        ShowStop("格式文件中无年度信息!");
        return std::nullopt;
    }
    description.year = TextToInt(platform::gbkLeft(yearText, 4));
    if (description.year != app.GetDataFile().GetYear()) {
        ShowStop("格式文件中的数据年度为：" + std::to_string(description.year) +
                 ",与当前数据文件年度不一致!");
        return std::nullopt;
    }
    description.periods = ReadCalendarSection(IniReadSection(description.text, "会计月历"));
    if (const std::optional<int> bad = FindInvalidPeriod(description.periods)) {
        ShowStop("格式文件中第" + std::to_string(*bad) + "期的日期有误!");
        return std::nullopt;
    }
    if (const std::optional<int> bad = FindPeriodOutsideYear(description.periods, description.year)) {
        ShowStop("格式文件中第" + std::to_string(*bad) + "期的日期不在" + std::to_string(description.year) +
                 "年度内，会计月历与会计年度不符，不能导入!");
        return std::nullopt;
    }
    description.unitName = IniReadValue(account, "单位名称", 0);
    const std::string question =
        "单位名称：" + description.unitName + "\n数据年度：" + std::to_string(description.year) +
        "\n原用软件：" + IniReadValue(account, "软件名称", 0) + "(" + IniReadValue(account, "软件版本", 0) +
        ")\n\n导入此数据时,将先删除当前年度数据文件中的数据,继续吗?";
    if (!platform::prompt().ask(question)) return std::nullopt;
    return description;
}

}  // namespace

void CKwApp::ReplaceYearFile(const std::string& built, const std::string& live) {
    CDaoDatabase* db = GetYearDatabase();
    if (!db) throw ImportFailure{HeldText(live)};
    // Report files are not in the export: their record of code changes is kept, as a restore keeps
    // its own, and the user learns which files name codes the imported data lack.
    const std::any reportFiles = code_refs::PendingOutsideChanges(db);
    try {
        // The rebuilt year is still this set's year file, as a restored one is: it keeps the identity
        // that files it marked (the voucher generator's inventory file) know it by.
        // Its steps of the code changes go on from the live file's, the import the step after them: a
        // code a window typed before the import is refused at its save, never followed into these data.
        {
            CDaoDatabase rebuilt(built);
            platform::Transaction work(rebuilt);
            KeepYearFileIdentity(rebuilt, YearFileIdentity(*db));
            code_moves::NoteReplacement(&rebuilt, code_moves::Latest(db));
            work.commit();
        }
        platform::ReplaceDatabaseContent(*db, built);
    } catch (const platform::SqlError& error) {
        if (!platform::heldByAnotherConnection(error)) throw;
        throw ImportFailure{HeldText(db->name())};
    }
    code_refs::SettleImportedChanges(db, reportFiles);
}

void CKwApp::ReadInterchangeFile(const std::string& folder) {
    const std::optional<Description> description = CheckDescription(*this, folder);
    if (!description) return;
    CKwDataFile& file = GetDataFile();
    const std::string live = file.GetFilePath();
    const std::string operatorCode = file.GetOperatorCode();

    std::exception_ptr failure;
    bool reopened = false;
    std::string notes;
    {
        CKwWaitWnd wait;
        const CInterchangeStaging staging(live);
        const std::string built = staging.builtFile();
        try {
            notes = BuildYearFile(*this, *description, folder, staging);
        } catch (...) {
            failure = std::current_exception();
        }
        file.Close();
        // The live file, as it was, is opened again for the operator; the rebuilt year goes into it.
        reopened = Reopen(*this, live, operatorCode);
        if (!failure && reopened) {
            try {
                ReplaceYearFile(built, live);
            } catch (...) {
                failure = std::current_exception();
            }
        } else if (!failure) {
            failure = std::make_exception_ptr(ImportFailure{HeldText(live)});
        }
    }
    if (failure) ShowStop(FailureText(failure));
    if (!reopened) {
        if (!LogOn(true) && !GetYearDatabase()) ExitNow(0);
        return;
    }
    if (failure) return;
    platform::prompt().message(std::string("标准接口数据已导入。\n\n") + notes + kNotCarriedText,
                               platform::Icon::Information);
    // The log-on then shows the rebuilt file with its default operators.
    LogOn(true);
}
