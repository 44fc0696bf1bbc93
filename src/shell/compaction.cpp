#include "shell/compaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "platform/sql_error_kind.h"

namespace fs = std::filesystem;

namespace {

std::uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

CompactionResult Fail(CompactionResult result, std::string message) {
    result.ok = false;
    result.message = std::move(message);
    return result;
}

// After a refusal for another connection: whether one holds the write lock (a change in progress or a
// file held for itself), asked without waiting. When none does, the others only read.
bool AnotherConnectionWrites(platform::Database& db) {
    int wait = 0;
    {
        platform::Statement current(db, "PRAGMA busy_timeout");
        if (current.step()) wait = static_cast<int>(current.int64(0));
    }
    db.setBusyTimeout(0);
    const int rc = sqlite3_exec(db.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    db.setBusyTimeout(wait);
    return rc != SQLITE_OK;
}

std::string Refusal(platform::Database& db, const std::string& file, const platform::SqlError& error) {
    if (!platform::heldByAnotherConnection(error))
        return "整理数据库文件“" + file + "”失败，文件未作任何改动：" + platform::sqlErrorReason(error);
    const char* doing = AnotherConnectionWrites(db) ? "修改" : "读取";
    return "其他操作员或程序正在" + std::string(doing) + "数据库文件“" + file +
           "”，现在不能整理，文件未作任何改动！";
}

}  // namespace

CompactionResult CompactDatabase(platform::Database& db) {
    const std::string& file = db.name();
    CompactionResult result;
    std::error_code ec;
    if (!fs::exists(file, ec)) return Fail(result, "数据库文件“" + file + "” 不存在！");
    result.sizeBefore = FileSize(file);
    try {
        // The engine waits its busy time for another connection's change to end, then refuses.
        db.execute("VACUUM", platform::dbFailOnError);
    } catch (const platform::SqlError& error) {
        return Fail(result, Refusal(db, file, error));
    }
    result.sizeAfter = std::min(FileSize(file), result.sizeBefore);
    return result;
}

std::string CompactionReport(std::string_view heading, const std::string& file,
                             const CompactionResult& result) {
    const auto saved = result.sizeBefore - result.sizeAfter;
    return std::string(heading) + file + "”\n\t整理前：" + std::to_string(result.sizeBefore) +
           "个字节\n\t整理后：" + std::to_string(result.sizeAfter) + "个字节\n\t压缩了：" +
           std::to_string(saved) + "个字节";
}
