#pragma once
// A file the user keeps, replaced whole: the bytes go to a temporary file beside it, which is synced
// and renamed over the old one only once every byte is written. A full disk, a failed write or a
// crash in between leaves the old file as it was and no temporary file behind.
#include <QSaveFile>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class WholeFileWriter {
  public:
    // Database: the chosen file is a database an engine may hold (a year file), never written over.
    enum class Failure { None, Denied, Open, DiskFull, Write, Database };

    explicit WholeFileWriter(const std::string& path);
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False when the temporary file cannot be made (failure() tells denied from other causes).
    bool open();
    // Buffered; false once any write has failed, and every later write is dropped.
    bool write(std::string_view bytes);
    // Writes what is buffered, syncs and renames; false (the old file kept) after any failure.
    bool commit();
    Failure failure() const { return failure_; }

  private:
    bool flushBuffer();

    QSaveFile file_;
    std::string buffer_;
    Failure failure_ = Failure::None;
};

// Why the file could not be written whole, in the user's words, naming the file (a full disk as such;
// a failure not known more closely, None included, as a failed write).
std::string WriteFailureText(const std::string& path, WholeFileWriter::Failure failure);

// A file of an export that could not be written whole; its old content is kept.
class FileWriteError : public std::runtime_error {
  public:
    FileWriteError(std::string path, WholeFileWriter::Failure failure)
        : std::runtime_error(WriteFailureText(path, failure)), path_(std::move(path)), failure_(failure) {}
    const std::string& path() const { return path_; }
    WholeFileWriter::Failure failure() const { return failure_; }

  private:
    std::string path_;
    WholeFileWriter::Failure failure_;
};

// A text file of an export, GB18030 with CR LF line ends, replaced whole: the first failure throws
// FileWriteError naming the file, and the file is put in place by commit() only.
class CheckedTextFile {
  public:
    explicit CheckedTextFile(std::string path);
    void writeLine(std::string_view utf8);
    void commit();

  private:
    [[noreturn]] void fail();

    std::string path_;
    WholeFileWriter file_;
};

// Copies the file at `from` over `to` the same way: the old `to` is replaced only once every byte is
// copied. False (the old file kept) when `from` cannot be read or the copy cannot be written whole;
// `failure`, when given, then tells why.
bool CopyFileWhole(const std::string& from, const std::string& to,
                   WholeFileWriter::Failure* failure = nullptr);

}  // namespace platform
