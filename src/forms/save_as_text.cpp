#include "forms/save_as_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/data_access.h"
#include "core/file_names.h"
#include "forms/kw_doc.h"
#include "platform/database.h"
#include "platform/file_descriptor.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "platform/whole_file.h"

namespace save_as_text {
namespace {

constexpr std::string_view kSaved = "保存完毕！";
constexpr std::string_view kWriteFailed = "保存文档失败。";

bool IsNumericType(std::string_view type) {
    return type.starts_with("NUMBER");
}

std::string FormText(const CKwDoc& doc) {
    return std::to_string(doc.GetFormNumber());
}

// Empty unless the name is that of a file which does not exist yet.
std::string NameProblem(const std::string& path) {
    CKwFileNameChecker checker(path);
    checker.CheckFileExists();
    std::string text;
    if (checker.GetMessage(text) == kNameValid) return {};
    return text.empty() ? std::string("无效的文件名。") : text;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Why the file could not be written, from the system's error: `opened` tells a failed write from a
// failed creation.
platform::WholeFileWriter::Failure FailureOf(int error, bool opened) {
    using Failure = platform::WholeFileWriter::Failure;
    if (error == ENOSPC || error == EFBIG || error == EDQUOT) return Failure::DiskFull;
    if (error == EACCES || error == EPERM || error == EROFS) return Failure::Denied;
    return opened ? Failure::Write : Failure::Open;
}

// Writes and closes; false when any byte did not reach the file.
bool WriteAll(std::FILE* raw, std::string_view bytes) {
    std::unique_ptr<std::FILE, FileCloser> file(raw);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}

bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0;
}

// In place, "x": never replace a file that appeared after the check; removed again when cut short.
bool WriteInPlace(const std::string& path, std::string_view bytes, bool& opened) {
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    opened = file != nullptr;
    if (opened && WriteAll(file, bytes)) return true;
    const int error = errno;
    if (opened) std::remove(path.c_str());
    errno = error;
    return false;
}

// The file written whole without a name, then given the chosen name only while no file has it: a cut
// or a full disk leaves nothing under that name, and nothing beside it. A file system that cannot make
// a file without a name gets it written in place.
bool WriteWholeNewFile(const std::string& path, std::string_view bytes, bool& opened) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const platform::FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
        return WriteInPlace(path, bytes, opened);
    }
    opened = true;
    if (!WriteFully(file.get(), bytes)) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    opened = false;  // the name is refused (a file made meanwhile under it is never replaced)
    return false;
}

}  // namespace

std::string RememberedText(const std::vector<int>& positions) {
    std::string text = " ";
    for (int p : positions)
        text += std::to_string(p) + ' ';
    return text;
}

bool IsRememberedPosition(std::string_view remembered, int position) {
    const std::string padded = " " + std::string(remembered) + " ";
    return padded.find(" " + std::to_string(position) + " ") != std::string::npos;
}

std::vector<int> ReadRememberedPositions(const CKwDoc& doc) {
    std::vector<int> positions;
    CDaoDatabase* db = doc.GetDatabase();
    if (!db) return positions;
    const std::string remembered =
        GetSqlText(db, "SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=" + std::to_string(kRememberedGroup) +
                           " And CsN=" + std::to_string(doc.GetModule()) +
                           " And CsNa=" + platform::sqlQuote(FormText(doc)));
    for (int p = 0; p < doc.GetDisplayCount(); ++p)
        if (IsRememberedPosition(remembered, p)) positions.push_back(p);
    return positions;
}

void RememberPositions(const CKwDoc& doc, const std::vector<int>& positions) {
    CDaoDatabase* db = doc.GetDatabase();
    if (!db) return;
    const std::string group = std::to_string(kRememberedGroup);
    const std::string module = std::to_string(doc.GetModule());
    const std::string form = platform::sqlQuote(FormText(doc));
    platform::Transaction work(*db);
    db->execute("Delete From SysCsTab Where Cs=" + group + " And CsN=" + module + " And CsNa=" + form,
                platform::dbFailOnError);
    db->execute("Insert Into SysCsTab (Cs, CsN, CsNa, CsVal) Values (" + group + ", " + module + ", " + form +
                    ", " + platform::sqlQuote(RememberedText(positions)) + ")",
                platform::dbFailOnError);
    work.commit();
}

std::string BuildText(const CKwDoc& doc, const std::vector<int>& positions, std::string_view lineEnd) {
    std::string text;
    KwCellText cell;
    for (int row = 0; row < static_cast<int>(doc.m_Rows.size()); ++row) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (i > 0) text += '\t';
            if (!doc.GetCellText(row, positions[i], "TEXT", cell)) continue;
            text += cell.text.empty() && IsNumericType(cell.type) ? std::string("0") : cell.text;
        }
        text += lineEnd;
    }
    return text;
}

bool WriteNewTextFile(const std::string& path, std::string_view text) {
    if (const std::string problem = NameProblem(path); !problem.empty()) {
        platform::prompt().message(problem, platform::Icon::Stop);
        return false;
    }
    errno = 0;
    bool opened = false;
    if (!WriteWholeNewFile(path, platform::toGb18030(text), opened)) {
        const int error = errno;
        platform::prompt().message(
            std::string(kWriteFailed) + "\n" + platform::WriteFailureText(path, FailureOf(error, opened)),
            platform::Icon::Stop);
        return false;
    }
    return true;
}

bool SaveDocumentAsText(const CKwDoc& doc, const std::vector<int>& positions, const std::string& path) {
    if (!WriteNewTextFile(path, BuildText(doc, positions, "\r\n"))) return false;
    platform::prompt().message(kSaved, platform::Icon::Information);
    RememberPositions(doc, positions);
    return true;
}

}  // namespace save_as_text
