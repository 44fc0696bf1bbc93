#include "shell/compaction.h"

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

std::string Refusal(const std::string& file, const platform::SqlError& error) {
    if (platform::heldByAnotherConnection(error))
        return "其他操作员或程序正在修改数据库文件“" + file + "”，现在不能整理，文件未作任何改动！";
    return "整理数据库文件“" + file + "”失败，文件未作任何改动：" + platform::sqlErrorReason(error);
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
        return Fail(result, Refusal(file, error));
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
