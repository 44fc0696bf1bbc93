#include "reports/report_file_code_refs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/path_helpers.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "reports/bb_walk_areas.h"
#include "reports/kwbb_archive.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"

namespace fs = std::filesystem;
using code_refs::CodeChange;
using code_refs::OutsideFile;
using code_refs::TextReference;

namespace {

constexpr const char* kNote =
    "账套文件夹以外保存的报表文件没有查找；打开任何报表按F5计算时，信息框都会列出其公式中已不存在的代码。";

// One text of a file that may name codes: where its bytes stand and where it stands in the report.
struct StoredText {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
    std::string where;     // " C5" for a cell, "的变量#fy" for a variable
    bool layered = false;  // a report file's cell: only its fetch and audit layers are formulas
};

StoredText ReadOne(ByteReader& in, std::string where, bool layered) {
    StoredText stored;
    stored.begin = in.Position();
    stored.text = in.ReadText();
    stored.end = in.Position();
    stored.where = std::move(where);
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
        texts.push_back(ReadOne(in, "的变量" + name, false));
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
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                texts.push_back(ReadOne(in, " " + BbCellName(column, row), report));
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

// Adds the references of one stored text; answers the text with the change applied.
std::string Collect(const StoredText& stored, const std::string& label, const CodeChange& change,
                    std::vector<TextReference>& found) {
    const auto formula = [&](const std::string& text, const std::string& where) {
        if (!code_refs::Names(text, code_refs::TextSyntax::formula, change)) return text;
        std::string rewritten =
            change.newCode.empty() ? text : code_refs::Rewrite(text, code_refs::TextSyntax::formula, change);
        found.push_back({code_refs::kOutsidePlace, 0, label + where, text, rewritten, {}});
        return rewritten;
    };
    if (!stored.layered) return formula(stored.text, stored.where);
    std::vector<std::string> layers = SplitLayers(stored.text);
    if (layers.size() > 1) layers[1] = formula(layers[1], stored.where + "的取数公式");
    if (layers.size() > 2) layers[2] = formula(layers[2], stored.where + "的审核公式");
    return JoinLayers(layers);
}

// The text every token of the code contains: the code, or an entry type's number (0001 or 1).
std::string SearchText(const CodeChange& change) {
    if (change.kind != code_refs::CodeKind::entryType) return change.oldCode;
    const std::size_t digit = change.oldCode.find_first_not_of('0');
    return digit == std::string::npos ? std::string("0") : change.oldCode.substr(digit);
}

// The references in one file's bytes, sharing the file with its new content: the changed texts
// spliced in, every other byte as it was.
std::vector<TextReference> FileReferences(const fs::path& path, const std::string& name,
                                          const std::string& bytes, const CodeChange& change) {
    std::vector<TextReference> found;
    const std::string search = SearchText(change);
    if (bytes.find(search) == std::string::npos) return found;
    const std::string label = "报表文件“" + name + "”";
    std::string spliced;
    std::size_t copied = 0;
    for (const StoredText& stored : ReadTexts(bytes, GetFileExt(path.string()) == "KVZ")) {
        if (stored.text.find(search) == std::string::npos) continue;
        const std::string rewritten = Collect(stored, label, change, found);
        if (rewritten == stored.text) continue;
        ByteWriter text;
        text.WriteText(rewritten);
        spliced.append(bytes, copied, stored.begin - copied);
        spliced += text.Bytes();
        copied = stored.end;
    }
    if (found.empty()) return found;
    auto file = std::make_shared<OutsideFile>();
    file->path = path.string();
    file->name = name;
    if (!change.newCode.empty()) file->bytes = spliced.append(bytes, copied);
    if (!change.newCode.empty()) file->read = bytes;
    for (TextReference& reference : found)
        reference.file = file;
    return found;
}

constexpr int kMaxDepth = 4;

std::vector<fs::path> ReportFilesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // Reports lie a few levels below the account set (year, month, report, sub-table); a year
        // file kept in a larger folder does not make every rename walk all of it.
        std::error_code kind;
        if (entry->is_directory(kind) &&
            (entry.depth() >= kMaxDepth || entry->path().filename().string().starts_with('.'))) {
            entry.disable_recursion_pending();
            continue;
        }
        const std::string ext = GetFileExt(entry->path().filename().string());
        if ((ext == "KVZ" || ext == "WMX") && entry->is_regular_file(kind)) files.push_back(entry->path());
    }
    std::ranges::sort(files);
    return files;
}

// The whole file; nothing when it cannot be read.
std::optional<std::string> ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof()) return std::nullopt;
    return bytes;
}

std::string Cause(int error) {
    if (error == ENOSPC || error == EFBIG || error == EDQUOT) return "磁盘已满（或已达到容许的大小）";
    if (error == EACCES || error == EPERM || error == EROFS) return "文件夹只读或没有写入的权限";
    if (error == EIO) return "发生输入输出错误";
    return "系统错误" + std::to_string(error);
}

std::string ChangeText(const CodeChange& change) {
    return code_refs::KindName(change.kind) + "“" + change.oldCode + "”";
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

// A rename lasts a power cut only once the folder that holds the name is synced.
void SyncFolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class TemporaryFiles final : public code_refs::PendingFiles {
  public:
    explicit TemporaryFiles(CodeChange change) : change_(std::move(change)) {}
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
    ~TemporaryFiles() override {
        for (const Written& written : written_)
            if (!written.temporary.empty()) ::unlink(written.temporary.c_str());
    }

    // False after telling the user: nothing changed anywhere.
    bool Write(const std::shared_ptr<const OutsideFile>& file) {
        Written& written = written_.emplace_back(Written{file, {}});
        const int error = WriteBeside(file->path, file->bytes, written.temporary);
        if (error == 0) return true;
        platform::prompt().message("报表文件“" + file->name + "”的新内容不能写入：" + Cause(error) + "。\n" +
                                       ChangeText(change_) + "没有改为“" + change_.newCode +
                                       "”，年度文件和报表文件都没有改动。",
                                   platform::Icon::Stop);
        return false;
    }

    void Replace() override {
        std::string failed;
        for (Written& written : written_) {
            if (::rename(written.temporary.c_str(), written.file->path.c_str()) == 0) {
                written.temporary.clear();
                SyncFolderOf(written.file->path);
                continue;
            }
            failed += "报表文件“" + written.file->name + "”：" + Cause(errno) + "\n";
        }
        if (failed.empty()) return;
        platform::prompt().message(ChangeText(change_) + "已改为“" + change_.newCode +
                                       "”，但下列报表文件未能更新，其中仍是“" + change_.oldCode + "”：\n" +
                                       failed +
                                       "请打开这些报表改正公式（按F5计算时信息框会列出不存在的代码）。",
                                   platform::Icon::Exclamation);
    }

  private:
    struct Written {
        std::shared_ptr<const OutsideFile> file;
        std::string temporary;
    };
    CodeChange change_;
    std::vector<Written> written_;
};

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

}  // namespace

namespace report_files {

std::vector<TextReference> FindReferences(const std::string& folder, const CodeChange& change) {
    std::vector<TextReference> found;
    if (folder.empty() || change.oldCode.empty()) return found;
    for (const fs::path& path : ReportFilesBelow(folder)) {
        const std::optional<std::string> bytes = ReadAll(path);
        if (!bytes) continue;
        auto more = FileReferences(path, path.lexically_relative(folder).generic_string(), *bytes, change);
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return found;
}

std::unique_ptr<code_refs::PendingFiles> Prepare(const std::vector<TextReference>& references,
                                                 const CodeChange& change) {
    std::vector<std::shared_ptr<const OutsideFile>> files;
    for (const TextReference& reference : references)
        if (reference.file && !reference.file->bytes.empty() &&
            std::ranges::find(files, reference.file) == files.end())
            files.push_back(reference.file);
    const std::vector<std::string> open = OpenReportFiles();
    std::string names;
    for (const auto& file : files)
        if (IsOpen(file->path, open)) names += (names.empty() ? "“" : "、“") + file->name + "”";
    if (!names.empty()) {
        platform::prompt().message("报表文件" + names + "正在报表窗口中打开，窗口存盘时会写回旧的代码。\n" +
                                       "请先关闭报表窗口，再修改" + ChangeText(change) + "。",
                                   platform::Icon::Stop);
        return nullptr;
    }
    // Another program may have saved a file while the question was open: its new content would be lost.
    for (const auto& file : files)
        if (ReadAll(file->path) != file->read) {
            platform::prompt().message("报表文件“" + file->name + "”在查找之后已被其他程序修改，" +
                                           ChangeText(change) + "没有改为“" + change.newCode +
                                           "”，年度文件和报表文件都没有改动。请重新修改。",
                                       platform::Icon::Stop);
            return nullptr;
        }
    auto pending = std::make_unique<TemporaryFiles>(change);
    for (const auto& file : files)
        if (!pending->Write(file)) return nullptr;
    return pending;
}

}  // namespace report_files

void RegisterReportFileCodePlaces() {
    const auto find = [](CDaoDatabase* db, const CodeChange& change, std::vector<TextReference>& found) {
        std::error_code error;
        if (!db || !fs::is_regular_file(db->name(), error)) return;
        const fs::path folder = fs::absolute(db->name(), error).parent_path();
        auto more = report_files::FindReferences(folder.string(), change);
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    code_refs::SetOutsidePlaces({find, report_files::Prepare, kNote});
}
