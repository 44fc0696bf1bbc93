#include "reports/report_file_code_refs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/imported_year_places.h"
#include "core/path_helpers.h"
#include "platform/database.h"
#include "platform/kept_file.h"
#include "platform/prompt.h"
#include "reports/bb_walk_areas.h"
#include "reports/kwbb_archive.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/report_text_bytes.h"
#include "reports/sha256.h"
#include "ui/kw_progress_dlg.h"

namespace fs = std::filesystem;
using code_refs::CodeChange;
using code_refs::CodeChanges;
using code_refs::OutsideFile;
using code_refs::TextReference;

namespace {

// One text of a file that may name codes: where its bytes stand and where it stands in the report.
struct StoredText {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view raw;                 // the file's bytes of the text
    std::string text;                     // decoded once the raw bytes hold a searched code
    std::optional<std::string> variable;  // a variable's name; none for a cell
    int column = 0;                       // a cell's
    int row = 0;
    bool layered = false;  // a report file's cell: only its fetch and audit layers are formulas
    code_refs::TextSyntax syntax = code_refs::TextSyntax::formula;
    // " C5" for a cell, "的变量#fy" for a variable; made only for a text that names a code.
    std::string Where() const { return variable ? "的变量" + *variable : " " + BbCellName(column, row); }
};

StoredText ReadOne(ByteReader& in, bool layered) {
    StoredText stored;
    stored.begin = in.Position();
    stored.raw = in.ReadRawText();
    stored.end = in.Position();
    stored.layered = layered;
    return stored;
}

void SkipInts(ByteReader& in, std::int64_t count) {
    in.ExpectItems(count, 4);
    in.Skip(static_cast<std::size_t>(count) * 4);
}

// A stored list: its count, then its items (none when the count is 0 or less).
void SkipList(ByteReader& in, int intsPerItem) {
    const std::int32_t count = in.ReadInt();
    if (count > 0) SkipInts(in, std::int64_t{count} * intsPerItem);
}

// Past the formats, lines, sizes and page set-up of a report file, in the order the report writes
// them, to its variables.
void ReadVariables(ByteReader& in, std::int64_t rows, std::int64_t columns, std::vector<StoredText>& texts) {
    const std::int64_t cells = rows * columns;
    const std::int64_t points = (rows + 1) * (columns + 1);
    // Per cell three alignment pairs, a colour and a number format; per grid point a line type and
    // colour pair; the widths and heights; two scales, the current cell, five edit values and the
    // two ends of the selection.
    SkipInts(in, cells * 9 + points * 4 + columns + rows + 2 + 2 + 5 + 4);
    SkipList(in, 4);          // selected areas
    SkipInts(in, 4 + 4 + 2);  // bound and fixed rectangles, paper
    SkipList(in, 1);          // column breaks
    SkipList(in, 1);          // row breaks
    SkipInts(in, 1);          // print mode
    const std::int32_t count = in.ReadInt();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = in.ReadText();
        texts.push_back(ReadOne(in, false));
        texts.back().variable = name;
        texts.back().syntax = code_refs::TextSyntax::variable;
        in.ReadInt();
        in.ReadText();
    }
}

// The texts of a report file (whole sheet) or sub-table file (cell texts) that may name codes; none
// for a file the report window could not open either (not a report, damaged).
std::vector<StoredText> ReadTexts(std::string_view bytes, bool report) {
    std::vector<StoredText> texts;
    ByteReader in(bytes);
    try {
        if (report) {
            if (in.ReadText() != bb::kCopyRight) return {};
            in.ReadText();
            in.ReadText();
        }
        const std::int32_t columns = in.ReadInt();
        const std::int32_t rows = columns > 0 ? in.ReadInt() : 0;
        if (columns <= 0 || rows <= 0 || !bb::SizeFits(rows, columns)) return {};
        in.ExpectItems(std::int64_t{rows} * columns, 1);
        texts.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                texts.push_back(ReadOne(in, report));
                texts.back().column = column;
                texts.back().row = row;
            }
        if (report) ReadVariables(in, rows, columns, texts);
    } catch (const ArchiveEnd&) {
        return {};
    }
    return texts;
}

std::vector<std::string> SplitLayers(const std::string& text) {
    std::vector<std::string> layers(1);
    for (char c : text) {
        if (c == bb::kLayerSeparator)
            layers.emplace_back();
        else
            layers.back() += c;
    }
    return layers;
}

std::string JoinLayers(const std::vector<std::string>& layers) {
    std::string text;
    for (std::size_t i = 0; i < layers.size(); ++i)
        text += (i == 0 ? std::string() : std::string(1, bb::kLayerSeparator)) + layers[i];
    return text;
}

// The formula layers of a stored text: a report file's cell its fetch and audit layers, else the text.
constexpr int kFetchLayer = 1;
constexpr int kAuditLayer = 2;

// Adds the references of one stored text; answers the text with the change applied.
std::string Collect(const StoredText& stored, const std::string& label, const CodeChanges& changes,
                    std::vector<TextReference>& found) {
    const bool deletes = changes.front().newCode.empty();
    const auto formula = [&](const std::string& text, const std::string& where) {
        const bool names = code_refs::Names(text, stored.syntax, changes);
        if (!names && !code_refs::FiguresChange(text, stored.syntax, changes)) return text;
        std::string rewritten = deletes || !names ? text : code_refs::Rewrite(text, stored.syntax, changes);
        found.push_back({code_refs::kOutsidePlace,
                         0,
                         label + where,
                         report_files::ShownText(text),
                         report_files::ShownText(rewritten),
                         {},
                         !names});
        return rewritten;
    };
    if (!stored.layered) return formula(stored.text, stored.Where());
    std::vector<std::string> layers = SplitLayers(stored.text);
    if (layers.size() > 1) layers[1] = formula(layers[1], stored.Where() + "的取数公式");
    if (layers.size() > 2) layers[2] = formula(layers[2], stored.Where() + "的审核公式");
    return JoinLayers(layers);
}

// The text every token of a code contains: the code, or an entry type's number (0001 or 1).
std::string SearchText(code_refs::CodeKind kind, const std::string& code) {
    if (kind != code_refs::CodeKind::entryType) return code;
    const std::size_t digit = code.find_first_not_of('0');
    return digit == std::string::npos ? std::string("0") : code.substr(digit);
}

// What a text whose figures the changes touch contains: an old or a new code, or a wildcard.
std::vector<std::string> SearchTexts(const CodeChanges& changes) {
    std::vector<std::string> texts;
    bool wildcards = false;
    for (const CodeChange& change : changes) {
        texts.push_back(SearchText(change.kind, change.oldCode));
        if (change.newCode.empty()) continue;
        texts.push_back(SearchText(change.kind, change.newCode));
        wildcards = wildcards || change.kind == code_refs::CodeKind::account;
    }
    if (wildcards) texts.insert(texts.end(), {"*", "?"});
    return texts;
}

bool HoldsAny(std::string_view bytes, const std::vector<std::string>& search) {
    return std::ranges::any_of(search, [&](const std::string& s) { return bytes.find(s) != bytes.npos; });
}

// The texts of a file that may name codes, each mapped by `map` (decoded, with where it stands);
// every other byte as it was. Only texts holding one of `search` are decoded (all for none).
std::string SpliceTexts(const std::string& bytes, bool report, const std::vector<std::string>& search,
                        const std::function<std::string(StoredText&)>& map) {
    if (!search.empty() && !HoldsAny(bytes, search)) return bytes;
    std::string spliced;
    spliced.reserve(bytes.size() + 256);
    std::size_t copied = 0;
    for (StoredText& stored : ReadTexts(bytes, report)) {
        // A code is ASCII, the same bytes in GBK as in the decoded text.
        if (stored.raw.empty() || (!search.empty() && !HoldsAny(stored.raw, search))) continue;
        stored.text = report_files::DecodeKeepingBytes(stored.raw);
        const std::string rewritten = map(stored);
        if (rewritten == stored.text) continue;
        ByteWriter text;
        text.WriteRawText(report_files::EncodeKeepingBytes(rewritten));
        spliced.append(bytes, copied, stored.begin - copied);
        spliced += text.Bytes();
        copied = stored.end;
    }
    return spliced.append(bytes, copied);
}

constexpr int kMaxDepth = 4;

bool IsReportFileName(const fs::path& path) {
    const std::string ext = GetFileExt(path.filename().string());
    return ext == "KVZ" || ext == "WMX";
}

// A pipe, socket or device named like a report: reading it could wait for ever. A link that cannot be
// followed is no special file: reading it fails, and the search names it.
bool IsSpecialFile(const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_regular_file(error)) return false;  // the walk's record of the kind, a link's target
    const fs::file_status status = entry.status(error);
    return !error && !fs::is_regular_file(status) && !fs::is_directory(status);
}

// The report files below `folder`, in name order; a folder or file whose kind cannot be read is
// named in `unreadable` (relative to `top`).
void ReportFilesBelow(const fs::path& top, const fs::path& folder, int depth, std::vector<fs::path>& files,
                      std::vector<std::string>& unreadable, std::vector<fs::path>* left = nullptr) {
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    const auto name = [&](const fs::path& path) { return path.lexically_relative(top).generic_string(); };
    if (error) {
        unreadable.push_back(name(folder));
        return;
    }
    std::vector<fs::path> folders;
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path& path = entry->path();
        std::error_code kind;
        const bool isFolder = entry->is_directory(kind);
        // Reports lie a few levels below the account set (year, month, report, sub-table); a year
        // file kept in a larger folder does not make every rename walk all of it.
        if (isFolder && depth < kMaxDepth && !path.filename().string().starts_with('.'))
            folders.push_back(path);
        else if (!isFolder && IsReportFileName(path) && !IsSpecialFile(*entry))
            files.push_back(path);
        else if (left && !isFolder && platform::IsLeftBeside(path) &&
                 IsReportFileName(
                     path.filename().string().substr(0, path.filename().string().rfind(".~kw."))))
            left->push_back(path);
    }
    if (error) unreadable.push_back(name(folder));
    std::ranges::sort(folders);
    for (const fs::path& below : folders)
        ReportFilesBelow(top, below, depth + 1, files, unreadable, left);
}

// The most a report file can hold: every cell of the largest sheet with its formats and a long text.
constexpr std::uintmax_t kMaxReportBytes = std::uintmax_t{bb::kMaxRows} * bb::kMaxColumns * 96;

bool& WholeSeconds() {
    static bool whole = false;
    return whole;
}

report_files::OsStamp StampOf(const struct stat& status) {
    const auto ns = [](const timespec& at) {
        return std::int64_t{at.tv_sec} * 1'000'000'000 + (WholeSeconds() ? 0 : at.tv_nsec);
    };
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size), ns(status.st_mtim), ns(status.st_ctim)};
}

std::int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// A stamp whose change time lies this close to the read may be that of a write right after it (whole
// seconds, as some file systems keep, two seconds): it tells nothing of the content.
bool Settled(const report_files::OsStamp& stamp, std::int64_t began) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    const bool whole = stamp.modified % kSecond == 0 && stamp.changed % kSecond == 0;
    return stamp.changed + (whole ? 2 * kSecond + kSecond / 20 : kSecond / 20) < began;
}

struct FileBytes {
    std::string bytes;
    bool whole = true;
    report_files::OsStamp stamp;
    bool settled = false;  // last changed before the read began, and not during it
};

// The file (a link's target), at most kMaxReportBytes of it, with its stamp; nothing when it cannot be
// read.
std::optional<FileBytes> ReadAll(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    FileBytes read;
    struct stat before {};
    struct stat after {};
    const std::int64_t began = NowNs();
    bool failed = ::fstat(fd, &before) != 0;
    std::array<char, 1 << 16> chunk{};
    while (!failed && read.bytes.size() <= kMaxReportBytes) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got > 0)
            read.bytes.append(chunk.data(), static_cast<std::size_t>(got));
        else if (got == 0)
            break;
        else if (errno != EINTR)
            failed = true;
    }
    failed = failed || ::fstat(fd, &after) != 0;
    ::close(fd);
    if (failed) return std::nullopt;
    read.whole = read.bytes.size() <= kMaxReportBytes;
    read.stamp = StampOf(before);
    read.settled = read.stamp == StampOf(after) && Settled(read.stamp, began);
    return read;
}

std::string Cause(int error) {
    if (error == ENOSPC || error == EFBIG || error == EDQUOT) return "磁盘已满（或已达到容许的大小）";
    if (error == EACCES || error == EPERM || error == EROFS) return "文件夹只读或没有写入的权限";
    if (error == EIO) return "发生输入输出错误";
    if (error == ENOENT || error == ENOTDIR) return "文件不存在";
    if (error == ELOOP) return "链接指向自身";
    return "系统错误" + std::to_string(error);
}

std::function<void(report_files::FaultPoint, const std::string&)>& Fault() {
    static std::function<void(report_files::FaultPoint, const std::string&)> fault;
    return fault;
}

// The report files the report windows show (a sub-table's window writes its mother file too).
std::vector<std::string> OpenReportFiles() {
    std::vector<std::string> paths;
    if (!qApp) return paths;
    for (QWidget* widget : QApplication::allWidgets()) {
        const auto* frame = qobject_cast<const CKwbbChildFrm*>(widget);
        if (!frame || frame->Document().m_nSaveKind != 0) continue;
        for (const std::string& path : {frame->Document().m_strPathName, frame->Document().m_strSubPathName})
            if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

bool IsOpen(const std::string& path, const std::vector<std::string>& open) {
    return std::ranges::any_of(open, [&](const std::string& each) {
        std::error_code error;
        return fs::equivalent(path, each, error);
    });
}

// The file a path names, with its status: a link's target (the link stays a link), else the path.
fs::path TargetOf(const fs::path& path, struct stat& status, std::error_code& error) {
    if (::lstat(path.c_str(), &status) != 0) {
        error.assign(errno, std::generic_category());
        return {};
    }
    if (!S_ISLNK(status.st_mode)) return path;
    fs::path target = fs::canonical(path, error);
    if (!error && ::stat(target.c_str(), &status) != 0) error.assign(errno, std::generic_category());
    return target;
}

// A rewrite can put new content in place: the file is not read-only and its folder takes a new name.
// `folders`: whether each folder asked about takes a new name, asked once.
bool Writable(const fs::path& path, std::map<fs::path, bool>& folders) {
    std::error_code error;
    struct stat status {};
    const fs::path target = TargetOf(path, status, error);
    if (error) return true;  // the rewrite says why
    if ((status.st_mode & 0222) == 0) return false;
    const auto [folder, asked] = folders.try_emplace(target.parent_path(), false);
    if (asked) folder->second = ::access(folder->first.c_str(), W_OK) == 0;
    return folder->second;
}

// By path: the stamp a file had when its content's mark was worked out, and the mark.
std::map<std::string, std::pair<report_files::OsStamp, std::string>>& Marks() {
    static std::map<std::string, std::pair<report_files::OsStamp, std::string>> marks;
    return marks;
}

}  // namespace

namespace report_files {

std::vector<TextReference> FindReferences(const std::string& folder, const CodeChanges& changes,
                                          code_refs::SearchGaps& gaps, const AtHead& atHead) {
    std::vector<TextReference> found;
    if (folder.empty() || changes.empty()) return found;
    std::vector<fs::path> files;
    ReportFilesBelow(folder, folder, 0, files, gaps.unreadable);
    std::ranges::sort(files);
    Progress progress(files.size());
    std::map<fs::path, bool> writableFolders;
    const std::vector<std::string> search = SearchTexts(changes);
    for (const fs::path& path : files) {
        progress.Step();
        const std::string name = path.lexically_relative(folder).generic_string();
        std::optional<FileBytes> read = ReadAll(path);
        if (!read) {
            gaps.unreadable.push_back(name);
            continue;
        }
        if (!read->whole) continue;  // larger than any report: no report
        const bool report = GetFileExt(path.string()) == "KVZ";
        if (atHead) {
            const std::string mark = ContentMark(read->bytes);
            if (read->settled) Marks()[path.string()] = {read->stamp, mark};
            read->bytes = atHead(mark, report, std::move(read->bytes));
        }
        const std::size_t before = found.size();
        const std::string label = "报表文件“" + name + "”";
        SpliceTexts(read->bytes, report, search,
                    [&](StoredText& stored) { return Collect(stored, label, changes, found); });
        if (found.size() == before) continue;
        auto file = std::make_shared<OutsideFile>(OutsideFile{path.string(), name});
        bool rewritten = false;
        for (std::size_t i = before; i < found.size(); ++i) {
            found[i].file = file;
            rewritten = rewritten || !found[i].figuresOnly;
        }
        if (rewritten && !changes.front().newCode.empty() && !Writable(path, writableFolders))
            gaps.unwritable.push_back(name);
    }
    return found;
}

std::vector<TextReference> FindReferences(const std::string& folder, const CodeChange& change) {
    code_refs::SearchGaps gaps;
    return FindReferences(folder, CodeChanges{change}, gaps);
}

std::string MapFormulas(const std::string& bytes, bool report, const FormulaMap& map) {
    return SpliceTexts(bytes, report, {}, [&](StoredText& stored) {
        if (!stored.layered) return map(stored.text, stored.syntax, stored.Where());
        std::vector<std::string> layers = SplitLayers(stored.text);
        if (layers.size() > 1) layers[1] = map(layers[1], stored.syntax, stored.Where() + "的取数公式");
        if (layers.size() > 2) layers[2] = map(layers[2], stored.syntax, stored.Where() + "的审核公式");
        return JoinLayers(layers);
    });
}

std::vector<std::string> MissingCodes(const std::string& folder, const code_refs::MissingCodeCheck& check) {
    std::vector<std::string> lines;
    std::vector<std::string> unreadable;  // a file that cannot be read names nothing to tell
    for (const std::string& path : ReportFilesIn(folder, unreadable, nullptr)) {
        const std::optional<std::string> bytes = ReportBytes(path);
        if (!bytes) continue;
        const std::string label =
            "报表文件“" + fs::path(path).lexically_relative(folder).generic_string() + "”";
        MapFormulas(*bytes, GetFileExt(path) == "KVZ",
                    [&](const std::string& text, code_refs::TextSyntax syntax, const std::string& where) {
                        for (std::string& line : check.Check(label + where, text, syntax))
                            lines.push_back(std::move(line));
                        return text;
                    });
    }
    return lines;
}

std::vector<std::string> ReportFilesIn(const std::string& folder, std::vector<std::string>& unreadable,
                                       std::vector<std::string>* left) {
    std::vector<fs::path> files;
    std::vector<fs::path> temporaries;
    ReportFilesBelow(folder, folder, 0, files, unreadable, left ? &temporaries : nullptr);
    std::ranges::sort(files);
    std::vector<std::string> paths;
    for (const fs::path& path : files)
        paths.push_back(path.string());
    if (left)
        for (const fs::path& path : temporaries)
            left->push_back(path.string());
    return paths;
}

ReportFile ReadReport(const std::string& path) {
    ReportFile file;
    std::error_code error;
    struct stat status {};
    const fs::path target = TargetOf(path, status, error);
    if (error) {
        file.failed = "不能读取（" + Cause(error.value()) + "）";
        return file;
    }
    file.target = target.string();
    // A rewrite renames over its target, which only a report file may be: a link named like a report
    // that leads to a year or inventory file would put a file an engine may hold out of its place.
    if (!S_ISREG(status.st_mode) || !IsReportFileName(target)) {
        file.failed = "不是报表文件";
        return file;
    }
    file.readOnly = (status.st_mode & 0222) == 0;
    std::optional<FileBytes> read = ReadAll(target);
    if (!read)
        file.failed = "不能读取";
    else if (!read->whole || read->bytes.starts_with(std::string_view("SQLite format 3\0", 16)))
        file.failed = "不是报表文件";
    if (!file.failed.empty()) return file;
    file.bytes = std::move(read->bytes);
    file.mark = ContentMark(file.bytes);
    if (read->settled) Marks()[path] = {read->stamp, file.mark};
    return file;
}

std::optional<std::string> MarkOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    if (const auto known = Marks().find(path);
        known != Marks().end() && known->second.first == ::StampOf(status))
        return known->second.second;
    ReportFile file = ReadReport(path);
    if (!file.failed.empty()) return std::nullopt;
    return file.mark;
}

std::string WriteBeside(const std::string& target, const std::string& bytes, std::string& beside) {
    errno = 0;
    const int fd = platform::MakeFileBeside(target, beside);
    if (fd < 0) return Cause(errno);
    // The permissions the old file had, where the system lets this user give them.
    if (struct stat old{}; ::stat(target.c_str(), &old) == 0) {
        [[maybe_unused]] const bool kept = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written < 0 && errno != EINTR)
            error = errno;
        else if (written == 0)
            error = ENOSPC;
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return {};
    ::unlink(beside.c_str());
    beside.clear();
    return Cause(error);
}

std::string Replace(const std::string& temporary, const std::string& target) {
    // Only a report file is renamed over: never a year or inventory file, nor a database an engine may
    // hold that another program put under a report's name since it was read (a recorded move may name
    // either).
    if (!IsReportFileName(target) || platform::IsDatabaseFile(target)) {
        ::unlink(temporary.c_str());
        return "不是报表文件";
    }
    if (::rename(temporary.c_str(), target.c_str()) == 0) return {};
    const int failed = errno;
    ::unlink(temporary.c_str());
    return Cause(failed);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string ContentMark(std::string_view bytes) {
    return Sha256Hex(bytes);
}

Progress::Progress(std::size_t total) : total_(total) {
    clock_.start();
}

Progress::~Progress() = default;

void Progress::Step() {
    ++done_;
    if (!bar_ && qApp && clock_.elapsed() > 1000 && done_ < total_) {
        bar_ = std::make_unique<CKwProgressDlg>();
        bar_->Create(static_cast<int>(total_ - done_ + 1), nullptr);
        bar_->Show();
    }
    if (bar_) bar_->Step();
}

void SetFault(std::function<void(FaultPoint, const std::string&)> fault) {
    Fault() = std::move(fault);
}

void KeepWholeSecondTimes(bool whole) {
    WholeSeconds() = whole;
    Marks().clear();
}

void AtFault(FaultPoint point, const std::string& name) {
    if (Fault()) Fault()(point, name);
}

std::optional<std::string> ReportBytes(const std::string& path) {
    std::optional<FileBytes> read = ReadAll(path);
    if (!read || !read->whole) return std::nullopt;
    return std::move(read->bytes);
}

std::optional<std::string> AccountSetFolder(CDaoDatabase* db) {
    std::error_code error;
    if (!db || !fs::is_regular_file(db->name(), error)) return std::nullopt;
    return fs::absolute(db->name(), error).parent_path().lexically_normal().string();
}

std::vector<std::string> FilesHeldInWindows() {
    return OpenReportFiles();
}

bool HeldIn(const std::string& path, const std::vector<std::string>& held) {
    return IsOpen(path, held);
}

bool MayChange(const std::vector<TextReference>& references, const CodeChanges& changes) {
    std::vector<std::string> paths;
    std::string names;
    const std::vector<std::string> open = OpenReportFiles();
    for (const TextReference& reference : references)
        if (reference.file && std::ranges::find(paths, reference.file->path) == paths.end()) {
            paths.push_back(reference.file->path);
            if (IsOpen(reference.file->path, open))
                names += (names.empty() ? "“" : "、“") + reference.file->name + "”";
        }
    if (names.empty()) return true;
    platform::prompt().message("报表文件" + names + "正在报表窗口中打开，窗口存盘时会写回旧的代码。\n" +
                                   "请先关闭报表窗口，再修改" + code_refs::ChangedCodes(changes) + "。",
                               platform::Icon::Stop);
    return false;
}

}  // namespace report_files
