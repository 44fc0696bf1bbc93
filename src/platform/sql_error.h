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

}  // namespace platform
