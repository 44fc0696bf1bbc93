#include "shell/interchange_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/number_text.h"
#include "core/text_basics.h"
#include "platform/file_descriptor.h"
#include "platform/sha256.h"
#include "shell/interchange_file.h"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr const char* kContentKey = "内容";
constexpr const char* kBytesKey = "文件";  // older exports
constexpr char kDosEndOfFile = '\x1A';
// U+FEFF as GB18030 writes it: an editor may put it first, and the reader drops it there.
constexpr std::string_view kGb18030Signature = "\x84\x31\x95\x33";

// A regular file opened for reading, closed on every way out; -1 for anything else. Opened without
// waiting, so a pipe under a recorded name cannot hold the import.
class DataFile {
  public:
    explicit DataFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
        struct stat info {};
        if (fd_.get() >= 0 && (::fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode))) fd_.reset();
    }
    int fd() const { return fd_.get(); }

  private:
    platform::FileDescriptor fd_;
};

// Feeds the digest each line without its end, followed by a line feed when it had an end: a file cut
// just before its last line end differs from the whole one. A block read goes to the digest at once,
// its lines ended as the reader ends them (CR LF, LF or CR; empty lines left out).
class ContentMeasure {
  public:
    explicit ContentMeasure(InterchangeFileCheck& check) : check_(check) {}
    void add(std::string_view block) {
        measured_.clear();
        ends_ = 0;
        const char* at = block.data();
        const char* const end = at + block.size();
        while (at < end) {
            const char* feed =
                static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            take(at, feed ? feed : end);
            if (!feed) break;
            endLine();
            at = feed + 1;
        }
        check_.lines += ends_;
        check_.bytes += static_cast<long long>(measured_.size()) - ends_;
        digest_.update(measured_);
    }
    std::string finish() {
        if (inLine_) ++check_.lines;
        return digest_.finalHex();
    }

  private:
    // Text without line feeds; a carriage return in it ends a line too.
    void take(const char* from, const char* to) {
        while (from < to) {
            const char* ret =
                static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(to - from)));
            const char* stop = ret ? ret : to;
            if (stop > from) {
                measured_.append(from, stop);
                inLine_ = true;
            }
            if (!ret) return;
            endLine();
            from = ret + 1;
        }
    }
    void endLine() {
        if (!inLine_) return;
        measured_.push_back('\n');
        ++ends_;
        inLine_ = false;
    }

    InterchangeFileCheck& check_;
    platform::Sha256 digest_;
    std::string measured_;
    long long ends_ = 0;
    bool inLine_ = false;
};

// Reads until `size` bytes are there or the file ends; -1 on a failure.
ssize_t readFull(int fd, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t part = ::read(fd, into + got, size - got);
        if (part < 0) return -1;
        if (part == 0) break;
        got += static_cast<std::size_t>(part);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

std::optional<InterchangeFileCheck> MeasureDataFile(const std::string& path, const std::string& name,
                                                    bool byContent) {
    const DataFile file(path);
    if (file.fd() < 0) return std::nullopt;
    InterchangeFileCheck check{name, 0, 0, {}, byContent};
    platform::Sha256 bytes;
    ContentMeasure content(check);
    std::vector<char> block(kBlock + 1);
    // By content, a DOS end-of-file mark ending the file is no part of it, nor a signature starting it,
    // as the reader drops both: a block's last byte waits for the next block when it is the mark. Blocks
    // are read whole, so the first holds the signature whole.
    std::size_t held = 0;
    for (bool first = true;; first = false) {
        const ssize_t got = readFull(file.fd(), block.data() + held, kBlock);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        std::string_view read(block.data(), held + static_cast<std::size_t>(got));
        if (byContent && first && read.starts_with(kGb18030Signature))
            read.remove_prefix(kGb18030Signature.size());
        if (byContent) {
            held = read.ends_with(kDosEndOfFile) ? 1 : 0;
            content.add(read.substr(0, read.size() - held));
            if (held) block[0] = kDosEndOfFile;
        } else {
            bytes.update(read);
            check.bytes += got;
            check.lines += std::ranges::count(read, '\n');
        }
    }
    check.digest = byContent ? content.finish() : bytes.finalHex();
    return check;
}

std::string WriteFileCheckSection(const std::vector<InterchangeFileCheck>& files) {
    std::string text =
        std::string("[") + kFileCheckSection + "]\n文件数=" + std::to_string(files.size()) + "\n";
    for (const InterchangeFileCheck& file : files)
        text += std::string(file.byContent ? kContentKey : kBytesKey) + "=" + file.name + "," +
                std::to_string(file.lines) + "," + std::to_string(file.bytes) + "," + file.digest + "\n";
    return text;
}

std::vector<InterchangeFileCheck> ReadFileCheckSection(std::string_view description) {
    const std::string section = IniReadSection(description, kFileCheckSection);
    std::vector<InterchangeFileCheck> files;
    for (const bool byContent : {true, false}) {
        const char* key = byContent ? kContentKey : kBytesKey;
        for (int i = 0; i < IniValueCount(section, key); ++i) {
            const std::string value = IniReadValue(section, key, i);
            const auto field = [&](int n) { return GetField(value, n, ',', 0); };
            files.push_back({field(0), TextToLong(field(1)), TextToLong(field(2)), field(3), byContent});
        }
    }
    return files;
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string RecordRemovalAdvice(std::string_view why) {
    return std::string(why) + "请删去格式文件第一行的“" + kOwnExportMark + "”和末尾的[" + kFileCheckSection +
           "]段后再导入。";
}

namespace {

std::string DifferenceText(const InterchangeFileCheck& recorded, const InterchangeFileCheck& found) {
    const char* unit = recorded.byContent ? "字节（不计换行符）" : "字节";
    std::string text = "与格式文件中记下的不符（记下" + std::to_string(recorded.lines) + "行" +
                       std::to_string(recorded.bytes) + unit + "，现有" + std::to_string(found.lines) + "行" +
                       std::to_string(found.bytes) + unit + "），文件不完整或已被改动，不能导入！";
    if (!recorded.byContent)
        text +=
            "此格式文件由较早的版本导出，按字节核对：数据文件的换行符被转换过也会不符，请从原来的数据重新导出"
            "。";
    return text + RecordRemovalAdvice("若是有意改动了数据文件，");
}

}  // namespace

namespace {

constexpr std::size_t kDigestLength = 64;

// Whether the record lists as many files as it says, each with a whole digest: a description that lost
// its end (a last line is read to the end of the text) is told, not taken for one recording less.
bool IsWholeRecord(std::string_view description, const std::vector<InterchangeFileCheck>& files) {
    const std::string section = IniReadSection(description, kFileCheckSection);
    if (section.empty()) return true;
    const std::string count = IniReadValue(section, "文件数", 0);
    return !count.empty() && TextToLong(count) == static_cast<long>(files.size()) &&
           std::ranges::all_of(files, [](const InterchangeFileCheck& file) {
               return file.digest.size() == kDigestLength &&
                      file.digest.find_first_not_of("0123456789abcdef") == std::string::npos;
           });
}

}  // namespace

std::string FindChangedDataFile(const std::string& folder, std::string_view description) {
    const std::vector<InterchangeFileCheck> files = ReadFileCheckSection(description);
    if (!IsWholeRecord(description, files))
        return "格式文件的[" + std::string(kFileCheckSection) +
               "]段不完整，格式文件可能被截断或改动，不能导入！";
    for (const InterchangeFileCheck& recorded : files) {
        if (!IsPlainFileName(recorded.name))
            return "格式文件的[" + std::string(kFileCheckSection) + "]段中的“" + recorded.name +
                   "”不是本文件夹中的文件名，不能导入！";
        const std::string file = "数据文件“" + recorded.name + "”";
        const std::optional<InterchangeFileCheck> found =
            MeasureDataFile(folder + "/" + recorded.name, recorded.name, recorded.byContent);
        if (!found) return file + "不存在、不是普通文件或不能读，不能导入！";
        if (*found != recorded) return file + DifferenceText(recorded, *found);
    }
    return {};
}
