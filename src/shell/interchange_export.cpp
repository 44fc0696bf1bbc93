/*
 * Carries an export through a temporary folder inside the chosen one, so that the chosen folder
 * changes by renames alone. The constructor clears leftovers, then makes and locks the folder; the
 * caller writes its files under path() and calls Commit, which parks the earlier description,
 * moves the new files in and drops outdated ones. A flag set between the first and last move lets
 * MoveFailureText, called after Commit has thrown, tell what became of the earlier export. The
 * destructor deletes the temporary folder with whatever is still in it, the parked description
 * included.
 */
#include "shell/interchange_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/number_text.h"
#include "platform/gbk.h"
#include "platform/left_files.h"
#include "platform/whole_file.h"
#include "shell/interchange_check.h"

namespace fs = std::filesystem;

namespace {

// Shared by the constructor's pattern and IsExportFolder: if the two differed, leftovers would no
// longer be recognised.
constexpr std::string_view kPrefix = "_kwExport.";
// Where the earlier description waits while the new files move in: no data file has the name.
constexpr const char* kReplacedDescription = ".replaced";

// A folder an export made: a real folder named as mkdtemp names them.
bool IsExportFolder(const fs::directory_entry& entry) {
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link with a matching name does not count as a
    // folder.
    return platform::IsRandomlyNamed(entry.path().filename().string(), kPrefix) &&
           fs::is_directory(entry.symlink_status(ec));
}

// The caller owns the descriptor and closes it; a negative result means the lock was not obtained.
int LockFolder(const fs::path& folder) {
    return platform::TryLockExclusive(folder, O_DIRECTORY);
}

platform::WholeFileWriter::Failure FailureOf(int error) {
    using Failure = platform::WholeFileWriter::Failure;
    if (error == ENOSPC || error == EDQUOT) return Failure::DiskFull;
    if (error == EACCES || error == EPERM || error == EROFS) return Failure::Denied;
    return Failure::Write;
}

}  // namespace

void RemoveLeftExportFolders(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsExportFolder(*it)) continue;
        const int lock = LockFolder(it->path());
        if (lock < 0) continue;  // an export running now
        // A separate error code: a leftover that cannot be deleted must not end the scan, which
        // stops on ec.
        std::error_code removing;
        fs::remove_all(it->path(), removing);
        ::close(lock);
    }
}

CExportStaging::CExportStaging(const std::string& folder) : folder_(folder) {
    RemoveLeftExportFolders(folder);
    // mkdtemp replaces the six X in place, so the text must be writable. Being inside the chosen
    // folder keeps the later renames on one file system; rename cannot cross to another.
    std::string pattern = (folder_ / (std::string(kPrefix) + "XXXXXX")).string();
    errno = 0;
    if (!::mkdtemp(pattern.data())) {
        // Zero means success to failureText, so a failure that left errno at 0 is stored as EIO
        // and gets the general text.
        error_ = errno == 0 ? EIO : errno;
        return;
    }
    staging_ = pattern;
    lock_ = LockFolder(staging_);
}

CExportStaging::~CExportStaging() {
    std::error_code ec;
    // Deleted while the lock is still held, and skipped when no folder was made.
    if (!staging_.empty()) fs::remove_all(staging_, ec);
    if (lock_ >= 0) ::close(lock_);
}

std::string CExportStaging::failureText() const {
    const std::string where = "文件夹“" + folder_.string() + "”";
    switch (error_) {
        case 0:
            return {};
        case ENOSPC:
        case EDQUOT:
            return where + "所在的磁盘已满，不能写入！";
        case EACCES:
        case EPERM:
            return "没有写入" + where + "的权限！";
        case EROFS:
            return where + "所在的磁盘只能读，不能写入！";
        case ENOENT:
        case ENOTDIR: {
            std::error_code ec;
            // The path may exist and still give this error: with a file chosen as the folder,
            // mkdtemp fails with ENOTDIR.
            const fs::file_status status = fs::status(folder_, ec);
            if (fs::exists(status) && !fs::is_directory(status))
                return "“" + folder_.string() + "”是文件，不是文件夹，不能导出到其中！";
            return where + "不存在！";
        }
        default:
            return "不能写入" + where + "（磁盘、网络或文件系统故障）！";
    }
}

std::vector<std::string> CExportStaging::DataFiles(const std::string& description) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(staging_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(kind) && name != description && name != kReplacedDescription)
            names.push_back(name);
    }
    // Directory order is arbitrary; sorting gives the record and the moves a stable order.
    std::ranges::sort(names);
    return names;
}

void CExportStaging::Move(const fs::path& from, const fs::path& to) const {
    // rename replaces an existing file of that name in one step, so no half-written file ever
    // stands under the final name.
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw platform::FileWriteError(from.filename().string(), FailureOf(errno));
}

std::string CExportStaging::Commit(const std::string& description) const {
    std::vector<std::string> names = DataFiles(description);
    // Last in the list, thus moved last: with data files a and b the order is a, b, description,
    // and a cut after a leaves no description.
    names.push_back(description);
    for (const std::string& name : names) {
        std::error_code ec;
        // Checked for every name before the first move, since rename cannot put a file over a
        // folder and would fail halfway.
        if (fs::is_directory(fs::symlink_status(folder_ / name, ec))) return name;
    }
    // Without a description the folder is no export: whatever a cut leaves is never read as one.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder_ / description, ec))) {
        Move(folder_ / description, staging_ / kReplacedDescription);
        // Set only after the move succeeded: if parking itself throws, the earlier export is still
        // whole and is reported so.
        earlierTakenApart_ = true;
    }
    for (const std::string& name : names)
        Move(staging_ / name, folder_ / name);
    earlierTakenApart_ = false;
    RemoveEarlierDataFiles(names);
    return {};
}

// The data files the earlier description recorded that the new export did not write (a report since
// deleted): left there, they would be read as this export's. Only files the record names go, and only
// regular files of the folder itself.
void CExportStaging::RemoveEarlierDataFiles(const std::vector<std::string>& written) const {
    // Opens only if Commit parked a description; a first export into the folder has nothing to
    // tidy.
    std::ifstream in(staging_ / kReplacedDescription, std::ios::binary);
    if (!in) return;
    const std::string text = platform::fromGb18030(std::string(std::istreambuf_iterator<char>(in), {}));
    for (const InterchangeFileCheck& recorded : ReadFileCheckSection(StrReplace(text, "\r", "\n"))) {
        // If the earlier record lists a, b and c and the new export wrote a and b, only c goes on.
        // A recorded "../x" is passed over.
        if (!IsPlainFileName(recorded.name) || std::ranges::find(written, recorded.name) != written.end())
            continue;
        std::error_code ec;
        // A link under a recorded name stays, as it is not a regular file itself. A failed removal
        // is ignored, the new export being already in place.
        if (fs::is_regular_file(fs::symlink_status(folder_ / recorded.name, ec)))
            fs::remove(folder_ / recorded.name, ec);
    }
}

std::string CExportStaging::MoveFailureText(const std::string& name) const {
    const std::string text = "不能把文件“" + name + "”放入文件夹“" + folder_.string() + "”";
    if (!earlierTakenApart_) return text + "，请重新导出。\n文件夹中原有的标准接口数据没有改动。";
    return text +
           "，请重新导出。\n文件夹中原有的标准接口数据已不完整（其格式文件已移走，数据文件可能已有一部分被替"
           "换），" +
           "不能再导入。";
}
