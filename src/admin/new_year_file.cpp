#include "admin/new_year_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/month_calendar.h"
#include "core/op_log.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "core/year_file_identity.h"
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

bool CopyYearInfo(CRootApp& app, CDaoDatabase* source, CDaoDatabase* target, int newYear,
                  std::string* reason) {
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
        return false;
    }
    CKwOpLog(0, 5, "建立年数据文件：" + std::to_string(newYear));
    return true;
}

NewYearFileOutcome BuildYearFile(CRootApp& app, const std::string& folder, const std::string& year,
                                 const std::vector<std::string>& existingYears) {
    const std::string path = YearFilePath(folder, year, app.GetDataExtension());
    std::unique_ptr<CDaoDatabase> db;
    // A file that did not get all of its rows could never be opened and would block the year: it goes.
    const auto fail = [&](NewYearFileError error, std::string file, std::string reason) {
        if (db) {
            db.reset();
            std::error_code ec;
            fs::remove(path + "-journal", ec);
            fs::remove(path, ec);
        }
        return NewYearFileOutcome{error, std::move(file), std::move(reason)};
    };
    const int yearNumber = std::atoi(year.c_str());
    try {
        db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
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
        return fail(NewYearFileError::CannotCreate, path, platform::saveFailureReason(error));
    }
    if (existingYears.empty()) return {NewYearFileError::None, path, {}};

    const std::string sourcePath =
        YearFilePath(folder, ChooseSourceYear(existingYears, year), app.GetDataExtension());
    std::unique_ptr<CDaoDatabase> source;
    try {
        source = std::make_unique<CDaoDatabase>(sourcePath);
    } catch (const platform::SqlError& error) {
        return fail(NewYearFileError::CannotOpenSource, sourcePath, platform::sqlErrorReason(error));
    }
    std::string reason;
    if (!CopyYearInfo(app, source.get(), db.get(), yearNumber, &reason))
        return fail(NewYearFileError::CannotCopy, sourcePath, reason);
    return {NewYearFileError::None, path, {}};
}
