// Report files (*.KVZ, the whole sheet) and sub-table files (*.WMX, the cell texts only).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "core/number_text.h"
#include "core/path_helpers.h"
#include "platform/kept_file.h"
#include "platform/prompt.h"
#include "reports/kwbb_archive.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_file_beside.h"
#include "reports/kwbb_file_stamp.h"

namespace {

void Show(std::string_view text) {
    platform::prompt().message(text, platform::Icon::Exclamation);
}

// A file message with the file's name in place of %1.
void ShowFileMessage(std::string_view text, const std::string& path) {
    Show(StrReplace(text, "%1", path));
}

void WritePair(ByteWriter& out, const CBbPair& pair) {
    out.WriteInt(pair.x);
    out.WriteInt(pair.y);
}

void WriteRect(ByteWriter& out, const CBbRect& rect) {
    out.WriteInt(rect.left);
    out.WriteInt(rect.top);
    out.WriteInt(rect.right);
    out.WriteInt(rect.bottom);
}

// Two statements, so x is taken from the stream before y, the order in which WritePair puts them.
CBbPair ReadPair(ByteReader& in) {
    CBbPair pair;
    pair.x = in.ReadInt();
    pair.y = in.ReadInt();
    return pair;
}

CBbRect ReadRect(ByteReader& in) {
    CBbRect rect;
    rect.left = in.ReadInt();
    rect.top = in.ReadInt();
    rect.right = in.ReadInt();
    rect.bottom = in.ReadInt();
    return rect;
}

// A stored list: its count, then its items; a count of 0 or less leaves the list as it was.
template <class T, class ReadItem>
void ReadList(ByteReader& in, std::vector<T>& list, std::size_t itemBytes, ReadItem readItem) {
    const std::int32_t count = in.ReadInt();
    if (count <= 0) return;
    // Asked before the resize, so that a count from a damaged file is held against its least size
    // in bytes before memory is taken for it.
    in.ExpectItems(count, itemBytes);
    list.resize(static_cast<std::size_t>(count));
    for (T& item : list)
        item = readItem(in);
}

enum class FileKind { Report, SubTable, Other };

// The extension is compared in capitals and without a dot, so this relies on GetFileExt giving it
// in that form. Loading and saving both choose their format here, by the name and not by the
// content.
FileKind KindOf(const std::string& path) {
    const std::string ext = GetFileExt(path);
    if (ext == "KVZ") return FileKind::Report;
    if (ext == "WMX") return FileKind::SubTable;
    return FileKind::Other;
}

}  // namespace

void CKwbbData::StoreTexts(ByteWriter& out) const {
    if (nRowNum < 0 || nColNum < 0) {
        Show("空文件，不予存盘");
        return;
    }
    // Columns go before rows, and LoadTexts reads them in that order.
    out.WriteInt(nColNum);
    out.WriteInt(nRowNum);
    const std::size_t count = static_cast<std::size_t>(nRowNum) * static_cast<std::size_t>(nColNum);
    // A cell list shorter than rows times columns is filled up with empty texts, so the number of
    // texts agrees with the two counts just written.
    for (std::size_t i = 0; i < count; ++i)
        out.WriteText(i < aCells.size() ? aCells[i] : std::string());
}

void CKwbbData::StoreHeader(ByteWriter& out) const {
    out.WriteText(sCopyRight);
    out.WriteText(sWritePsd);
    out.WriteText(sReadPsd);
}

// The format has no tags or offsets: a value is known only by its place. A change in the order or
// number of writes here needs the same change in LoadReport, and files already saved keep the old
// order.
void CKwbbData::StoreReport(ByteWriter& out) const {
    StoreHeader(out);
    StoreTexts(out);
    const std::size_t cells = static_cast<std::size_t>(std::max(nRowNum, 0)) * std::max(nColNum, 0);
    // Lines belong to the corners of the grid, one more than the cells in each direction: 2 rows
    // by 3 columns give 6 cells but 3 * 4 = 12 points. The max with 0 keeps a negative count from
    // turning into a huge unsigned one.
    const std::size_t points = static_cast<std::size_t>(std::max(nRowNum + 1, 0)) * std::max(nColNum + 1, 0);
    // Gives a default item past the end of a list, so a list that is too short still fills its
    // whole block and the blocks after it stay where the reader expects them.
    const auto at = [](const auto& list, std::size_t i) {
        return i < list.size() ? list[i] : typename std::decay_t<decltype(list)>::value_type{};
    };
    for (std::size_t i = 0; i < cells; ++i) {
        WritePair(out, at(aAlign, i));
        WritePair(out, at(aAlignFrom, i));
        WritePair(out, at(aAlignTo, i));
    }
    for (std::size_t i = 0; i < cells; ++i)
        out.WriteInt(at(aBackColor, i));
    for (std::size_t i = 0; i < cells; ++i)
        WritePair(out, at(aNumFormat, i));
    for (std::size_t i = 0; i < points; ++i)
        WritePair(out, at(aLineType, i));
    for (std::size_t i = 0; i < points; ++i)
        WritePair(out, at(aLineColor, i));
    for (int c = 0; c < nColNum; ++c)
        out.WriteInt(at(aColWidth, static_cast<std::size_t>(c)));
    for (int r = 0; r < nRowNum; ++r)
        out.WriteInt(at(aRowHeight, static_cast<std::size_t>(r)));
    out.WriteInt(nLpFact);
    out.WriteInt(nScrFact);
    WritePair(out, ptCur);
    out.WriteInt(nEditFirst);
    out.WriteInt(nCaret);
    out.WriteInt(nSelMode);
    out.WriteInt(nTextSelFrom);
    out.WriteInt(nTextSelTo);
    WritePair(out, ptSelFrom);
    WritePair(out, ptSelTo);
    // The areas, the page breaks and the variables carry their own counts, since their lengths
    // don't follow from the rows and columns.
    out.WriteInt(static_cast<std::int32_t>(aAreas.size()));
    for (const CBbRect& area : aAreas)
        WriteRect(out, area);
    WriteRect(out, rectBound);
    WriteRect(out, rectStatic);
    // The file holds the paper size unturned: a landscape sheet with 297 by 210 in memory is
    // stored as 210, 297. LoadReport turns it back.
    if (IsLandscape())
        WritePair(out, {sizePaper.y, sizePaper.x});
    else
        WritePair(out, sizePaper);
    out.WriteInt(static_cast<std::int32_t>(aColBreaks.size()));
    for (std::int32_t value : aColBreaks)
        out.WriteInt(value);
    out.WriteInt(static_cast<std::int32_t>(aRowBreaks.size()));
    for (std::int32_t value : aRowBreaks)
        out.WriteInt(value);
    out.WriteInt(nPrintMode);
    out.WriteInt(static_cast<std::int32_t>(varTable.m_vars.size()));
    for (const CKwVar& variable : varTable.m_vars) {
        out.WriteText(variable.m_strName);
        out.WriteText(variable.m_strExp);
        out.WriteInt(variable.m_nType);
        out.WriteText(variable.m_strNote);
    }
}

bool CKwbbData::LoadTexts(ByteReader& in) {
    nColNum = in.ReadInt();
    // The row count is read only after a usable column count; otherwise nRowNum keeps its old
    // value, and the test below already fails on the columns.
    if (nColNum > 0) nRowNum = in.ReadInt();
    if (nColNum <= 0 || nRowNum <= 0) {
        Show("空文件！");
        return false;
    }
    if (!bb::SizeFits(nRowNum, nColNum)) {
        Show("非预期的文件格式。");
        return false;
    }
    // The cast makes the product 64-bit: 50,000 by 50,000 is 2,500,000,000, more than a 32-bit int
    // holds.
    const std::int64_t count = static_cast<std::int64_t>(nRowNum) * nColNum;
    // A text is counted as at least one byte, so this is a lower bound that an intact file meets
    // even when its cells are empty.
    in.ExpectItems(count, 1);
    aCells.resize(static_cast<std::size_t>(count));
    for (std::string& cell : aCells)
        cell = in.ReadText();
    return true;
}

bool CKwbbData::LoadHeader(ByteReader& in) {
    sCopyRight = in.ReadText();
    // The first text serves as the mark of the format. On a mismatch nothing further is read, as
    // the bytes after it could mean anything.
    if (sCopyRight != bb::kCopyRight) {
        Show("非Quibra报表软件！");
        return false;
    }
    sWritePsd = in.ReadText();
    sReadPsd = in.ReadText();
    return true;
}

bool CKwbbData::LoadReport(ByteReader& in) {
    // The header must come first and the texts second, as stored. LoadTexts also sets the row and
    // column counts, both above 0 once it succeeds, and the sizes below are worked out from them.
    if (!LoadHeader(in) || !LoadTexts(in)) return false;
    const auto cells = static_cast<std::size_t>(nRowNum) * static_cast<std::size_t>(nColNum);
    const auto points = static_cast<std::size_t>(nRowNum + 1) * static_cast<std::size_t>(nColNum + 1);
    // A cell takes nine 4-byte integers here: six for the three alignment pairs, one for the back
    // colour, two for the number format. A point takes four, for line type and line colour. For 2
    // rows by 3 columns that is 6 * 36 = 216 and 12 * 16 = 192 bytes, checked before the lists are
    // resized.
    in.ExpectItems(static_cast<std::int64_t>(cells), 4 * 9);
    in.ExpectItems(static_cast<std::int64_t>(points), 4 * 4);
    aAlign.resize(cells);
    aAlignFrom.resize(cells);
    aAlignTo.resize(cells);
    aBackColor.resize(cells);
    aNumFormat.resize(cells);
    aLineType.resize(points);
    aLineColor.resize(points);
    aColWidth.resize(static_cast<std::size_t>(nColNum));
    aRowHeight.resize(static_cast<std::size_t>(nRowNum));
    for (std::size_t i = 0; i < cells; ++i) {
        aAlign[i] = ReadPair(in);
        aAlignFrom[i] = ReadPair(in);
        aAlignTo[i] = ReadPair(in);
    }
    for (std::int32_t& colour : aBackColor)
        colour = in.ReadInt();
    for (CBbPair& format : aNumFormat)
        format = ReadPair(in);
    for (CBbPair& type : aLineType)
        type = ReadPair(in);
    for (CBbPair& colour : aLineColor)
        colour = ReadPair(in);
    for (std::int32_t& width : aColWidth)
        width = in.ReadInt();
    for (std::int32_t& height : aRowHeight)
        height = in.ReadInt();
    nLpFact = in.ReadInt();
    nScrFact = in.ReadInt();
    ptCur = ReadPair(in);
    nEditFirst = in.ReadInt();
    nCaret = in.ReadInt();
    nSelMode = in.ReadInt();
    nTextSelFrom = in.ReadInt();
    nTextSelTo = in.ReadInt();
    ptSelFrom = ReadPair(in);
    ptSelTo = ReadPair(in);
    // 16 is the size of a stored rectangle, four integers of 4 bytes.
    ReadList(in, aAreas, 16, ReadRect);
    rectBound = ReadRect(in);
    rectStatic = ReadRect(in);
    sizePaper = ReadPair(in);
    const auto readInt = [](ByteReader& from) { return from.ReadInt(); };
    ReadList(in, aColBreaks, 4, readInt);
    ReadList(in, aRowBreaks, 4, readInt);
    nPrintMode = in.ReadInt();
    // 7 is the least a variable can take: 4 bytes for its type and one for each of its three
    // texts.
    ReadList(in, varTable.m_vars, 7, [](ByteReader& from) {
        CKwVar variable;
        variable.m_strName = from.ReadText();
        variable.m_strExp = from.ReadText();
        variable.m_nType = from.ReadInt();
        variable.m_strNote = from.ReadText();
        return variable;
    });
    // Undoes the exchange StoreReport makes for landscape. It waits until nPrintMode has been
    // read, which the file holds after the paper size, and comes before the page set-up is
    // clamped.
    if (IsLandscape()) std::swap(sizePaper.x, sizePaper.y);
    ClampPageSetUp();
    return true;
}

bool CKwbbData::LoadFrom(const std::string& path, std::string_view bytes, bool headerOnly) {
    // Read into a copy and take it over only when the whole file was read, so a damaged file never
    // leaves a half-loaded sheet behind.
    CKwbbData fresh(*this);
    // The variable table is carried over by hand, here and again after Assign. A header-only or
    // sub-table load reads no variables, so it hands back the table the sheet already had.
    fresh.varTable = varTable;
    ByteReader in(bytes);
    bool loaded = false;
    try {
        // With headerOnly the name's extension plays no part. In a full load a name of neither
        // kind leaves loaded false, and the result is false without a message.
        if (headerOnly)
            loaded = fresh.LoadHeader(in);
        else if (KindOf(path) == FileKind::Report)
            loaded = fresh.LoadReport(in);
        else if (KindOf(path) == FileKind::SubTable)
            loaded = fresh.LoadTexts(in);
    } catch (const ArchiveEnd&) {
        Show("非预期的文件格式。");
        return false;
    } catch (const std::bad_alloc&) {
        // The lists are sized by counts from the file, so running out of memory is reported as a
        // bad format too.
        Show("非预期的文件格式。");
        return false;
    }
    if (!loaded) return false;
    Assign(fresh);
    varTable = fresh.varTable;
    return true;
}

bool CKwbbData::LoadFile(const std::string& path, bool headerOnly, CBbFileStamp* read) {
    // Cleared because opening the stream need not set errno on failure, and a code left by an
    // earlier call would choose the wrong message.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (errno == ENOENT)
            ShowFileMessage("没有找到 %1。", path);
        else if (errno == EACCES || errno == EPERM)
            ShowFileMessage("对 %1 的存取被拒绝。", path);
        else
            Show("打开文档失败。");
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        Show("打开文档失败。");
        return false;
    }
    // The stamp is taken of the raw bytes before they are parsed, so the caller gets it for an
    // empty file or one that fails to load as well.
    if (read) *read = CBbFileStamp::Of(bytes);
    if (bytes.empty()) return false;
    return LoadFrom(path, bytes, headerOnly);
}

// Builds the whole file in memory, so a disk is not involved yet. `bytes` is changed only on
// success.
bool CKwbbData::FileBytes(const std::string& path, std::string& bytes) const {
    const FileKind kind = KindOf(path);
    if (kind == FileKind::Other) {
        // Neither a report nor a sub-table: nothing would be written, so the file is not touched.
        Show("无效的文件名。");
        return false;
    }
    ByteWriter out;
    if (kind == FileKind::Report)
        StoreReport(out);
    else
        StoreTexts(out);
    bytes = out.Bytes();
    return true;
}

bool CKwbbData::SaveFile(const std::string& path, CBbFileStamp* written) const {
    std::string bytes;
    return FileBytes(path, bytes) && SaveBytes(path, bytes, written);
}

bool CKwbbData::SaveBytes(const std::string& path, const std::string& bytes, CBbFileStamp* written) {
    // The new bytes go to a temporary file beside the old one, synced, then renamed over it: a full
    // disk or a crash in between leaves the old file whole.
    QSaveFile file(QString::fromStdString(path));
    errno = 0;
    // Unbuffered, so that a short write shows here: the commit does not look at a failed flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Qt's own error and errno are both asked, so a refusal seen by only one of them still
        // gets the message about access.
        if (file.error() == QFileDevice::PermissionsError || errno == EACCES || errno == EPERM)
            ShowFileMessage("对 %1 的存取被拒绝。", path);
        else
            Show("无效的文件名。");
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    QFileDevice::FileError error = QFileDevice::NoError;
    // The error is kept before cancelWriting, which sets one of its own. The cancelled file then
    // makes the commit fail, so a short write and a failed commit share the handling below.
    if (file.write(bytes.data(), size) != size) {
        error = file.error();
        file.cancelWriting();
    }
    // The commit syncs and renames, or removes the temporary file.
    if (!file.commit()) {
        if (error == QFileDevice::NoError) error = file.error();
        if (error == QFileDevice::ResourceError)
            ShowFileMessage("在存取 %1 时磁盘已满。", path);
        else
            Show("保存文档失败。");
        return false;
    }
    // The stamp is set only once the file is in place; after a failure the caller's old one stays.
    if (written) *written = CBbFileStamp::Of(bytes);
    return true;
}

namespace {

// Sorts the system's codes into the three messages: no space, size limit or quota as a full disk;
// missing rights or a read-only file system as access denied; the rest as a general failure.
void ShowWriteFailure(int error, const std::string& path) {
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
        ShowFileMessage("在存取 %1 时磁盘已满。", path);
    else if (error == EACCES || error == EPERM || error == EROFS)
        ShowFileMessage("对 %1 的存取被拒绝。", path);
    else
        Show("保存文档失败。");
}

// Returns 0 or an errno value. The system may take only part of a write: if it accepts 4,096 of
// 10,000 bytes, the next round offers the other 5,904. A call interrupted by a signal is repeated.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // No progress without an error counts as a full disk; otherwise the loop could run for
        // ever.
        if (written == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // Synced before the caller renames, so that after a crash the file's name doesn't lead to
    // content that never reached the disk.
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A rename is a change to the folder, so the folder needs its own sync to make it last. Failures
// are passed over, since the file already has its new name by then. A bare file name has no parent
// path and stands for the current folder.
void SyncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool CBbFileBeside::Write(const std::string& path, const std::string& bytes) {
    // A link keeps pointing where it did: its target takes the content.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    // canonical fails for a file that doesn't exist yet; the path is then used as given.
    target_ = error ? path : canonical.string();
    if (platform::IsDatabaseFile(target_)) {
        ShowFileMessage("对 %1 的存取被拒绝。", path);
        return false;
    }
    errno = 0;
    // Named and locked as every kept file is, so that only what a cut-off write left is ever removed.
    const int fd = platform::MakeFileBeside(target_, name_);
    if (fd < 0) {
        // Copied at once, because the calls that follow may change errno. The name is cleared so
        // that a later Remove has nothing to unlink.
        const int failed = errno;
        name_.clear();
        if (failed == EACCES || failed == EPERM || failed == EROFS)
            ShowFileMessage("对 %1 的存取被拒绝。", path);
        else if (failed == ENOSPC || failed == EDQUOT)
            ShowFileMessage("在存取 %1 时磁盘已满。", path);
        else
            Show("无效的文件名。");
        return false;
    }
    lock_ = std::make_unique<platform::FileDescriptor>(fd);
    // The permissions the old file had, where the system lets this user give them.
    if (struct stat old{}; ::stat(target_.c_str(), &old) == 0) {
        [[maybe_unused]] const bool kept = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    if (const int failed = WriteAll(fd, bytes); failed != 0) {
        // The file beside is removed before the message appears; the error is already held in
        // `failed`, so the removal can't change it.
        Remove();
        ShowWriteFailure(failed, path);
        return false;
    }
    return true;
}

bool CBbFileBeside::PutInPlace() {
    // Checked again at the rename: another program may have put a database under the name since the
    // write, and an engine holding it would play its journal into what is renamed over it.
    if (platform::IsDatabaseFile(target_)) {
        Remove();
        ShowFileMessage("对 %1 的存取被拒绝。", target_);
        return false;
    }
    // Needs a successful Write before it, which set both names. As both lie in the same folder,
    // the rename replaces the old file in one step, and a reader finds either the old content or
    // the new.
    if (::rename(name_.c_str(), target_.c_str()) != 0) {
        const int failed = errno;
        Remove();
        ShowWriteFailure(failed, target_);
        return false;
    }
    SyncFolderOf(target_);
    // The name no longer belongs to a file beside, so it is cleared to keep a later Remove from
    // unlinking it. The lock is let go only after the rename.
    name_.clear();
    lock_.reset();
    return true;
}

void CBbFileBeside::Remove() {
    // Unlinked while the lock is still held, so nobody can take the file for an abandoned one in
    // between. A second call finds the name empty and unlinks nothing.
    if (!name_.empty()) ::unlink(name_.c_str());
    name_.clear();
    lock_.reset();
}
