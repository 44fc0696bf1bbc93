// The import of standard-interface data: the description is checked against the open year file, the
// user confirms, and the year file is rebuilt from the description and the module types' data files.
// The rebuild happens in a file of its own in a folder beside the live one; each module type reads and
// checks its files whole before it stores a row and refuses by throwing. Only a complete rebuild
// replaces the live file, synced and in one rename, so a failure leaves the year file as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "core/number_text.h"
#include "core/text_file.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_quote.h"
#include "shell/data_version.h"
#include "shell/interchange_file.h"
#include "shell/interchange_folder.h"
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
constexpr const char* kStagingFolder = "_kwImport";

// The failure that ends a rebuild, with the message the user sees.
struct ImportFailure {
    std::string message;
};

void ShowStop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool ReadDescriptionFile(const std::string& name, std::string& text) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
    if (!file) return false;
    ReadToken(file.get(), text, "");
    return true;
}

// What the checks of the description found.
struct Description {
    std::string text;
    int year = 0;
    std::string unitName;
    std::vector<InterchangePeriod> periods;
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

// Whether the file's data reached the disk.
bool Synced(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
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

// Builds the year file in the staging folder, lets every module type read its data into it, and puts
// it in the live file's place. Throws ImportFailure, or whatever a step throws.
void RebuildYearFile(CKwApp& app, const Description& description, const std::string& folder,
                     const std::string& built) {
    CKwDataFile& file = app.GetDataFile();
    const std::string live = file.GetFilePath();
    const std::string operatorCode = file.GetOperatorCode();
    CreateYearFile(app, built, description);
    // The module types import into the application's year file: the new one, for now.
    if (!file.Open(built, operatorCode, false, app.GetDataExtension()))
        throw ImportFailure{"创建当前年度数据文件失败！"};
    file.LoadPermissionCodes();
    ScopedCurrentFolder current;
    for (const auto& type : app.GetDataTypes()) {
        current.Enter(folder);
        type->ImportText(description.text);
    }
    CloseMonths(*app.GetYearDatabase(), description);
    file.Close();
    app.ReplaceYearFile(built, live);
}

std::string FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ImportFailure& error) {
        return error.message;
    } catch (const std::exception& error) {
        return std::string("导入标准接口数据失败：") + error.what();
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
    if (!ReadDescriptionFile(name, description.text)) return std::nullopt;
    // Every line the export writes ends with a line break: a description cut short is refused.
    if (!description.text.empty() && !description.text.ends_with('\n') && !description.text.ends_with('\r')) {
        ShowStop("格式文件" + name + "的最后一行不完整，不能导入！");
        return std::nullopt;
    }
    description.text = StrReplace(description.text, "\r", "\n");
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
    if (!Synced(built, O_RDONLY)) throw ImportFailure{"写入当前年度数据文件失败！"};
    std::error_code ec;
    fs::rename(built, live, ec);
    if (ec) throw ImportFailure{"删除当前数据文件失败！"};
    // The rename itself is on disk only once the folder is.
    Synced(fs::path(live).parent_path().string(), O_RDONLY | O_DIRECTORY);
}

void CKwApp::ReadInterchangeFile(const std::string& folder) {
    const std::optional<Description> description = CheckDescription(*this, folder);
    if (!description) return;
    CKwDataFile& file = GetDataFile();
    const std::string live = file.GetFilePath();
    const std::string operatorCode = file.GetOperatorCode();
    const fs::path staging = fs::path(live).parent_path() / kStagingFolder;
    const std::string built = (staging / fs::path(live).filename()).string();

    std::exception_ptr failure;
    {
        CKwWaitWnd wait;
        std::error_code ec;
        fs::remove_all(staging, ec);  // what an interrupted import left behind
        fs::create_directory(staging, ec);
        try {
            RebuildYearFile(*this, *description, folder, built);
        } catch (...) {
            failure = std::current_exception();
        }
        file.Close();
        fs::remove_all(staging, ec);
    }
    // The live file, old or rebuilt, is opened again for the operator; the log-on then shows the
    // rebuilt file with its default operators.
    if (!Reopen(*this, live, operatorCode)) {
        if (failure) ShowStop(FailureText(failure));
        if (!LogOn(true) && !GetYearDatabase()) ExitNow(0);
        return;
    }
    if (failure) {
        ShowStop(FailureText(failure));
        return;
    }
    LogOn(true);
}
