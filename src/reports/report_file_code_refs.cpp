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
#include "platform/left_files.h"
#include "platform/prompt.h"
#include "reports/bb_walk_areas.h"
#include "reports/kwbb_archive.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/report_file_pending.h"
#include "reports/report_text_bytes.h"
#include "reports/sha256.h"
#include "ui/kw_progress_dlg.h"

namespace fs = std::filesystem;
using code_refs::CodeChange;
using code_refs::CodeChanges;
using code_refs::OutsideFile;
using code_refs::TextReference;

namespace {

constexpr const char* kNote =
    "账套文件夹以外、其下四层以下和隐藏文件夹中保存的报表文件没有查找；sql()的文字和算出的代码不随着修改。"
    "打开任何报表按F5计算时，信息框都会列出其公式中已不存在的代码。";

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

// Where a stored text stands in the report: a variable by its name, a cell by its place.
std::string PlaceOf(const StoredText& text) {
    return text.variable ? "#" + *text.variable
                         : std::to_string(text.column) + ":" + std::to_string(text.row);
}

// A formula's key: its place and layer.
std::string KeyOf(const std::string& place, int layer) {
    return place + "/" + std::to_string(layer);
}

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

// By key, formulas a change leaves while they still are the text they wrote.
using LeftAlone = std::map<std::string, report_files::Formula>;

// Adds the references of one stored text; answers the text with the change applied. The formulas
// `keep` holds stay as they stand.
std::string Collect(const StoredText& stored, const std::string& label, const CodeChanges& changes,
                    std::vector<TextReference>& found, const LeftAlone* keep = nullptr,
                    std::vector<report_files::Formula>* left = nullptr) {
    const bool deletes = changes.front().newCode.empty();
    const auto formula = [&](const std::string& text, const std::string& where, int layer = 0) {
        if (keep) {
            const auto kept = keep->find(KeyOf(PlaceOf(stored), layer));
            if (kept != keep->end() && kept->second.wrote == text) {
                if (left) left->push_back(kept->second);
                return text;
            }
        }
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
    if (layers.size() > 1) layers[1] = formula(layers[1], stored.Where() + "的取数公式", kFetchLayer);
    if (layers.size() > 2) layers[2] = formula(layers[2], stored.Where() + "的审核公式", kAuditLayer);
    return JoinLayers(layers);
}

// A layer of a text, "" past its last.
std::string LayerOf(const std::vector<std::string>& layers, int layer) {
    const auto at = static_cast<std::size_t>(layer);
    return at < layers.size() ? layers[at] : std::string();
}

// The formulas of the text at `place` that differ between `was` and `now` (decoded texts).
void AddFormulas(const std::string& place, bool layered, const std::string& was, const std::string& now,
                 std::vector<report_files::Formula>& formulas) {
    if (!layered) {
        if (was != now) formulas.push_back({place, 0, now, was});
        return;
    }
    const std::vector<std::string> before = SplitLayers(was);
    const std::vector<std::string> after = SplitLayers(now);
    for (const int layer : {kFetchLayer, kAuditLayer})
        if (LayerOf(before, layer) != LayerOf(after, layer))
            formulas.push_back({place, layer, LayerOf(after, layer), LayerOf(before, layer)});
}

void AddFormulas(const StoredText& stored, const std::string& was, const std::string& now,
                 std::vector<report_files::Formula>& formulas) {
    AddFormulas(PlaceOf(stored), stored.layered, was, now, formulas);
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

// The references in one file's bytes and the file's new content: the changed texts spliced in, every
// other byte as it was.
// `formulas`, when given, takes each formula rewritten; the formulas `keep` holds stay, each that
// stayed going to `formulas`' record of those left (`left`).
std::string FileReferences(const std::string& label, const std::string& bytes, bool report,
                           const CodeChanges& changes, std::vector<TextReference>& found,
                           std::vector<report_files::Formula>* formulas = nullptr,
                           const LeftAlone* keep = nullptr,
                           std::vector<report_files::Formula>* left = nullptr) {
    const std::vector<std::string> search = SearchTexts(changes);
    if (!HoldsAny(bytes, search)) return bytes;
    std::string spliced;
    spliced.reserve(bytes.size() + 256);
    std::size_t copied = 0;
    for (StoredText& stored : ReadTexts(bytes, report)) {
        // A code is ASCII, the same bytes in GBK as in the decoded text.
        if (!HoldsAny(stored.raw, search)) continue;
        stored.text = report_files::DecodeKeepingBytes(stored.raw);
        if (!HoldsAny(stored.text, search)) continue;
        const std::string rewritten = Collect(stored, label, changes, found, keep, left);
        if (rewritten == stored.text) continue;
        ByteWriter text;
        text.WriteRawText(report_files::EncodeKeepingBytes(rewritten));
        spliced.append(bytes, copied, stored.begin - copied);
        if (formulas) AddFormulas(stored, stored.text, rewritten, *formulas);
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
                      std::vector<std::string>& unreadable) {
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
    }
    if (error) unreadable.push_back(name(folder));
    std::ranges::sort(folders);
    for (const fs::path& below : folders)
        ReportFilesBelow(top, below, depth + 1, files, unreadable);
}

// The most a report file can hold: every cell of the largest sheet with its formats and a long text.
constexpr std::uintmax_t kMaxReportBytes = std::uintmax_t{bb::kMaxRows} * bb::kMaxColumns * 96;

bool& WholeSeconds() {
    static bool whole = false;
    return whole;
}

report_files::FileStamp StampOf(const struct stat& status) {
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

// A change time this close to the read (file systems keep a coarse clock, a shared one may lag) could
// be that of a write right after it: such a stamp tells nothing.
constexpr std::int64_t kSettledNs = 50'000'000;
// A file system that keeps whole seconds (or two, as some do) gives a write within the same seconds
// the same times: a stamp without fractions tells only what is older than that.
constexpr std::int64_t kWholeSecondsSettledNs = 2'050'000'000;

std::int64_t SettledAfter(const report_files::FileStamp& stamp) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    const bool whole = stamp.modified % kSecond == 0 && stamp.changed % kSecond == 0;
    return whole ? kWholeSecondsSettledNs : kSettledNs;
}

// A file's bytes as far as a report can reach: `whole` is false when the file goes on past it.
struct FileBytes {
    std::string bytes;
    bool whole = true;
    report_files::FileStamp stamp;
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
    read.settled = read.stamp == StampOf(after) && read.stamp.changed + SettledAfter(read.stamp) < began;
    return read;
}

// What a search kept of a file it found to rewrite.
struct Searched {
    report_files::FileStamp stamp;
    std::string bytes;
    std::string mark;  // of the bytes
    std::vector<report_files::FileStep> steps;
    report_files::Rewritten rewritten;
};

// By the path searched; at most kKeptBytes of bytes in all, a larger search reads its files again.
struct SearchedFiles {
    std::map<std::string, Searched> files;
    std::size_t bytes = 0;
};
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

SearchedFiles& Kept() {
    static SearchedFiles kept;
    return kept;
}

// The files the last search found to rewrite, as it found them, by path.
std::map<std::string, report_files::FoundAs>& FoundFiles() {
    static std::map<std::string, report_files::FoundAs> found;
    return found;
}

void Keep(const std::string& path, FileBytes read, std::string mark,
          std::vector<report_files::FileStep> steps, report_files::Rewritten rewritten) {
    SearchedFiles& kept = Kept();
    const std::size_t size = read.bytes.size() + rewritten.content.size();
    if (!read.settled || kept.bytes + size > kKeptBytes) return;
    kept.bytes += size;
    kept.files[path] = {read.stamp, std::move(read.bytes), std::move(mark), std::move(steps),
                        std::move(rewritten)};
}

// What the search kept of the file at `path`, taken out, when the file still has the stamp.
std::optional<Searched> TakeKept(const std::string& path, const report_files::FileStamp& stamp) {
    SearchedFiles& kept = Kept();
    const auto at = kept.files.find(path);
    if (at == kept.files.end()) return std::nullopt;
    Searched searched = std::move(at->second);
    kept.files.erase(at);
    kept.bytes -= searched.bytes.size() + searched.rewritten.content.size();
    if (!(searched.stamp == stamp)) return std::nullopt;
    return searched;
}

std::string Cause(int error) {
    if (error == ENOSPC || error == EFBIG || error == EDQUOT) return "磁盘已满（或已达到容许的大小）";
    if (error == EACCES || error == EPERM || error == EROFS) return "文件夹只读或没有写入的权限";
    if (error == EIO) return "发生输入输出错误";
    if (error == ENOENT || error == ENOTDIR) return "文件不存在";
    if (error == ELOOP) return "链接指向自身";
    return "系统错误" + std::to_string(error);
}

// Writes the bytes to a new file beside `path` (its permissions), synced; 0 or the system's error.
int WriteBeside(const std::string& path, const std::string& bytes, std::string& temporary) {
    std::string pattern = path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return errno;
    temporary = pattern;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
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
    return error;
}

std::function<void(report_files::FaultPoint, const std::string&)>& Fault() {
    static std::function<void(report_files::FaultPoint, const std::string&)> fault;
    return fault;
}

void At(report_files::FaultPoint point, const std::string& name) {
    report_files::AtFault(point, name);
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

// A rewrite can put new content in place: the file is not read-only and its folder takes a new name.
// The file a path names, with its status: a link's target (the link stays a link), else the path
// itself, which is spelt as the folders' walk found it.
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

// The folder of the year file: reports kept as files lie below it.
std::optional<fs::path> AccountSetFolder(CDaoDatabase* db) {
    std::error_code error;
    if (!db || !fs::is_regular_file(db->name(), error)) return std::nullopt;
    return fs::absolute(db->name(), error).parent_path();
}

}  // namespace

namespace report_files {

std::vector<TextReference> FindReferences(const std::string& folder, const CodeChanges& changes,
                                          code_refs::SearchGaps& gaps,
                                          const std::map<std::string, PendingSteps>& pending) {
    std::vector<TextReference> found;
    ForgetSearchedFiles();
    if (folder.empty() || changes.empty()) return found;
    std::vector<fs::path> files;
    ReportFilesBelow(folder, folder, 0, files, gaps.unreadable);
    std::ranges::sort(files);
    Progress progress(files.size());
    std::map<fs::path, bool> writableFolders;
    for (const fs::path& path : files) {
        progress.Step();
        const std::string name = path.lexically_relative(folder).generic_string();
        std::optional<FileBytes> read = ReadAll(path);
        if (!read) {
            gaps.unreadable.push_back(name);
            continue;
        }
        if (!read->whole) continue;  // larger than any report: no report
        // A file still to take earlier steps is searched as they will leave it, and takes this change
        // after them.
        // Each file's bytes are hashed once, and only where a record needs their mark.
        std::optional<std::string> readMark;
        const auto markOfRead = [&]() -> const std::string& {
            if (!readMark) readMark = ContentMark(read->bytes);
            return *readMark;
        };
        std::vector<FileStep> steps;
        Rewritten taken;
        if (const auto pended = pending.find(name); pended != pending.end()) {
            steps = StepsTaken(pended->second, markOfRead());
            if (!steps.empty()) taken = ApplyFileSteps(path.string(), read->bytes, steps);
        }
        const std::string& searched = steps.empty() ? read->bytes : taken.content;
        steps.push_back({changes, {}});
        const std::size_t before = found.size();
        Written written;
        std::string content =
            FileReferences("报表文件“" + name + "”", searched, GetFileExt(path.string()) == "KVZ", changes,
                           found, &written.formulas);
        if (found.size() == before) continue;
        auto file = std::make_shared<OutsideFile>(OutsideFile{path.string(), name});
        bool rewritten = false;
        for (std::size_t i = before; i < found.size(); ++i) {
            found[i].file = file;
            rewritten = rewritten || !found[i].figuresOnly;
        }
        if (!rewritten || changes.front().newCode.empty()) continue;
        if (!Writable(path, writableFolders)) gaps.unwritable.push_back(name);
        FoundFiles()[path.string()] = {IdentityOf(path.string()), markOfRead()};
        // The new content's mark is worked out by the rewrite that takes it (ApplySteps). Earlier steps
        // still to take may leave formulas this change must leave too: the rewrite kept is then the one
        // the completion would work out, whether the file is taken from here or read again.
        if (steps.size() > 1) {
            taken = ApplyFileSteps(path.string(), read->bytes, steps);
            taken.written.back().after.clear();
        } else {
            taken.content = std::move(content);
            taken.written.push_back(std::move(written));
            taken.refused.push_back(false);
        }
        std::string mark = markOfRead();
        Keep(path.string(), std::move(*read), std::move(mark), std::move(steps), std::move(taken));
    }
    return found;
}

std::vector<TextReference> FindReferences(const std::string& folder, const CodeChanges& changes,
                                          code_refs::SearchGaps& gaps) {
    return FindReferences(folder, changes, gaps, {});
}

std::vector<TextReference> FindReferences(const std::string& folder, const CodeChange& change) {
    code_refs::SearchGaps gaps;
    return FindReferences(folder, CodeChanges{change}, gaps);
}

std::vector<std::string> MissingCodes(const std::string& folder, const code_refs::MissingCodeCheck& check,
                                      const std::map<std::string, PendingSteps>& pending) {
    std::vector<std::string> lines;
    std::vector<fs::path> files;
    std::vector<std::string> unreadable;  // a file that cannot be read names nothing to tell
    ReportFilesBelow(folder, folder, 0, files, unreadable);
    std::ranges::sort(files);
    Progress progress(files.size());
    for (const fs::path& path : files) {
        progress.Step();
        std::optional<FileBytes> read = ReadAll(path);
        if (!read || !read->whole) continue;
        const std::string name = path.lexically_relative(folder).generic_string();
        std::string bytes = std::move(read->bytes);
        if (const auto pended = pending.find(name); pended != pending.end())
            if (const std::vector<FileStep> steps = StepsTaken(pended->second, ContentMark(bytes));
                !steps.empty())
                bytes = ApplyFileSteps(path.string(), bytes, steps).content;
        const std::string label = "报表文件“" + name + "”";
        for (StoredText& stored : ReadTexts(bytes, GetFileExt(path.string()) == "KVZ")) {
            if (stored.raw.empty()) continue;
            stored.text = DecodeKeepingBytes(stored.raw);
            const auto checkOne = [&](const std::string& text, const std::string& where) {
                for (std::string& line : check.Check(label + where, text, stored.syntax))
                    lines.push_back(std::move(line));
            };
            if (!stored.layered) {
                checkOne(stored.text, stored.Where());
                continue;
            }
            const std::vector<std::string> layers = SplitLayers(stored.text);
            if (layers.size() > 1) checkOne(layers[1], stored.Where() + "的取数公式");
            if (layers.size() > 2) checkOne(layers[2], stored.Where() + "的审核公式");
        }
    }
    return lines;
}

FoundFile ReadToRewrite(const std::string& path) {
    FoundFile found;
    std::error_code error;
    // A link's target is rewritten: the link stays a link.
    struct stat status {};
    const fs::path target = TargetOf(path, status, error);
    if (error) {
        found.failed = "不能读取（" + Cause(error.value()) + "）";
        found.gone = error.value() == ENOENT || error.value() == ENOTDIR;
        return found;
    }
    found.target = target.string();
    if (!S_ISREG(status.st_mode)) {
        found.failed = "不是普通文件";
        return found;
    }
    // The rewrite renames over its target, which only a report file may be: a link named like a report
    // that leads to a year or inventory file would put a file an engine may hold out of its place.
    if (!IsReportFileName(target)) {
        found.failed = "不是报表文件";
        return found;
    }
    found.readOnly = (status.st_mode & 0222) == 0;
    std::optional<FileBytes> read;
    if (std::optional<Searched> kept = TakeKept(path, StampOf(status))) {
        read = FileBytes{std::move(kept->bytes), true, kept->stamp, true};
        found.mark = std::move(kept->mark);
        found.searchedSteps = std::move(kept->steps);
        found.searched = std::move(kept->rewritten);
    } else {
        read = ReadAll(target);
    }
    if (!read)
        found.failed = "不能读取";
    else if (!read->whole)
        found.failed = "文件过大，不是报表文件";
    else if (read->bytes.starts_with(std::string_view("SQLite format 3\0", 16)))
        found.failed = "不是报表文件";
    else
        found.bytes = std::move(read->bytes);
    if (found.failed.empty() && found.mark.empty()) found.mark = ContentMark(found.bytes);
    if (read) {
        found.stamp = read->stamp;
        found.settled = read->settled;
    }
    return found;
}

void ForgetSearchedFiles() {
    Kept() = {};
    FoundFiles() = {};
}

FoundAs FoundAsSearched(const std::string& path) {
    // What the search read, while the file is still as it read it: one written meanwhile records what
    // it holds now, which its steps then apply to.
    struct stat status {};
    if (const auto found = FoundFiles().find(path); found != FoundFiles().end())
        if (const auto kept = Kept().files.find(path); kept != Kept().files.end() &&
                                                       ::stat(path.c_str(), &status) == 0 &&
                                                       StampOf(status) == kept->second.stamp)
            return found->second;
    const std::optional<FileBytes> read = ReadAll(path);
    return {IdentityOf(path), read ? ContentMark(read->bytes) : std::string()};
}

bool Unchanged(const FoundFile& found) {
    struct stat status {};
    if (::stat(found.target.c_str(), &status) != 0 || !(StampOf(status) == found.stamp)) return false;
    if (found.settled) return true;
    const std::optional<FileBytes> now = ReadAll(found.target);
    return now && now->whole && now->bytes == found.bytes;
}

Rewritten ApplySteps(const std::string& path, const FoundFile& found, const std::vector<FileStep>& steps) {
    if (!found.searchedSteps.empty() && found.searchedSteps == steps) {
        Rewritten searched = found.searched;
        if (!searched.written.empty() && searched.written.back().after.empty())
            searched.written.back().after = ContentMark(searched.content);
        return searched;
    }
    return ApplyFileSteps(path, found.bytes, steps);
}

// A rewrite's temporary is named "<file>.XXXXXX".
void TemporarySweep::RemoveBeside(const std::string& target) {
    const fs::path file(target);
    const std::string folder = file.parent_path().string();
    auto listed = listed_.find(folder);
    if (listed == listed_.end()) {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(file.parent_path(), error);
             !error && entry != fs::directory_iterator(); entry.increment(error))
            names.push_back(entry->path().filename().string());
        listed = listed_.emplace(folder, std::move(names)).first;
    }
    const std::string prefix = file.filename().string() + ".";
    for (const std::string& name : listed->second)
        if (platform::IsRandomlyNamed(name, prefix)) {
            // One a report window's save still holds (locked) is being written now.
            const fs::path temporary = file.parent_path() / name;
            const int lock = platform::TryLockExclusive(temporary, O_NONBLOCK);
            if (lock < 0) continue;
            std::error_code ignored;
            fs::remove(temporary, ignored);
            ::close(lock);
        }
}

void RemoveTemporaries(const std::string& path) {
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (!error) TemporarySweep().RemoveBeside(target.string());
}

std::string ApplySteps(const std::string& path, const std::string& bytes,
                       const std::vector<CodeChanges>& steps) {
    std::vector<FileStep> fileSteps;
    for (const CodeChanges& changes : steps)
        fileSteps.push_back({changes, {}});
    return ApplyFileSteps(path, bytes, fileSteps).content;
}

std::string IdentityOf(const std::string& target) {
    struct statx status {};
    if (::statx(AT_FDCWD, target.c_str(), 0, STATX_INO | STATX_BTIME, &status) != 0) return {};
    std::string identity = std::to_string(::makedev(status.stx_dev_major, status.stx_dev_minor)) + ':' +
                           std::to_string(status.stx_ino);
    // Without a birth time, a file made anew that takes a removed one's inode passes for it.
    if (status.stx_mask & STATX_BTIME)
        identity +=
            ':' + std::to_string(status.stx_btime.tv_sec) + '.' + std::to_string(status.stx_btime.tv_nsec);
    return identity;
}

std::string WriteTemporary(const std::string& target, const std::string& bytes, std::string& temporary) {
    if (const int failed = WriteBeside(target, bytes, temporary); failed != 0) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        temporary.clear();
        return Cause(failed);
    }
    return {};
}

std::string PutInPlace(const std::string& temporary, const std::string& target, const std::string& name) {
    if (std::string failed = Replace(temporary, target); !failed.empty()) return failed;
    SyncFolder(fs::path(target).parent_path().string());
    At(FaultPoint::replaced, name);
    return {};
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

std::string Replace(const std::string& temporary, const std::string& target) {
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

std::string RewriteFile(const std::string& path, const std::string& name,
                        const std::vector<CodeChanges>& steps) {
    RemoveTemporaries(path);
    const FoundFile found = ReadToRewrite(path);
    if (!found.failed.empty()) return found.failed;
    const std::string rewritten = ApplySteps(path, found.bytes, steps);
    if (rewritten == found.bytes) return {};
    if (found.readOnly) return "文件只读";
    std::string temporary;
    if (std::string failed = WriteTemporary(found.target, rewritten, temporary); !failed.empty())
        return failed;
    At(FaultPoint::temporaryWritten, name);
    return PutInPlace(temporary, found.target, name);
}

void SetFault(std::function<void(FaultPoint, const std::string&)> fault) {
    Fault() = std::move(fault);
}

void KeepWholeSecondTimes(bool whole) {
    WholeSeconds() = whole;
}

void AtFault(FaultPoint point, const std::string& name) {
    if (Fault()) Fault()(point, name);
}

std::optional<std::string> ReportBytes(const std::string& path) {
    std::optional<FileBytes> read = ReadAll(path);
    if (!read || !read->whole) return std::nullopt;
    return std::move(read->bytes);
}

namespace {

// A stored text (its length, then its bytes) as the report reads it.
std::string StoredTextOf(std::string_view stored) {
    try {
        ByteReader in(stored);
        return DecodeKeepingBytes(in.ReadRawText());
    } catch (const ArchiveEnd&) {
        return {};
    }
}

// "科目“6603”原为“6602”" for each code the step wrote in place of another that the text names now.
std::string ChangedCodesNamed(std::string_view wrote, std::string_view was, std::string_view now,
                              code_refs::TextSyntax syntax) {
    const std::vector<code_refs::NamedCode> written = code_refs::CodeTokens(wrote, syntax);
    const std::vector<code_refs::NamedCode> before = code_refs::CodeTokens(was, syntax);
    const std::vector<code_refs::NamedCode> named = code_refs::NamedCodes(now, syntax);
    std::vector<std::string> pairs;
    // A step changes code tokens only: the texts name their codes in the same order.
    for (std::size_t i = 0; i < written.size() && i < before.size(); ++i) {
        if (written[i] == before[i] || std::ranges::find(named, written[i]) == named.end()) continue;
        std::string pair =
            code_refs::KindName(written[i].kind) + "“" + written[i].code + "”原为“" + before[i].code + "”";
        if (std::ranges::find(pairs, pair) == pairs.end()) pairs.push_back(std::move(pair));
    }
    std::string text;
    for (const std::string& pair : pairs)
        text += (text.empty() ? "" : "，") + pair;
    return text;
}

}  // namespace

namespace {

// The formulas the texts a record of an earlier version kept by position replaced: `content` is the
// content that step left.
void AddFormulasAt(const std::string& content, bool report, const std::vector<ReplacedText>& texts,
                   std::vector<Formula>& formulas) {
    std::map<std::size_t, const StoredText*> beginning;
    const std::vector<StoredText> stored = ReadTexts(content, report);
    for (const StoredText& text : stored)
        beginning.emplace(text.begin, &text);
    for (const ReplacedText& replaced : texts) {
        const auto at = beginning.find(replaced.at);
        if (at == beginning.end() || at->second->end != replaced.at + replaced.length) continue;
        AddFormulas(*at->second, StoredTextOf(replaced.was), DecodeKeepingBytes(at->second->raw), formulas);
    }
}

// The formulas of the texts a record of an earlier version kept as changed in a report window.
void AddLostFormulas(bool report, const std::vector<LostText>& lost, std::vector<Formula>& formulas) {
    for (const LostText& one : lost)
        AddFormulas(one.place, report && !one.place.starts_with('#'), StoredTextOf(one.was),
                    StoredTextOf(one.wrote), formulas);
}

// A record's formulas, those it kept by position found in `content` (the content it left); nothing
// when `content` is not that content.
std::optional<std::vector<Formula>> FormulasOf(const Written& written, const std::string& content,
                                               bool report) {
    std::vector<Formula> formulas = written.formulas;
    if (ByPosition(written)) {
        if (ContentMark(content) != written.after) return std::nullopt;
        AddFormulasAt(content, report, written.texts, formulas);
    }
    AddLostFormulas(report, written.lost, formulas);
    return formulas;
}

const char* LayerName(int layer) {
    return layer == kFetchLayer ? "的取数公式" : layer == kAuditLayer ? "的审核公式" : "";
}

// The texts of a file by place, each decoded into its layers once asked for, and changed in place.
class Sheet {
  public:
    Sheet(const std::string& content, bool report) : content_(content), texts_(ReadTexts(content, report)) {
        for (std::size_t i = 0; i < texts_.size(); ++i)
            byPlace_.emplace(PlaceOf(texts_[i]), i);
    }
    bool Readable() const { return !texts_.empty(); }
    const std::vector<StoredText>& Texts() const { return texts_; }
    const StoredText* At(const std::string& place) const {
        const auto at = byPlace_.find(place);
        return at == byPlace_.end() ? nullptr : &texts_[at->second];
    }
    // The formula at the place; nothing when the place is not there.
    std::optional<std::string> FormulaAt(const std::string& place, int layer) {
        std::vector<std::string>* layers = Layers(place);
        if (!layers) return std::nullopt;
        return LayerOf(*layers, At(place)->layered ? layer : 0);
    }
    void Set(const std::string& place, int layer, const std::string& text) {
        std::vector<std::string>& layers = *Layers(place);
        const auto at = static_cast<std::size_t>(At(place)->layered ? layer : 0);
        if (at >= layers.size() && text.empty()) return;
        if (at >= layers.size()) layers.resize(at + 1);
        layers[at] = text;
        byText_.reset();
    }
    // The content with the changed texts spliced in, every other byte as it was.
    std::string Content() const {
        std::string spliced;
        spliced.reserve(content_.size() + 256);
        std::size_t copied = 0;
        for (const auto& [index, layers] : layers_) {
            const StoredText& stored = texts_[index];
            const std::string text = stored.layered ? JoinLayers(layers) : layers.front();
            if (text == DecodeKeepingBytes(stored.raw)) continue;
            ByteWriter out;
            out.WriteRawText(EncodeKeepingBytes(text));
            spliced.append(content_, copied, stored.begin - copied);
            spliced += out.Bytes();
            copied = stored.end;
        }
        return spliced.append(content_, copied);
    }
    // The places holding `text` as the formula of `layer`, as the sheet holds them now.
    std::vector<std::string> Holding(int layer, const std::string& text) {
        if (!byText_) {
            byText_.emplace();
            for (std::size_t i = 0; i < texts_.size(); ++i) {
                const StoredText& stored = texts_[i];
                if (stored.raw.empty()) continue;
                const std::string place = PlaceOf(stored);
                const auto changed = layers_.find(i);
                const std::string text =
                    changed != layers_.end() ? JoinLayers(changed->second) : DecodeKeepingBytes(stored.raw);
                if (!stored.layered) {
                    (*byText_)[{0, text}].push_back(place);
                    continue;
                }
                const std::vector<std::string> layers = SplitLayers(text);
                for (const int each : {kFetchLayer, kAuditLayer})
                    if (!LayerOf(layers, each).empty())
                        (*byText_)[{each, LayerOf(layers, each)}].push_back(place);
            }
        }
        const auto found = byText_->find({layer, text});
        return found == byText_->end() ? std::vector<std::string>() : found->second;
    }

  private:
    std::vector<std::string>* Layers(const std::string& place) {
        const auto at = byPlace_.find(place);
        if (at == byPlace_.end()) return nullptr;
        auto [layers, added] = layers_.try_emplace(at->second);
        if (added) {
            const StoredText& stored = texts_[at->second];
            const std::string text = DecodeKeepingBytes(stored.raw);
            layers->second = stored.layered ? SplitLayers(text) : std::vector<std::string>{text};
        }
        return &layers->second;
    }
    const std::string& content_;
    std::vector<StoredText> texts_;
    std::map<std::string, std::size_t> byPlace_;
    std::map<std::size_t, std::vector<std::string>> layers_;  // by text, in the order of the content
    std::optional<std::map<std::pair<int, std::string>, std::vector<std::string>>> byText_;
};

// A formula a put-back leaves as it stands (`now`): the changes after it leave it too, and what the
// put-back wrote keeps it (its place, the text left and the text before the step) for a restore that
// takes the step again.
void Leave(const Formula& formula, const std::string& now, LeftAlone& keep, Written& back) {
    Formula left{formula.place, formula.layer, now, formula.was};
    keep[KeyOf(formula.place, formula.layer)] = left;
    if (std::ranges::find(back.named, left) == back.named.end()) back.named.push_back(std::move(left));
}

// A formula a put-back leaves on the codes a step wrote, told once the steps after it are known: the
// code it had ("原为") follows the changes the restored year took after that step, so that the advice
// names that year's account.
struct Unreached {
    std::string where;  // " C5的取数公式"
    std::string place;
    int layer = 0;
    code_refs::TextSyntax syntax = code_refs::TextSyntax::formula;
    std::string wrote;
    std::string was;
    std::string now;
    bool unchained = false;  // in a file rewritten otherwise since the step
};

void Unreach(const StoredText& stored, const Formula& formula, const std::string& now, bool unchained,
             std::vector<Unreached>& unreached) {
    std::string where = stored.Where() + LayerName(formula.layer);
    if (std::ranges::find(unreached, where, &Unreached::where) != unreached.end()) return;
    unreached.push_back({std::move(where), formula.place, formula.layer, stored.syntax, formula.wrote,
                         formula.was, now, unchained});
}

// " C5的取数公式“yjm(6603,12)+1”：科目“6603”原为“6602”" for a formula that still names a code the step
// wrote in place of another; "" for one that names none.
std::string NamedLine(const Unreached& formula) {
    if (formula.wrote == formula.was) return {};
    const std::string codes = ChangedCodesNamed(formula.wrote, formula.was, formula.now, formula.syntax);
    if (codes.empty()) return {};
    return formula.where + "“" + ShownText(formula.now) + "”：" + codes;
}

// The formulas of steps taken by a file rewritten otherwise since (another program, a copy put over
// it): the record says nothing of what stands at their places now, so none is put back. Each is named
// and left where the record says the step wrote it: at its place while that holds the formula the step
// wrote, else wherever that formula stands. A formula that merely names the same code is not one the
// step wrote.
void NameWhereWritten(Sheet& sheet, const std::vector<Formula>& formulas, Written& back, LeftAlone& keep,
                      std::vector<Unreached>& unreached) {
    // A formula a later step just put back may hold what such a step wrote: it is looked at too.
    std::set<std::string> done;
    for (const Formula& formula : back.named)
        done.insert(KeyOf(formula.place, formula.layer));
    for (const Formula& formula : formulas) {
        if (formula.wrote.empty() || formula.wrote == formula.was) continue;
        const std::vector<std::string> places = sheet.FormulaAt(formula.place, formula.layer) == formula.wrote
                                                    ? std::vector<std::string>{formula.place}
                                                    : sheet.Holding(formula.layer, formula.wrote);
        for (const std::string& place : places) {
            if (!done.insert(KeyOf(place, formula.layer)).second) continue;
            Leave({place, formula.layer, formula.wrote, formula.was}, formula.wrote, keep, back);
            Unreach(*sheet.At(place), formula, formula.wrote, true, unreached);
        }
    }
}

// The codes the restored year gave up in the steps a put-back undoes (`changes`, at once): each is the
// code the put-back takes another one back to. A formula naming such a code before the steps was
// rewritten by them, so one naming it now that no record holds was written since. A code no change
// takes another back to (the target of a merge, a code renamed onto) may be named by formulas older
// than the steps, which they rightly left.
using KindCode = std::pair<code_refs::CodeKind, std::string>;
std::set<KindCode> GivenUp(const CodeChanges& changes) {
    std::set<KindCode> seen;
    std::set<KindCode> given;
    for (const CodeChange& change : changes)
        if (seen.insert({change.kind, change.oldCode}).second && change.newCode != change.oldCode)
            given.insert({change.kind, change.newCode});
    return given;
}

// The code, or an account's sub-account, is one of `given`.
bool GivenUpCode(const std::set<KindCode>& given, const code_refs::NamedCode& named) {
    for (std::string code = named.code;;) {
        if (given.contains({named.kind, code})) return true;
        const std::size_t dash = code.rfind('-');
        if (named.kind != code_refs::CodeKind::account || dash == std::string::npos) return false;
        code.resize(dash);
    }
}

// The formulas of the file the record knows nothing of that name a code the restored year gave up in
// the put-back's steps (typed in a report window where the record could not follow, or written by
// another program): what each means in the restored year cannot be known, so each is named, with the
// code the year had before the steps, and left as it stands. The formulas the put-back wrote or left
// are passed over.
void NameUnknown(Sheet& sheet, const CodeChanges& changes, bool unchained, const Written& record,
                 Written& back, LeftAlone& keep, std::vector<Unreached>& unreached) {
    if (changes.empty() || changes.front().newCode.empty()) return;
    const std::set<KindCode> given = GivenUp(changes);
    const auto sinceTheSteps = [&](const std::string& now, const std::string& was,
                                   code_refs::TextSyntax syntax) {
        const std::vector<code_refs::NamedCode> named = code_refs::CodeTokens(now, syntax);
        const std::vector<code_refs::NamedCode> before = code_refs::CodeTokens(was, syntax);
        for (std::size_t i = 0; i < named.size() && i < before.size(); ++i)
            if (named[i] != before[i] && GivenUpCode(given, named[i])) return true;
        return false;
    };
    std::set<std::string> done;
    for (const std::vector<Formula>* formulas : {&back.formulas, &back.named})
        for (const Formula& formula : *formulas)
            done.insert(KeyOf(formula.place, formula.layer));
    for (const auto& [key, formula] : keep)
        done.insert(key);
    // Named when a step was not taken, and still as they stood: in the codes before it.
    for (const Formula& formula : record.named)
        if (formula.wrote == formula.was && sheet.FormulaAt(formula.place, formula.layer) == formula.wrote)
            done.insert(KeyOf(formula.place, formula.layer));
    const std::vector<std::string> search = SearchTexts(changes);
    for (const StoredText& stored : sheet.Texts()) {
        if (!HoldsAny(stored.raw, search)) continue;
        const std::string place = PlaceOf(stored);
        for (const int layer :
             stored.layered ? std::vector<int>{kFetchLayer, kAuditLayer} : std::vector<int>{0}) {
            const std::optional<std::string> now = sheet.FormulaAt(place, layer);
            if (!now || done.contains(KeyOf(place, layer))) continue;
            const std::string was = code_refs::Rewrite(*now, stored.syntax, changes);
            if (was == *now || !sinceTheSteps(*now, was, stored.syntax)) continue;
            Leave({place, layer, *now, was}, *now, keep, back);
            Unreach(stored, {place, layer, *now, was}, *now, unchained, unreached);
        }
    }
}

// The formulas of `record` put back in `content` where each still is what the step wrote, the others
// named in `unreached` and kept from the changes after it; what that wrote, or nothing when the record
// cannot be taken: kept by position in content the file no longer holds, a file no report, or one
// rewritten otherwise since the step (its formulas are named).
std::optional<Written> PutBackFormulas(const std::string& path, std::string& content, const FileStep& step,
                                       std::vector<Unreached>& unreached, LeftAlone& keep) {
    const Written& record = *step.putBack;
    const bool report = GetFileExt(path) == "KVZ";
    if (record.after == kUnreadable) return std::nullopt;
    std::optional<std::vector<Formula>> formulas = FormulasOf(record, content, report);
    if (!formulas) return std::nullopt;
    Sheet sheet(content, report);
    const auto standing = [](const Formula& formula) { return formula.wrote == formula.was; };
    if (formulas->empty() && record.retyped.empty() && std::ranges::all_of(record.named, standing)) {
        // Nothing to put back (a step the file did not take): what no record holds is named all the same.
        Written back{ContentMark(content), {}};
        if (sheet.Readable()) NameUnknown(sheet, step.changes, true, record, back, keep, unreached);
        return back;
    }
    if (!sheet.Readable()) return std::nullopt;
    Written back{{}, {}};
    if (ContentMark(content) != record.after) {
        // Rewritten otherwise since the step left it: a place the record holds may hold another formula
        // now, so nothing is written; each formula the steps wrote is named where it stands.
        std::vector<Formula> all = *formulas;
        all.insert(all.end(), record.named.begin(), record.named.end());
        all.insert(all.end(), record.retyped.begin(), record.retyped.end());
        NameWhereWritten(sheet, all, back, keep, unreached);
        NameUnknown(sheet, step.changes, true, record, back, keep, unreached);
        return std::nullopt;
    }
    for (const Formula& formula : *formulas) {
        const std::optional<std::string> now = sheet.FormulaAt(formula.place, formula.layer);
        if (!now) continue;  // the cell or variable is gone: nothing there names the code
        if (*now == formula.wrote) {
            sheet.Set(formula.place, formula.layer, formula.was);
            back.formulas.push_back({formula.place, formula.layer, formula.was, formula.wrote});
            continue;
        }
        // Changed in a window since the step. Typed over what the step wrote, it is named as typed
        // (below); one that names none of the codes the step wrote is of the year before it already:
        // the changes a restore takes again rewrite it like any other.
        if (std::ranges::any_of(record.retyped, AtPlaceOf(formula))) continue;
        if (ChangedCodesNamed(formula.wrote, formula.was, *now, sheet.At(formula.place)->syntax).empty())
            continue;
        Leave(formula, *now, keep, back);
        Unreach(*sheet.At(formula.place), formula, *now, false, unreached);
    }
    // Typed in a window between two steps: named at its place while the restored year has other codes
    // for what it names.
    for (const Formula& formula : record.retyped) {
        const std::optional<std::string> now = sheet.FormulaAt(formula.place, formula.layer);
        if (!now || formula.was == formula.wrote) continue;
        Leave(formula, *now, keep, back);
        Unreach(*sheet.At(formula.place), formula, *now, false, unreached);
    }
    // The steps of `named` were taken by a file rewritten otherwise before the later steps.
    NameWhereWritten(sheet, record.named, back, keep, unreached);
    NameUnknown(sheet, step.changes, !record.named.empty(), record, back, keep, unreached);
    content = sheet.Content();
    back.after = ContentMark(content);
    return back;
}

// A change after a refused put-back is not the file's: each formula it would have rewritten in
// `content` (what the changes before it would have left) is named, with the code the restored year
// has for what it names, and left as it stands.
void NameNotTaken(bool report, const FileStep& step, LeftAlone& keep, std::string& content,
                  std::vector<Unreached>& unreached) {
    for (const Formula& formula : step.keep)
        keep.try_emplace(KeyOf(formula.place, formula.layer), formula);
    std::vector<TextReference> ignored;
    std::vector<Formula> formulas;
    std::vector<Formula> left;
    const std::string before = content;
    content = FileReferences({}, before, report, step.changes, ignored, &formulas,
                             keep.empty() ? nullptr : &keep, &left);
    if (formulas.empty()) return;
    Sheet sheet(before, report);
    for (const Formula& formula : formulas)
        if (const StoredText* stored = sheet.At(formula.place))
            Unreach(*stored, {formula.place, formula.layer, formula.was, formula.wrote}, formula.was, true,
                    unreached);
}

// A cell's place after the rows and columns a report window inserted and deleted; nothing for one
// deleted. A variable stays where it is.
std::optional<std::string> Moved(const std::string& place, const std::vector<CBbStructEdit>& edits) {
    if (place.starts_with('#') || edits.empty()) return place;
    int column = 0;
    int row = 0;
    if (std::sscanf(place.c_str(), "%d:%d", &column, &row) != 2) return place;
    const auto move = [](int& at, int from, int count) {
        if (count > 0 && at >= from) at += count;
        if (count < 0 && at >= from) {
            if (at < from - count) return false;
            at += count;
        }
        return true;
    };
    for (const CBbStructEdit& edit : edits)
        if (!move(row, edit.row, edit.rows) || !move(column, edit.column, edit.columns)) return std::nullopt;
    return std::to_string(column) + ":" + std::to_string(row);
}

}  // namespace

Rewritten ApplyFileSteps(const std::string& path, const std::string& bytes,
                         const std::vector<FileStep>& steps) {
    const bool report = GetFileExt(path) == "KVZ";
    Rewritten rewritten{bytes, {}, {}};
    std::string& content = rewritten.content;
    LeftAlone keep;              // the formulas a put-back left: the changes after it leave them too
    bool stopped = false;        // a put-back refused: the steps after it are not the file's either
    std::string refusedContent;  // what the changes after a refused put-back would have rewritten
    std::vector<Unreached> unreached;
    for (const FileStep& step : steps) {
        // The year's codes took the change whether the file takes it or not.
        if (!step.putBack && !step.changes.empty() && !step.changes.front().newCode.empty())
            for (Unreached& formula : unreached)
                if (code_refs::Names(formula.was, formula.syntax, step.changes))
                    formula.was = code_refs::Rewrite(formula.was, formula.syntax, step.changes);
        if (stopped) {
            rewritten.written.push_back(Written{ContentMark(content), {}});
            rewritten.refused.push_back(true);
            if (!step.putBack) NameNotTaken(report, step, keep, refusedContent, unreached);
            continue;
        }
        if (step.putBack) {
            std::optional<Written> back = PutBackFormulas(path, content, step, unreached, keep);
            stopped = !back;
            if (stopped) refusedContent = content;
            rewritten.refused.push_back(!back);
            rewritten.written.push_back(back ? std::move(*back) : Written{ContentMark(content), {}});
            continue;
        }
        // A change a restore takes again leaves what the put-back before it left, and so do the ones
        // after it.
        for (const Formula& formula : step.keep)
            keep.try_emplace(KeyOf(formula.place, formula.layer), formula);
        std::vector<TextReference> ignored;
        Written written;
        content = FileReferences({}, content, report, step.changes, ignored, &written.formulas,
                                 keep.empty() ? nullptr : &keep, &written.named);
        written.after = ContentMark(content);
        rewritten.written.push_back(std::move(written));
        rewritten.refused.push_back(false);
    }
    for (const Unreached& formula : unreached)
        if (std::string line = NamedLine(formula); !line.empty()) {
            (formula.unchained ? rewritten.unchained : rewritten.changed).push_back(std::move(line));
            rewritten.told.push_back({formula.place, formula.layer, formula.now, formula.now});
        }
    return rewritten;
}

Written CarryWritten(const std::string& path, const std::string& from, const std::string& to,
                     const Written& written, const std::vector<CBbStructEdit>& edits) {
    // Only the step that left what the window read still stands in it as it wrote it: a formula of an
    // earlier one may hold what a later step wrote, and is not looked for elsewhere.
    const bool current = written.after == ContentMark(from);
    const bool report = GetFileExt(path) == "KVZ";
    const std::optional<std::vector<Formula>> formulas = FormulasOf(written, from, report);
    if (!formulas) return written;  // kept by position in content the window did not read
    Sheet sheet(to, report);
    Written carried{ContentMark(to), {}};
    std::set<std::string> taken;
    const auto take = [&](const std::string& place, const Formula& formula, std::vector<Formula>& into) {
        if (!taken.insert(KeyOf(place, formula.layer)).second) return;
        into.push_back({place, formula.layer, formula.wrote, formula.was});
    };
    for (const Formula& formula : *formulas) {
        const std::optional<std::string> place = Moved(formula.place, edits);
        if (!place) continue;  // its row or column deleted: nothing names the code
        if (sheet.FormulaAt(*place, formula.layer) == formula.wrote) {
            take(*place, formula, carried.formulas);
            continue;
        }
        // Moved otherwise (cut and pasted): the one place that holds it.
        const std::vector<std::string> holding =
            current ? sheet.Holding(formula.layer, formula.wrote) : std::vector<std::string>();
        if (holding.size() == 1 && !taken.contains(KeyOf(holding.front(), formula.layer)))
            take(holding.front(), formula, carried.formulas);
        else if (sheet.At(*place))
            take(*place, formula, carried.formulas);  // changed in the window: named at a restore
    }
    for (auto [from, into] :
         {std::pair{&written.named, &carried.named}, {&written.retyped, &carried.retyped}})
        for (const Formula& formula : *from)
            if (const std::optional<std::string> place = Moved(formula.place, edits);
                place && sheet.At(*place))
                into->push_back({*place, formula.layer, formula.wrote, formula.was});
    return carried;
}

std::vector<TypedFormula> TypedFormulas(const std::string& path, const std::string& from,
                                        const std::string& to, const std::vector<CBbStructEdit>& edits) {
    const bool report = GetFileExt(path) == "KVZ";
    Sheet before(from, report);
    Sheet after(to, report);
    std::map<std::string, std::string> was;  // by place in `to`, the place it had in `from`
    for (const StoredText& text : before.Texts())
        if (const std::optional<std::string> place = Moved(PlaceOf(text), edits))
            was.emplace(*place, PlaceOf(text));
    std::vector<TypedFormula> typed;
    for (const StoredText& text : after.Texts()) {
        const std::string place = PlaceOf(text);
        for (const int layer :
             text.layered ? std::vector<int>{kFetchLayer, kAuditLayer} : std::vector<int>{0}) {
            const std::string now = after.FormulaAt(place, layer).value_or(std::string());
            if (now.empty() || code_refs::NamedCodes(now, text.syntax).empty()) continue;
            const auto at = was.find(place);
            if (at != was.end() && before.FormulaAt(at->second, layer) == now) continue;
            typed.push_back({{place, layer, now, now}, text.syntax});
        }
    }
    return typed;
}

std::vector<std::string> LostLines(const std::string& path, std::string_view content,
                                   const std::vector<LostText>& lost) {
    std::vector<std::string> lines;
    if (lost.empty()) return lines;
    std::vector<StoredText> texts = ReadTexts(content, GetFileExt(path) == "KVZ");
    std::map<std::string, StoredText*> byPlace;
    for (StoredText& text : texts)
        byPlace.emplace(PlaceOf(text), &text);
    for (const LostText& one : lost) {
        const auto at = byPlace.find(one.place);
        if (at == byPlace.end()) continue;  // the cell or variable is gone: nothing there names the code
        const StoredText& stored = *at->second;
        const std::string now = DecodeKeepingBytes(stored.raw);
        const auto line = [&](std::string_view wrote, std::string_view was, std::string_view text,
                              const std::string& where) {
            if (wrote == was) return;
            const std::string codes = ChangedCodesNamed(wrote, was, text, stored.syntax);
            if (!codes.empty()) lines.push_back(where + "“" + ShownText(text) + "”：" + codes);
        };
        const std::string wrote = StoredTextOf(one.wrote);
        const std::string was = StoredTextOf(one.was);
        if (!stored.layered) {
            line(wrote, was, now, stored.Where());
            continue;
        }
        const std::vector<std::string> wroteLayers = SplitLayers(wrote);
        const std::vector<std::string> wasLayers = SplitLayers(was);
        const std::vector<std::string> nowLayers = SplitLayers(now);
        const auto layer = [](const std::vector<std::string>& layers, std::size_t i) {
            return i < layers.size() ? std::string_view(layers[i]) : std::string_view();
        };
        for (const auto& [i, name] :
             {std::pair<std::size_t, const char*>{1, "的取数公式"}, {2, "的审核公式"}})
            line(layer(wroteLayers, i), layer(wasLayers, i), layer(nowLayers, i), stored.Where() + name);
    }
    return lines;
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

void RegisterReportFileCodePlaces() {
    const auto find = [](CDaoDatabase* db, const CodeChanges& changes, std::vector<TextReference>& found,
                         code_refs::SearchGaps& gaps) {
        const auto folder = AccountSetFolder(db);
        if (!folder) return;
        auto more = report_files::FindReferences(folder->string(), changes, gaps, PendingStepsByFile(db));
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    const auto mayChange = [](CDaoDatabase* db, const std::vector<TextReference>& references,
                              const CodeChanges& changes) {
        return report_files::MayChange(references, changes) && MayChangeOpenReports(db, references, changes);
    };
    const auto record = [](CDaoDatabase* db, const CodeChanges& changes,
                           const std::vector<TextReference>& references) {
        const auto folder = AccountSetFolder(db);
        if (folder) RecordPendingFiles(db, folder->string(), changes, references);
    };
    const auto complete = [](CDaoDatabase* db, code_refs::Completion completion) {
        const auto folder = AccountSetFolder(db);
        if (folder) CompletePendingFiles(db, folder->string(), completion);
    };
    code_refs::SetOutsidePlaces(
        {find, mayChange, record, complete, kNote, RecordBeforeRestore, SettleRestoredFiles});
    code_refs::SetImportedYearSettle(SettleImportedFiles);
}
