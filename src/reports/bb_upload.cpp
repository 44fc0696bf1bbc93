#include "reports/bb_upload.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/kw_mdb_bak.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"
#include "core/typed_value.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "reports/kwbb_data.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUnitGroup = 9010;
constexpr int kUnitItem = 2;
constexpr int kCatalogNameBytes = 60;  // bbInfo7.sNa
constexpr int kUnitNameBytes = 200;    // SysCsTab.CSVAL, where the file keeps the unit's name
constexpr const char* kUnitRowName = "上报表单位名称";
constexpr const char* kTempPrefix = "BbDataMDB_";
constexpr const char* kTempSuffix = ".bbdata";

void Stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

std::string KeyText(int number, const std::string& subNo) {
    return subNo.empty() ? std::to_string(number) : std::to_string(number) + "\\" + subNo;
}

bool IsLevels(const std::string& text) {
    return !text.empty() && IsValidClassCode(text, -1, '\\');
}

bool InCatalog(const std::vector<CBbCatalogItem>& items, int number, const std::string& subNo) {
    return std::ranges::any_of(
        items, [&](const CBbCatalogItem& item) { return item.nNo == number && item.sSubNo == subNo; });
}

// The process that made a temporary database, by its name "BbDataMDB_<pid>_XXXXXX.bbdata" (or the
// journal beside it); 0 when the name is not one of them.
pid_t TempOwner(std::string_view name) {
    if (!name.starts_with(kTempPrefix)) return 0;
    name.remove_prefix(std::string_view(kTempPrefix).size());
    const std::size_t suffix = name.rfind(kTempSuffix);
    if (suffix == std::string_view::npos) return 0;
    const std::string_view rest = name.substr(suffix + std::string_view(kTempSuffix).size());
    if (!rest.empty() && rest != "-journal") return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    return error == std::errc() && pid > 0 && end < name.data() + name.size() && *end == '_' ? pid : 0;
}

// The system's temporary folder as the environment names it, also when it is missing or no folder:
// the user then learns which name to mend.
fs::path TempFolder() {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (!ec) return folder;
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "/tmp";
}

bool DiskFull(int systemError) {
    return systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT;
}

// Why the temporary folder took no database, in the user's words, naming the folder.
std::string TempFolderCause(const fs::path& folder, int systemError) {
    const std::string named = "临时文件夹“" + folder.string() + "”";
    if (DiskFull(systemError)) return named + "已满（或已达到容许的大小）";
    if (systemError == EIO) return "读写" + named + "时发生输入输出错误";
    return named + "不能写入（不存在、只读或没有写入的权限）";
}

// The same for an engine failure on the temporary database: the system's error behind it where the
// engine keeps one.
std::string TempFolderCause(const fs::path& folder, CDaoDatabase* db, const platform::SqlError& error) {
    switch (error.code() & 0xFF) {
        case SQLITE_FULL:
            return TempFolderCause(folder, ENOSPC);
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN: {
            const int systemError = db ? sqlite3_system_errno(db->handle()) : 0;
            if (systemError != 0) return TempFolderCause(folder, systemError);
            return TempFolderCause(folder, (error.code() & 0xFF) == SQLITE_IOERR ? EIO : EACCES);
        }
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return TempFolderCause(folder, EROFS);
        default:
            return "临时数据库出错：" + platform::sqlErrorReason(error);
    }
}

bool ProcessEnded(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool HasReport(int number, CDaoDatabase* db) {
    platform::Statement row(*db, "Select Count(*) From bbInfo Where nNo=?");
    row.bind(1, std::int64_t{number});
    return row.step() && row.int64(0) > 0;
}

enum class Loaded { Yes, Skipped, Damaged };

// One pair into the year file: skipped when the table is missing on either side or refused, damaged
// (the user was told) when its size or cells do not fit a sheet.
Loaded LoadPair(const BbLoadPair& pair, CDaoDatabase* year, CDaoDatabase* temp) {
    CKwbbData sheet;
    if (pair.target.sSubNo.empty()) {
        if (!HasReport(pair.source.nNo, temp)) return Loaded::Skipped;
        if (!sheet.LoadFromDb(pair.source.nNo, {}, false, temp)) return Loaded::Damaged;
        sheet.sNa = pair.target.sNa;
        sheet.srptNo.clear();
        return sheet.SaveAllToDb(pair.target.nNo, {}, false, year) ? Loaded::Yes : Loaded::Skipped;
    }
    if (!HasReport(pair.target.nNo, year)) return Loaded::Skipped;
    if (!sheet.ReadInfo(pair.target.nNo, year)) return Loaded::Damaged;
    CKwbbData texts;
    texts.nRowNum = sheet.nRowNum;
    texts.nColNum = sheet.nColNum;
    if (!pair.source.sSubNo.empty() && !texts.ReadSubTexts(pair.source.nNo, pair.source.sSubNo, true, temp)) {
        platform::prompt().message("子表" + std::to_string(pair.source.nNo) + "\\" + pair.source.sSubNo +
                                       "有行、栏范围以外的单元格，打开文档失败。",
                                   platform::Icon::Exclamation);
        return Loaded::Damaged;
    }
    sheet.aCells = texts.aCells;
    sheet.aCells.resize(static_cast<std::size_t>(sheet.nRowNum) * static_cast<std::size_t>(sheet.nColNum));
    sheet.sName = pair.target.sNa;
    sheet.srptNo.clear();
    sheet.WriteSubTexts(pair.target.nNo, pair.target.sSubNo, true, year);
    return Loaded::Yes;
}

}  // namespace

// ---- The temporary database.

CBbExchangeDb::~CBbExchangeDb() {
    if (m_pDb || !m_strPath.empty()) {
        m_pDb.reset();
        std::error_code ec;
        fs::remove(m_strPath, ec);
    }
}

bool CBbExchangeDb::Create() {
    if (!Delete()) return false;
    std::error_code ec;
    const fs::path folder = TempFolder();
    const std::string name = std::string(kTempPrefix) + std::to_string(::getpid()) + "_XXXXXX" + kTempSuffix;
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::string_view(kTempSuffix).size()));
    if (fd < 0) {
        Stop(TempFolderCause(folder, errno) + "，不能建立临时数据库！");
        return false;
    }
    ::close(fd);
    m_strPath = pattern;
    try {
        m_pDb = std::make_unique<CDaoDatabase>(m_strPath, CDaoDatabase::OpenMode::ExistingOrCreate);
        if (CRootApp* app = CRootApp::Instance()) app->CreateSystemTables(m_pDb.get());
    } catch (const platform::SqlError& error) {
        const std::string cause = TempFolderCause(folder, m_pDb.get(), error);
        m_pDb.reset();
        Stop(cause + "，不能建立临时数据库！");
        fs::remove(m_strPath, ec);
        m_strPath.clear();
        return false;
    }
    return true;
}

std::string CBbExchangeDb::FailureCause(const platform::SqlError& error) const {
    return TempFolderCause(fs::path(m_strPath).parent_path(), m_pDb.get(), error);
}

int RemoveStaleExchangeDbs(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = TempOwner(it->path().filename().string());
        struct stat info {};
        if (owner == 0 || ::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::getuid() || !ProcessEnded(owner))
            continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

bool CBbExchangeDb::Delete() {
    m_pDb.reset();
    if (m_strPath.empty()) return true;
    std::error_code ec;
    if (fs::exists(m_strPath, ec) && !fs::remove(m_strPath, ec)) {
        Stop("删除临时数据库“" + m_strPath + "”失败！");
        return false;
    }
    m_strPath.clear();
    return true;
}

// ---- Export.

bool MakeExportRow(int number, const std::string& subNo, CDaoDatabase* year, BbUploadRow& row) {
    CBbCatalogItem mother;
    if (!mother.LoadNames(number, {}, year)) return false;
    CBbCatalogItem own = mother;
    if (!subNo.empty() && !own.LoadNames(number, subNo, year)) return false;
    row = {own.srptNo, KeyText(number, subNo), mother.sNa};
    return true;
}

bool ExportReports(const std::vector<BbUploadRow>& rows, const std::string& unit, CDaoDatabase* year,
                   const std::string& file) {
    if (rows.empty()) {
        Stop("未选择源报表！");
        return false;
    }
    // Refused before anything is written, the year file's catalogue included.
    if (platform::gbkLength(unit) > kUnitNameBytes) {
        Stop(TooLongText("上报单位", kUnitNameBytes));
        return false;
    }
    CBbExchangeDb temp;
    if (!temp.Create()) return false;
    CDaoDatabase* target = temp.Database();
    for (const BbUploadRow& row : rows) {
        int number = -1;
        std::string subNo;
        ParseReportKey(row.key, number, subNo);
        if (number < 0) continue;
        CBbCatalogItem old;
        if (old.LoadNames(number, subNo, year) && old.srptNo != row.reportingNo) {
            CBbCatalogItem renamed = old;
            renamed.srptNo = row.reportingNo;
            if (!renamed.Rename(old, year)) return false;
        }
        CKwbbData sheet;
        if (subNo.empty()) {
            // A damaged table (the user was told) is not sent; a catalogue row alone goes empty.
            if (!sheet.LoadFromDb(number, {}, false, year) && HasReport(number, year)) return false;
            sheet.srptNo = row.reportingNo;
            if (!sheet.SaveAllToDb(number, {}, false, target)) return false;
        } else {
            // A sub-table goes without its mother's layout, under its mother's name.
            sheet.ReadInfo(number, year);
            sheet.ReadSubTexts(number, subNo, true, year);
            sheet.sName = sheet.sNa;
            sheet.srptNo = row.reportingNo;
            platform::Transaction work(*target);
            sheet.WriteSubTexts(number, subNo, true, target);
            work.commit();
        }
    }
    CSysCsRow unitRow;
    unitRow.Set(kUnitGroup, kUnitItem, kUnitRowName, unit);
    CSysCsRow(target).Replace(unitRow, target);
    if (!CKwMDBBak(target).WriteFile(file)) return false;
    platform::prompt().message("已成功地将报表卸出到文件：\n\t" + file + "！", platform::Icon::Information);
    return true;
}

// ---- Load.

bool OpenDataFile(const std::string& file, CBbExchangeDb& temp, std::vector<BbUploadRow>& rows,
                  std::string& unit) {
    if (!temp.Create()) return false;
    bool read = false;
    try {
        read = CKwMDBBak(temp.Database()).ReadFile(file, CKwMDBBak::kImport);
    } catch (const platform::SqlError& error) {
        // Only the temporary database is written while the file is read: nothing of the user's changed.
        Stop(temp.FailureCause(error) + "，报表数据文件“" + file + "”未能打开！");
    }
    if (!read) {
        // No load may start from a database the file went only part of the way into.
        temp.Delete();
        return false;
    }
    rows.clear();
    std::vector<CBbCatalogItem> items;
    QueryCatalog("Order by nNo,sSubNo", items, temp.Database());
    for (const CBbCatalogItem& item : items)
        rows.push_back({item.srptNo, KeyText(item.nNo, item.sSubNo), item.sNa});
    CSysCsRow row;
    if (CSysCsRow(temp.Database()).Read(kUnitGroup, kUnitItem, row) > 0) unit = row.CsVal;
    platform::prompt().message("已成功打开报表数据文件：\n\t" + file + "，\n请选择要载入的报表！",
                               platform::Icon::Information);
    return true;
}

bool CheckUploadRow(const std::string& sourceKey, const std::string& targetKey, CDaoDatabase* year) {
    if (targetKey.empty()) return false;
    int source = -1;
    int target = -1;
    std::string sourceSub;
    std::string targetSub;
    ParseReportKey(sourceKey, source, sourceSub);
    ParseReportKey(targetKey, target, targetSub);
    if (sourceSub.empty() != targetSub.empty()) return false;
    if (targetSub.empty()) return true;
    CBbCatalogItem mother;
    return mother.LoadNames(target, {}, year);
}

std::vector<BbLoadPair> PairForLoading(const std::vector<BbUploadRow>& rows, const std::string& unit,
                                       CDaoDatabase* year, std::vector<CBbCatalogItem>& treeList) {
    std::vector<CBbCatalogItem> catalog;
    QueryCatalog("Order by nNo", catalog, year);
    std::vector<BbLoadPair> pairs;
    for (const BbUploadRow& row : rows) {
        if (!IsLevels(row.reportingNo)) continue;
        BbLoadPair pair;
        ParseReportKey(row.key, pair.source.nNo, pair.source.sSubNo);
        ParseReportKey(row.reportingNo, pair.target.nNo, pair.target.sSubNo);
        if (pair.source.nNo < 0 || pair.target.nNo < 0) continue;
        if (pair.source.sSubNo.empty() != pair.target.sSubNo.empty()) continue;
        CBbCatalogItem existing;
        const int found = existing.FindCatalogItem(pair.target.nNo, pair.target.sSubNo, catalog);
        pair.target.sNa = pair.target.sSubNo.empty() ? row.name : found >= 0 ? existing.sNa : unit;
        pairs.push_back(std::move(pair));
    }
    // A target sub-table needs its report in the year file, or loaded now: the reports go first, so a
    // report new to the year file brings its sub-tables on the first load.
    std::set<int> reports;
    for (const BbLoadPair& pair : pairs)
        if (pair.target.sSubNo.empty()) reports.insert(pair.target.nNo);
    std::erase_if(pairs, [&](const BbLoadPair& pair) {
        return !pair.target.sSubNo.empty() && !InCatalog(catalog, pair.target.nNo, {}) &&
               !reports.contains(pair.target.nNo);
    });
    std::stable_partition(pairs.begin(), pairs.end(),
                          [](const BbLoadPair& pair) { return pair.target.sSubNo.empty(); });
    // Each level above a target sub-table: made as "?" when neither side has it, taken from the year
    // file when both have it.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].target.sSubNo.empty()) continue;
        const int number = pairs[i].target.nNo;
        std::string level = pairs[i].target.sSubNo;
        for (;;) {
            const std::size_t cut = level.rfind('\\');
            level = cut == std::string::npos ? std::string() : level.substr(0, cut);
            CBbCatalogItem existing;
            const bool inYear = existing.FindCatalogItem(number, level, catalog) >= 0;
            const auto target = std::ranges::find_if(pairs, [&](const BbLoadPair& pair) {
                return pair.target.nNo == number && pair.target.sSubNo == level;
            });
            const bool inTargets = target != pairs.end();
            if (!inYear && !inTargets) {
                pairs.push_back({CBbCatalogItem(0, {}), CBbCatalogItem(number, level, "?")});
            } else if (inYear && inTargets) {
                target->target = existing;
            }
            if (level.empty()) break;
        }
    }
    treeList.clear();
    for (const CBbCatalogItem& item : catalog) {
        const bool isTarget = std::ranges::any_of(pairs, [&](const BbLoadPair& pair) {
            return pair.target.nNo == item.nNo && pair.target.sSubNo == item.sSubNo;
        });
        const bool above = std::ranges::any_of(pairs, [&](const BbLoadPair& pair) {
            return pair.target.nNo == item.nNo &&
                   (item.sSubNo.empty() || pair.target.sSubNo.starts_with(item.sSubNo + "\\"));
        });
        if (above && !isTarget) treeList.push_back(item);
    }
    for (const BbLoadPair& pair : pairs)
        treeList.push_back(pair.target);
    return pairs;
}

int LoadReports(const std::vector<BbLoadPair>& pairs, CDaoDatabase* year, CDaoDatabase* temp) {
    if (pairs.empty()) {
        Stop("没有可载入的报表！");
        return 0;
    }
    // Names wider than the catalogue's column are refused in words before anything is written; a
    // sub-table new to the year file is named after the sending unit.
    for (const BbLoadPair& pair : pairs)
        RefuseTooLong(pair.target.sSubNo.empty() ? "报表名称" : "上报单位", pair.target.sNa,
                      kCatalogNameBytes);
    int loaded = 0;
    // A damaged table is told once the unit has ended, with the year file free.
    platform::HeldMessages held;
    try {
        // One unit of work for every chosen table: a failure anywhere leaves the year file as it was,
        // never a table with part of its values.
        // A damaged table refuses the load as a whole.
        platform::Transaction work(*year);
        for (const BbLoadPair& pair : pairs) {
            const Loaded result = LoadPair(pair, year, temp);
            if (result == Loaded::Damaged) return 0;
            if (result == Loaded::Yes) ++loaded;
        }
        work.commit();
    } catch (const platform::SqlError& error) {
        Stop(platform::sqlErrorText(error));
        return 0;
    }
    platform::prompt().message("数据载入完毕！", platform::Icon::Information);
    return loaded;
}
