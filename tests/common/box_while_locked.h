#pragma once
// A scripted prompt that, as each box is shown, lets another program try a write to the year file without
// waiting: a box shown while a unit of work still holds the file's write lock is noted. The user reads
// such a box at leisure, and meanwhile every other program's write fails "database is locked".
#include <string>
#include <utility>
#include <vector>

#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"

namespace test {

class WriteWhileBoxShown : public platform::ScopedScriptedPrompt {
  public:
    explicit WriteWhileBoxShown(std::string file) : file_(std::move(file)) {}

    platform::Answer show(const platform::Message& message) override {
        try {
            platform::Database other(file_);
            other.execute("PRAGMA busy_timeout=0", platform::dbFailOnError);
            // A write statement takes the write lock, even when it changes no row.
            other.execute("Update SysCsTab Set CsVal=CsVal Where 1=0", platform::dbFailOnError);
        } catch (const platform::SqlError&) {
            locked_.push_back(message.text);
        }
        return ScriptedPrompt::show(message);
    }
    // The texts of the boxes shown while another program could not write.
    const std::vector<std::string>& locked() const { return locked_; }

  private:
    std::string file_;
    std::vector<std::string> locked_;
};

}  // namespace test
