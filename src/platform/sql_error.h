#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// An error of the database engine, carrying the statement that failed.
class SqlError : public std::runtime_error {
  public:
    SqlError(const std::string& message, std::string statement, int code = 0)
        : std::runtime_error(message), statement_(std::move(statement)), code_(code) {}
    const std::string& statement() const { return statement_; }
    int code() const { return code_; }  // the engine's result code, 0 when not from the engine

  private:
    std::string statement_;
    int code_;
};

// Told when another program still held the write lock after the wait and the retry.
inline constexpr const char* kDataFileBusy = "数据文件正被其他程序使用，本次修改未能保存，已撤销！";

// Why the engine failed, in a Chinese sentence: another program holds the file, the disk is full, an
// I/O error, a read-only, missing, damaged or foreign file. The program's own Chinese texts pass
// unchanged; anything else (a CHECK rule, a statement the engine cannot compile) is the engine's text.
std::string sqlErrorReason(const SqlError& error);

// What the user reads when a unit of work failed and was rolled back: the busy sentence for a held
// lock, otherwise that the change was undone, followed by the reason above. A text already in this
// form passes unchanged.
std::string sqlErrorText(const SqlError& error);

}  // namespace platform
