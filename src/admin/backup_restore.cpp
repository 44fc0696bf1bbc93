#include "admin/backup_restore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "core/code_places.h"
#include "core/kw_mdb_bak.h"
#include "core/op_log.h"
#include "core/planner_statistics.h"
#include "core/root_app.h"
#include "platform/held_messages.h"
#include "platform/made_files.h"
#include "platform/prompt.h"
#include "platform/sql_file_error.h"
#include "platform/sql_read_error.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOpRestore = 23;
// The safety copy is named "<year file>.restore." and six random letters or digits: neither the dump
// ("….bak", which the search looks for) nor a name a user gave.
constexpr std::string_view kSafetyCopyMark = ".restore.";

std::string Lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Runs one whole online backup from `from` into `to`.
bool RunBackup(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    return step == SQLITE_DONE && finish == SQLITE_OK;
}

// Writes all of `data` to the descriptor.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The operation log is another file: another program holding it costs the entry, not the restore.
void LogRestore(std::string_view note) {
    try {
        CKwOpLog(kOpRestore, note);
    } catch (const platform::SqlError&) {
    }
}

bool IsDiskFull(int systemError) {
    return systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT;
}

// Why a file could not be made in the year file's folder, in the user's words.
std::string CreateFailure(int systemError) {
    if (IsDiskFull(systemError)) return "磁盘已满！";
    if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
        return "没有在此文件夹中建立文件的权限！";
    return std::strerror(systemError);
}

// The year file's pages, read through the connection's own file handle, into the new, empty file
// `fd`, synced to disk. The caller holds a transaction, so no other connection writes the file meanwhile.
// No second descriptor is opened on the year file: closing one would drop the connection's locks.
// A write that failed for want of room sets `diskFull`.
bool CopyPagesOf(CDaoDatabase& db, int fd, bool& diskFull) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    platform::Statement pages(db, "PRAGMA page_count");
    platform::Statement pageSize(db, "PRAGMA page_size");
    if (!pages.step() || !pageSize.step()) return false;
    const std::int64_t size = pages.int64(0) * pageSize.int64(0);
    constexpr std::int64_t kBlock = std::int64_t{1} << 20;
    std::vector<char> block(static_cast<std::size_t>(kBlock));
    bool ok = true;
    for (std::int64_t offset = 0; ok && offset < size; offset += kBlock) {
        const int n = static_cast<int>(std::min(kBlock, size - offset));
        ok = file->pMethods->xRead(file, block.data(), n, offset) == SQLITE_OK &&
             WriteAll(fd, block.data(), static_cast<std::size_t>(n));
        diskFull = !ok && IsDiskFull(errno);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        diskFull = IsDiskFull(errno);
    }
    return ok;
}

// The safety copy a restore keeps: the year file's bytes as they stand, taken inside a transaction
// that changes nothing. That copies at the speed of the disk, where the engine's page copy goes page
// by page through a second page cache. A file kept with a write-ahead log, whose newest pages lie in
// the log beside it, gets the engine's copy. Answers what went wrong, "" when the copy is whole.
std::string KeepSafetyCopy(CDaoDatabase& db, const platform::MadeFile& copy) {
    const std::string& path = copy.name();
    const std::string failed =
        "复制当前数据文件：\n" + db.name() + "\n\t成\n" + path + "\n时出错，请退出查看该文件！";
    std::string mode;
    try {
        platform::Statement journal(db, "PRAGMA journal_mode");
        if (journal.step()) mode = Lower(journal.text(0));
    } catch (const platform::SqlError& error) {
        return platform::namingTheFile(platform::sqlFailureText(error), error);
    }
    if (db.transactionDepth() != 0 || mode.empty() || mode == "wal")
        return CopyDatabaseTo(db, path) ? std::string() : failed;
    std::string failure;
    try {
        // Taking the write lock first: another program's lock refuses here, before anything is copied.
        platform::Transaction reading(db);
        bool diskFull = false;
        if (!CopyPagesOf(db, copy.fd(), diskFull)) failure = diskFull ? DiskFullText(path) : failed;
    } catch (const platform::SqlError& error) {
        failure = platform::namingTheFile(platform::sqlFailureText(error), error);
    }
    return failure;
}

}  // namespace

std::string DefaultBackupName(std::string_view unit, int calendarYear, int month, int day, int fileYear,
                              std::string_view extension) {
    // 10000 + month and day, less its leading "1", gives the month and day as four digits.
    const std::string monthDay = std::to_string(10000 + 100 * month + day).substr(1);
    return std::string(unit) + std::to_string(calendarYear) + monthDay + "_" + std::to_string(fileYear) +
           "_" + std::string(extension) + ".bak";
}

std::string DumpPathOf(std::string_view yearFile) {
    return std::string(yearFile) + ".bak";
}

std::string ShownBackupTime(std::string_view stored) {
    std::string shown;
    for (const char c : stored)
        if (c != '\t' && c != ' ') shown += c;
    return shown;
}

std::vector<std::string> FindBackupCandidates(const std::string& folder, std::string_view extension) {
    std::vector<std::string> found;
    const std::string ext = Lower(extension);
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const fs::path& path = it->path();
        if (Lower(path.extension().string()) != ".bak") continue;
        if (!EndsWith(Lower(path.stem().string()), ext)) continue;
        found.push_back(path.string());
    }
    return found;
}

std::vector<std::string> UsableBackups(const std::vector<std::string>& candidates) {
    std::vector<std::string> usable;
    CDaoDatabase* db = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
    for (const std::string& path : candidates)
        if (CKwMDBBak().ReadFile(path, CKwMDBBak::kProbe) && CKwMDBBak(db).ReadFile(path, CKwMDBBak::kHeader))
            usable.push_back(path);
    return usable;
}

bool CopyDatabaseTo(CDaoDatabase& db, const std::string& path) {
    try {
        CDaoDatabase target(path, CDaoDatabase::OpenMode::ExistingOrCreate);
        return RunBackup(db.handle(), target.handle());
    } catch (const platform::SqlError&) {
        return false;
    }
}

bool CopyFileIntoDatabase(const std::string& path, CDaoDatabase& db) {
    try {
        CDaoDatabase source(path, CDaoDatabase::OpenMode::Existing);
        return RunBackup(source.handle(), db.handle());
    } catch (const platform::SqlError&) {
        return false;
    }
}

bool RestoreYearFile(CRootApp& app, const std::string& backup) {
    CDaoDatabase* db = app.GetYearDatabase();
    if (!db) return false;
    CKwDataFile& file = app.GetDataFile();
    const std::string current = db->name();
    // What an earlier restore or build cut off left goes first; the copy gets a name of its own, so a
    // user's file beside the year file is never taken for it.
    platform::RemoveLeftMadeFiles();
    platform::MadeFile safety(current, kSafetyCopyMark);
    if (!safety.made()) {
        platform::prompt().message("未能在数据文件所在的文件夹中建立恢复前数据的副本：\n" + current + "\n" +
                                       CreateFailure(safety.error()),
                                   platform::Icon::Stop);
        return false;
    }
    const std::string& copy = safety.name();
    // No memory map: the copy and the dropping of the old tables read every page once, and a mapped
    // year file would stay resident whole (gigabytes for a large ledger) for a system call per page.
    if (const std::string failure = KeepSafetyCopy(*db, safety); !failure.empty()) {
        platform::prompt().message(failure, platform::Icon::Stop);
        return false;
    }
    // Its questions, on the backup's tables and on a backup of another file, are asked before the unit of
    // work holds the file: the user may think them over while other programs work on.
    CKwMDBBak confirmed(db);
    if (!confirmed.ReadFile(backup, CKwMDBBak::kConfirmTables)) {
        LogRestore("数据恢复失败。");
        platform::prompt().message("数据恢复失败！\n  系统将试图复原原数据！", platform::Icon::Stop);
        return false;
    }
    const std::string oldCode = file.GetIdentityCode();
    if (const std::string& newCode = confirmed.GetIdentityCode();
        newCode != oldCode &&
        !platform::prompt().ask("当前数据文件的标识码为：“" + oldCode + "”，\n备份件的标识码为：“" + newCode +
                                    "”，\n两者不一致！\n用备份件替换当前数据文件吗？",
                                {}, platform::Icon::Question, 1))
        return false;
    std::string filesNote;
    CKwMDBBak restore(db);
    const auto failed = [] {
        LogRestore("数据恢复失败。");
        platform::prompt().message("数据恢复失败！\n  系统将试图复原原数据！", platform::Icon::Stop);
    };
    const auto rebuild = [&] {
        try {
            // The rebuild is one unit of work: the old data come back unless it is kept whole, also when
            // the program ends on the way. What it tells is told once the unit has ended.
            platform::HeldMessages held;
            platform::Transaction work(*db);
            // Report files are not in the backup: the restored record of their code changes is settled
            // against the one it replaces, so that the files follow the restored codes.
            const std::any pendingFiles = code_refs::PendingOutsideChanges(db);
            if (!restore.ReadFile(backup, CKwMDBBak::kRestoreConfirmed)) {
                if (restore.RefusedStatement().empty()) failed();
                return false;
            }
            file.GetIdentityCode(true);  // the restored file's details are read again
            filesNote = code_refs::SettleRestoredChanges(db, pendingFiles);
            work.commit();
            return true;
        } catch (const platform::SqlError& error) {
            // Another program reading the file keeps the commit from writing, a full disk the rebuild: it
            // is undone whole.
            platform::prompt().message(platform::namingTheFile(platform::sqlErrorText(error), error),
                                       platform::Icon::Stop);
            return false;
        }
    };
    bool keep = rebuild();
    // A row the rebuilt file refused stopped the rebuild, rolled back: it is asked about with the file
    // free, and a rebuild the user lets go on skips the refused rows.
    if (!keep && !restore.RefusedStatement().empty()) {
        if (restore.AskToSkipRefused())
            keep = rebuild();
        else
            failed();
    }
    if (!keep) {
        // The rolled-back unit of work has put the old data back; the copy is there for the case it has not.
        const bool intact = db->transactionDepth() == 0 && file.GetIdentityCode(true) == oldCode;
        if (!intact && !CopyFileIntoDatabase(copy, *db)) {
            // The copy is then the only place the old data are left: it stays, and the user learns where.
            platform::prompt().message(
                "复原原数据失败！\n  当前数据文件被破坏，您只有新建一套账，\n然后从其它备件中恢复数据！\n"
                "恢复前的数据保存在文件：\n" +
                    copy,
                platform::Icon::Stop);
            safety.Keep();
            file.GetIdentityCode(true);
            return false;
        }
        file.GetIdentityCode(true);
        return false;
    }
    // The restore was accepted: the copy of the replaced data, as large as the year file, serves nobody;
    // it goes as the restore ends.
    // Every row is new: the planner's picture of the file is made again.
    RefreshPlannerStatistics(*db);
    if (!filesNote.empty()) platform::prompt().message(filesNote, platform::Icon::Information);
    code_refs::CompleteRestoredChanges(db);
    platform::prompt().message("数据恢复成功！\n  请退出重新注册。", platform::Icon::Information);
    LogRestore("成功地进行了数据恢复");
    return true;
}
