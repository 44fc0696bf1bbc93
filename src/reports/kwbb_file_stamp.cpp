/*
 * Takes a stamp of bytes in memory or of a file on disk; Compare makes a fresh one and tests it
 * field by field against its own.
 */
#include "reports/kwbb_file_stamp.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "reports/sha256.h"

CBbFileStamp CBbFileStamp::Of(std::string_view bytes) {
    CBbFileStamp stamp;
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.digest = report_files::Sha256Hex(bytes);
    return stamp;
}

CBbFileStamp CBbFileStamp::Now(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // This goes before the error test because a missing file can set the error code too; a status
    // that stays unknown counts as unreadable, not absent.
    if (std::filesystem::status_known(status) && !std::filesystem::exists(status)) return Absent();
    CBbFileStamp unreadable;
    unreadable.exists = true;
    if (error || !std::filesystem::is_regular_file(status)) return unreadable;
    std::ifstream file(path, std::ios::binary);
    if (!file) return unreadable;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return unreadable;
    return Of(bytes);
}

CBbFileStamp::Since CBbFileStamp::Compare(const std::string& path) const {
    const CBbFileStamp now = Now(path);
    if (now == *this) return Since::Same;
    // Absent against a still missing file was Same above.
    return exists && !now.exists ? Since::Gone : Since::Changed;
}
