#include "shell/interchange_export.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/whole_file.h"

namespace fs = std::filesystem;

CExportStaging::CExportStaging(const std::string& folder) : folder_(folder) {
    std::string pattern = (folder_ / "_kwExport.XXXXXX").string();
    errno = 0;
    if (::mkdtemp(pattern.data()))
        staging_ = pattern;
    else
        diskFull_ = errno == ENOSPC || errno == EDQUOT;
}

CExportStaging::~CExportStaging() {
    std::error_code ec;
    if (!staging_.empty()) fs::remove_all(staging_, ec);
}

std::vector<std::string> CExportStaging::DataFiles(const std::string& description) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(staging_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(kind) && name != description) names.push_back(name);
    }
    std::ranges::sort(names);
    return names;
}

bool CExportStaging::Commit(const std::string& description) const {
    std::vector<std::string> names = DataFiles(description);
    names.push_back(description);
    for (const std::string& name : names) {
        std::error_code ec;
        const fs::file_status there = fs::symlink_status(folder_ / name, ec);
        if (fs::is_directory(there)) return false;
    }
    for (const std::string& name : names) {
        std::error_code ec;
        fs::rename(staging_ / name, folder_ / name, ec);
        if (ec)
            throw platform::FileWriteError(name, ec.value() == ENOSPC || ec.value() == EDQUOT
                                                     ? platform::WholeFileWriter::Failure::DiskFull
                                                     : platform::WholeFileWriter::Failure::Write);
    }
    return true;
}
