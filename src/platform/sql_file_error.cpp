/*
 * Turns engine errors into the texts a user reads after a failed read or save. The kind of failure
 * decides the wording, and the file is named only when the error carries one and the fault lies
 * with the file.
 */
#include "platform/sql_file_error.h"

#include <algorithm>
#include <string_view>

#include "platform/sql_error_kind.h"
#include "platform/sql_read_error.h"

namespace platform {

std::string sqlErrorFile(const SqlError& error) {
    const auto* onFile = dynamic_cast<const SqlFileError*>(&error);
    return onFile ? onFile->file() : std::string();
}

std::string namingTheFile(std::string text, const SqlError& error) {
    const std::string file = sqlErrorFile(error);
    if (!file.empty() && failedOnTheFile(error)) text.append("\n文件：").append(file);
    return text;
}

std::string readFailureText(const SqlError& error) {
    // Asked before the general file test, so that a read stopped by a lock gets its own sentence.
    if (readBlockedByLock(error)) return namingTheFile(kDataFileUnreadable, error);
    return failedOnTheFile(error) ? namingTheFile(sqlErrorReason(error), error) : std::string(error.what());
}

std::string saveFailureReason(const SqlError& error) {
    if (failedOnTheFile(error)) return sqlErrorReason(error);
    const std::string_view words = error.what();
    // Any byte outside ASCII counts as Chinese; the cast matters where char is signed, as such
    // bytes would be negative.
    const bool chinese =
        std::ranges::any_of(words, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (!refusedByConstraint(error)) return chinese ? std::string(words) : "数据文件未能执行这次写入！";
    return chinese ? "数据文件的规则拒绝了这次写入：" + std::string(words) : "数据文件的规则拒绝了这次写入！";
}

}  // namespace platform
