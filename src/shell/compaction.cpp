#include "shell/compaction.h"

#include <exception>
#include <filesystem>

#include "platform/database.h"
#include "platform/sql_quote.h"

namespace fs = std::filesystem;

namespace {

std::uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void VacuumInto(const std::string& file, const std::string& copy) {
    platform::Database db(file);
    db.execute("VACUUM INTO " + platform::sqlQuote(copy), platform::dbFailOnError);
}

// rename() replaces the target in one step: at every moment the file name holds either the old
// file or the complete copy.
bool RenameOver(const std::string& copy, const std::string& file) {
    std::error_code ec;
    fs::rename(copy, file, ec);
    return !ec;
}

CompactionResult Fail(CompactionResult result, std::string message) {
    result.ok = false;
    result.message = std::move(message);
    return result;
}

CompactionResult Compact(const std::string& file, const std::string& copy, const CompactionSteps& steps) {
    CompactionResult result;
    result.sizeBefore = FileSize(file);
    if (!Exists(file)) return Fail(result, "数据库文件“" + file + "” 不存在！");
    // A leftover of an interrupted run is not trusted; it is removed below for the next attempt.
    if (Exists(copy)) return Fail(result, "“" + copy + "” 已存在！");
    try {
        steps.writeCopy(file, copy);
    } catch (const std::exception&) {
        return Fail(result, "创建 “" + copy + "” 失败！");
    }
    result.sizeAfter = FileSize(copy);
    if (result.sizeBefore > result.sizeAfter) {
        if (!steps.replace(copy, file)) return Fail(result, "更新数据库文件“" + file + "” 失败！");
    } else {
        result.sizeAfter = result.sizeBefore;  // nothing gained: the file is kept as it is
    }
    return result;
}

}  // namespace

CompactionSteps DefaultCompactionSteps() {
    return {VacuumInto, RenameOver};
}

std::string CompactionCopyName(const std::string& file) {
    return file + "_kwCopy";
}

CompactionResult CompactDatabaseFile(const std::string& file, const CompactionSteps& steps) {
    const std::string copy = CompactionCopyName(file);
    CompactionResult result = Compact(file, copy, steps);
    std::error_code ec;
    fs::remove(copy, ec);
    return result;
}

std::string CompactionReport(std::string_view heading, const std::string& file,
                             const CompactionResult& result) {
    const auto saved = result.sizeBefore - result.sizeAfter;
    return std::string(heading) + file + "”\n\t整理前：" + std::to_string(result.sizeBefore) +
           "个字节\n\t整理后：" + std::to_string(result.sizeAfter) + "个字节\n\t压缩了：" +
           std::to_string(saved) + "个字节";
}
