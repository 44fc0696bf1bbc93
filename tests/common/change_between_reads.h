#pragma once
// Another program's change landing in the middle of a window's reading: on the first statement the
// window's connection starts on `table` after it read the steps of the code changes, the change runs on
// a connection of its own, at once. A window that reads the step and what it shows in one state of the
// file holds the file's read lock then: the other program meets it and waits, which here means the
// change is kept back until `Land()`, the moment the test lets that program's commit through.
#include <sqlite3.h>

#include <QString>
#include <functional>
#include <string>
#include <utility>

#include "platform/database.h"
#include "platform/sql_error.h"

namespace test {

class ChangeBetweenReads {
  public:
    // True when the other program's change was made.
    using Change = std::function<bool(platform::Database& other)>;

    ChangeBetweenReads(platform::Database& db, std::string table, Change change)
        : db_(db), other_(db.name()), table_(std::move(table)), change_(std::move(change)) {
        sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_STMT, &ChangeBetweenReads::Started, this);
    }
    ~ChangeBetweenReads() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
    ChangeBetweenReads(const ChangeBetweenReads&) = delete;
    ChangeBetweenReads& operator=(const ChangeBetweenReads&) = delete;

    // Whether the change came in between the window's reads.
    bool LandedBetween() const { return state_ == State::landedBetween; }
    // Whether the window's reading kept it out.
    bool KeptOut() const { return state_ == State::keptOut; }
    // The change kept out is made now, the file free; false when it was not.
    bool Land() {
        if (state_ != State::keptOut) return false;
        other_.setBusyTimeout(5000);
        state_ = Try() ? State::landedAfter : State::keptOut;
        return state_ == State::landedAfter;
    }

  private:
    enum class State { waiting, stepRead, landedBetween, keptOut, landedAfter };

    static bool Names(const char* sql, const std::string& name) {
        return sql && QString::fromUtf8(sql).contains(QString::fromStdString(name), Qt::CaseInsensitive);
    }
    static int Started(unsigned, void* self, void*, void* sql) {
        auto& me = *static_cast<ChangeBetweenReads*>(self);
        const char* text = static_cast<const char*>(sql);
        if (me.state_ == State::waiting && Names(text, "KwCodeMove")) {
            me.state_ = State::stepRead;
        } else if (me.state_ == State::stepRead && Names(text, me.table_)) {
            // The other program does not wait here: a lock it meets keeps its change back.
            me.other_.setBusyTimeout(0);
            me.state_ = me.Try() ? State::landedBetween : State::keptOut;
        }
        return 0;
    }
    bool Try() {
        try {
            return change_(other_);
        } catch (const platform::SqlError&) {
            return false;
        }
    }

    platform::Database& db_;
    platform::Database other_;
    std::string table_;
    Change change_;
    State state_ = State::waiting;
};

}  // namespace test
