#include "platform/whole_file.h"

#include <cerrno>
#include <fstream>
#include <vector>

#include "platform/gbk.h"

namespace platform {

namespace {

// Large blocks, so that a dump of millions of small items costs few system calls.
constexpr std::size_t kBlock = std::size_t{1} << 20;

// A file grown past what the system lets it have (a quota, a size limit) is a full disk to the user.
WholeFileWriter::Failure FailureOf(QFileDevice::FileError error, int systemError) {
    const bool full = error == QFileDevice::ResourceError || systemError == ENOSPC || systemError == EFBIG ||
                      systemError == EDQUOT;
    return full ? WholeFileWriter::Failure::DiskFull : WholeFileWriter::Failure::Write;
}

}  // namespace

WholeFileWriter::WholeFileWriter(const std::string& path) : file_(QString::fromStdString(path)) {}

bool WholeFileWriter::open() {
    errno = 0;
    // Unbuffered, so that a short write shows at once: the commit does not look at a failed flush.
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    // A full disk (inodes used up too) or a read-only one shows already here.
    const bool full = errno == ENOSPC || errno == EDQUOT;
    const bool denied =
        file_.error() == QFileDevice::PermissionsError || errno == EACCES || errno == EPERM || errno == EROFS;
    failure_ = full ? Failure::DiskFull : denied ? Failure::Denied : Failure::Open;
    return false;
}

bool WholeFileWriter::write(std::string_view bytes) {
    if (failure_ != Failure::None) return false;
    buffer_.append(bytes);
    return buffer_.size() < kBlock || flushBuffer();
}

bool WholeFileWriter::flushBuffer() {
    if (failure_ != Failure::None) return false;
    const auto size = static_cast<qint64>(buffer_.size());
    errno = 0;
    if (size > 0 && file_.write(buffer_.data(), size) != size) {
        failure_ = FailureOf(file_.error(), errno);
        file_.cancelWriting();
        return false;
    }
    buffer_.clear();
    return true;
}

bool WholeFileWriter::commit() {
    if (!file_.isOpen()) return false;
    if (!flushBuffer()) {
        file_.commit();  // cancelled: removes the temporary file
        return false;
    }
    errno = 0;
    if (file_.commit()) return true;
    failure_ = FailureOf(file_.error(), errno);
    return false;
}

std::string WriteFailureText(const std::string& path, WholeFileWriter::Failure failure) {
    switch (failure) {
        case WholeFileWriter::Failure::DiskFull:
            return "写文件“" + path + "”时磁盘已满（或文件已达到容许的大小），文件没有写成！";
        case WholeFileWriter::Failure::Denied:
            return "不能写文件“" + path + "”：没有写入该文件或其所在文件夹的权限！";
        case WholeFileWriter::Failure::Database:
            return "文件“" + path + "”是数据文件（如年度数据文件），不能写成文本，请另选文件名！";
        case WholeFileWriter::Failure::Open:
            return "不能建立文件“" + path + "”（文件名或其所在文件夹有误），文件没有写成！";
        default:
            return "写文件“" + path + "”失败（磁盘、网络或文件系统故障），文件没有写成！";
    }
}

CheckedTextFile::CheckedTextFile(std::string path) : path_(std::move(path)), file_(path_) {
    if (!file_.open()) fail();
}

void CheckedTextFile::writeLine(std::string_view utf8) {
    if (!file_.write(toGb18030(utf8)) || !file_.write("\r\n")) fail();
}

void CheckedTextFile::commit() {
    if (!file_.commit()) fail();
}

void CheckedTextFile::fail() {
    throw FileWriteError(path_, file_.failure());
}

bool CopyFileWhole(const std::string& from, const std::string& to, WholeFileWriter::Failure* failure) {
    WholeFileWriter out(to);
    const auto fail = [&](WholeFileWriter::Failure why) {
        if (failure) *failure = why;
        return false;
    };
    std::ifstream in(from, std::ios::binary);
    if (!in) return fail(WholeFileWriter::Failure::Open);
    if (!out.open()) return fail(out.failure());
    std::vector<char> block(kBlock);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0 && !out.write(std::string_view(block.data(), got))) return fail(out.failure());
    }
    if (!in.eof()) return fail(WholeFileWriter::Failure::Write);
    return out.commit() || fail(out.failure());
}

}  // namespace platform
