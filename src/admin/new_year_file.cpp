#include "admin/new_year_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/month_calendar.h"
#include "core/op_log.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "core/year_end_places.h"
#include "core/year_file_identity.h"
#include "platform/made_files.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "platform/sql_quote.h"
#include "shell/data_version.h"

namespace fs = std::filesystem;
using platform::sqlQuote;

namespace {

constexpr std::string_view kForbiddenInFolder = "*:?\"<>|";
constexpr int kYearTitleLength = 4;
// Settings of the old year that a new year does not keep: form settings, the note that the
// generator's record of booked documents was built, which belongs to the file holding that record
// (a new year builds its own from the marks it finds), and the identity that names that file: the new
// file gets its own.
constexpr int kDroppedGroups[] = {9000, 6, 9132, 9134};

// A failure met while the new year file is made from the old one that is the new file's: the new file
// takes the writes, so a full disk or a failed write is its. A lock another program holds, a file that
// may not be written (the new one, made here, always may), a damaged file or a failed read is the old
// file's.
bool MadeFileFailed(const platform::SqlError& error) {
    const int primary = error.code() & 0xFF;
    return primary == SQLITE_FULL || (primary == SQLITE_IOERR && error.code() != SQLITE_IOERR_READ &&
                                      error.code() != SQLITE_IOERR_SHORT_READ);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool IsEightDigits(std::string_view text) {
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The calendar keeps its month boundaries and moves by whole years.
void ShiftCalendar(CDaoDatabase* db, int years) {
    CSysCsRow rows(db);
    std::vector<CSysCsRow> calendar;
    rows.ReadList(CKwMonthArray::kGroup, calendar);
    for (const CSysCsRow& row : calendar) {
        if (!IsEightDigits(row.CsVal)) continue;
        char year[16];
        std::snprintf(year, sizeof year, "%04d", std::stoi(row.CsVal.substr(0, 4)) + years);
        rows.Update(row.Cs, row.CsN, year + row.CsVal.substr(4));
    }
}

std::string Exists(const std::string& path) {
    return "数据库文件“" + path + "”已存在！";
}

// Why the folder would not take the new file, in the user's words.
std::string FileFailure(int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) return "磁盘已满，数据文件不能写入！";
    if (error == EACCES || error == EPERM || error == EROFS) return "没有在此文件夹中建立文件的权限！";
    return std::strerror(error);
}

// The name a year file is built under beside its own: "<year>.<extension>" and this mark, then six
// random letters or digits.
constexpr std::string_view kBuildMark = ".~new.";

// A new file beside a year file's name, recorded and locked while the build writes it (platform::
// MadeFile); removed with its journal unless it was put in place.
class FileBeside {
  public:
    explicit FileBeside(const std::string& path) : path_(path), file_(path, kBuildMark) {}
    bool made() const { return file_.made(); }
    int error() const { return file_.error(); }
    const std::string& name() const { return file_.name(); }
    // Gives the built file the year file's name, never over a file that has it meanwhile: 0, or the
    // error (EEXIST for a file there). The connection that built it is closed. A kill before the name
    // it was built under is gone leaves that name recorded: the next log-on or build removes it.
    int PutInPlace() {
        if (::fsync(file_.fd()) != 0) return errno;
        if (::link(file_.name().c_str(), path_.c_str()) != 0) return errno;
        ::unlink(file_.name().c_str());
        SyncFolder();
        return 0;
    }

  private:
    void SyncFolder() const {
        const int folder = ::open(fs::path(path_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return;
        ::fsync(folder);
        ::close(folder);
    }

    std::string path_;
    platform::MadeFile file_;
};

}  // namespace

std::string YearFilePath(std::string_view folder, std::string_view year, std::string_view extension) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path + std::string(year) + "." + std::string(extension);
}

std::vector<std::string> ListYearFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> years;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string ext = file.extension().string();
        if (ext.empty() || !SameTextIgnoringCase(ext.substr(1), extension)) continue;
        const std::string title = file.stem().string();
        if (title.size() != kYearTitleLength) continue;
        // The year file's own checks turn away folders, read-only and hidden files and foreign files.
        CKwDataFile probe;
        if (!probe.Open(file.string(), "101", false, extension)) continue;
        if (std::find(years.begin(), years.end(), title) == years.end()) years.push_back(title);
    }
    std::sort(years.begin(), years.end());
    return years;
}

std::optional<std::string> MakeYearFolder(std::string_view path) {
    std::string folder(path);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.starts_with('/')) return std::nullopt;
    if (folder.find_first_of(kForbiddenInFolder) != std::string::npos) return std::nullopt;
    if (!folder.ends_with('/')) folder += '/';
    if (folder.find("//") != std::string::npos) return std::nullopt;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::string ChooseSourceYear(const std::vector<std::string>& years, std::string_view newYear) {
    if (years.back() < newYear) return years.back();
    if (years.front() > newYear) return years.front();
    std::string source = years.front();
    for (const std::string& year : years)
        if (year < newYear) source = year;
    return source;
}

bool CopyYearInfo(CRootApp& app, CDaoDatabase* source, CDaoDatabase* target, int newYear, std::string* reason,
                  bool* targetFailed) {
    try {
        // The environment and the system tables are copied from one state of the source file.
        const OneReadState oneState(*source);
        KW_Dbset set(0, 0, 7, source);
        set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002", "Expr1003",
                             "Expr1004", "Expr1005", "Expr1006"};
        set.Open("SELECT TRIM(NA),TRIM(KJ),TRIM(AN),TRIM(JT),TRIM(T1),TRIM(T13),TRIM(PY) FROM SYSTAB");
        if (set.IsEOF()) {
            if (reason) *reason = "该年度文件无环境信息！";
            return false;
        }
        const std::vector<std::string> info = set.m_strValue;
        set.Close();
        target->execute("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES(" + sqlQuote(info[0]) + "," +
                            sqlQuote(info[1]) + "," + sqlQuote(info[2]) + "," + std::to_string(newYear) +
                            ",0," + sqlQuote(info[3]) + "," + sqlQuote(info[4]) + "," + sqlQuote(info[5]) +
                            ")",
                        platform::dbFailOnError);
        app.CopySystemTables(source, target);
        if (TableExists(target, "SysCsTab")) {
            // The calendar moved and the file's identity made together, or neither.
            platform::Transaction work(*target);
            ShiftCalendar(target, newYear - std::atoi(info[6].c_str()));
            for (int group : kDroppedGroups)
                target->execute("Delete From SYSCSTAB Where CS=" + std::to_string(group),
                                platform::dbFailOnError);
            MadeYearFileIdentity(*target);
            work.commit();
        }
    } catch (const platform::SqlError& error) {
        if (reason) *reason = platform::saveFailureReason(error);
        if (targetFailed) *targetFailed = MadeFileFailed(error);
        return false;
    }
    CKwOpLog(0, 5, "建立年数据文件：" + std::to_string(newYear));
    return true;
}

NewYearFileOutcome BuildYearFile(CRootApp& app, const std::string& folder, const std::string& year,
                                 const std::vector<std::string>& existingYears) {
    const std::string path = YearFilePath(folder, year, app.GetDataExtension());
    platform::RemoveLeftMadeFiles();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return {NewYearFileError::CannotCreate, path, Exists(path)};
    // A rollback journal left under the name (an earlier file of it removed without its journal) would
    // be played into the new file at its first open: the name is not given while it is there.
    const std::string journal = path + "-journal";
    if (fs::exists(fs::symlink_status(journal, ec)))
        return {NewYearFileError::CannotCreate, journal, Exists(journal)};
    // Built whole beside its name and only then given it: a build cut off anywhere leaves no year
    // file that opens half made, and the next build of the year removes what it left.
    FileBeside beside(path);
    if (!beside.made()) return {NewYearFileError::CannotCreate, path, FileFailure(beside.error())};
    const int yearNumber = std::atoi(year.c_str());
    {
        std::unique_ptr<CDaoDatabase> db;
        try {
            db = std::make_unique<CDaoDatabase>(beside.name());
            app.CreateSystemTables(db.get());
            if (existingYears.empty()) {
                app.InsertDefaultRows(db.get(), yearNumber);
                platform::Transaction work(*db);
                MadeYearFileIdentity(*db);
                work.commit();
                // Made entirely by this program: it carries this program's data version.
                StampDataVersion(db.get(), app.GetProductTitle(), app.GetVersionText());
            }
        } catch (const platform::SqlError& error) {
            return {NewYearFileError::CannotCreate, path, platform::saveFailureReason(error)};
        }
        if (!existingYears.empty()) {
            const std::string sourcePath =
                YearFilePath(folder, ChooseSourceYear(existingYears, year), app.GetDataExtension());
            std::unique_ptr<CDaoDatabase> source;
            try {
                source = std::make_unique<CDaoDatabase>(sourcePath);
            } catch (const platform::SqlError& error) {
                return {NewYearFileError::CannotOpenSource, sourcePath, platform::sqlErrorReason(error)};
            }
            // A failure is told naming the file it met: the new one being written, or the old one.
            std::string reason;
            bool madeFailed = false;
            if (!CopyYearInfo(app, source.get(), db.get(), yearNumber, &reason, &madeFailed))
                return madeFailed ? NewYearFileOutcome{NewYearFileError::CannotCreate, path, reason}
                                  : NewYearFileOutcome{NewYearFileError::CannotCopy, sourcePath, reason};
            // The new year places the folder's report files as the year it comes from does.
            try {
                code_refs::CarryIntoNewYear(source.get(), db.get(), fs::path(path).filename().string());
            } catch (const platform::SqlError& error) {
                const std::string why = platform::saveFailureReason(error);
                return MadeFileFailed(error)
                           ? NewYearFileOutcome{NewYearFileError::CannotCreate, path, why}
                           : NewYearFileOutcome{NewYearFileError::CannotCopy, sourcePath, why};
            }
        }
    }
    if (const int error = beside.PutInPlace(); error != 0)
        return {NewYearFileError::CannotCreate, path, error == EEXIST ? Exists(path) : FileFailure(error)};
    return {NewYearFileError::None, path, {}};
}
