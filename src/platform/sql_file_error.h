#pragma once
// An engine error met on a database file, naming the file, and the texts a window shows when its
// read of a file failed.
#include <string>

#include "platform/sql_error.h"

namespace platform {

// Thrown by the database layer where the engine fails on a file; caught as any SqlError.
class SqlFileError : public SqlError {
  public:
    SqlFileError(const std::string& message, std::string statement, int code, std::string file)
        : SqlError(message, std::move(statement), code), file_(std::move(file)) {}
    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

// The database file of the error; empty when not known.
std::string sqlErrorFile(const SqlError& error);

// The text followed by "\n文件：" and the file when the failure is the file's (held, full, damaged).
std::string namingTheFile(std::string text, const SqlError& error);

// What the user reads where a window's read of the file failed and nothing was to be saved: that
// another program holds the file, the file's fault (full, damaged, unreadable) in Chinese, or else
// the engine's text on the statement; the file named as above.
std::string readFailureText(const SqlError& error);

// Why a save was refused, in Chinese: the file's fault as sqlErrorReason tells it, else that a rule
// of the file (a column's width, a unique key, another program's trigger) refused the rows, with
// the rule's own words when they are Chinese.
std::string saveFailureReason(const SqlError& error);

}  // namespace platform
