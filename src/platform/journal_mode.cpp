#include "platform/journal_mode.h"

#include "platform/database.h"

namespace platform {
namespace {

// The schema as a quoted identifier: its name comes from the program, but may hold any character.
std::string pragmaFor(std::string_view schema, std::string_view rest) {
    std::string text = "PRAGMA \"";
    for (char c : schema)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text.append("\".").append(rest);
}

}  // namespace

std::string journalMode(Database& db, std::string_view schema) {
    Statement mode(db, pragmaFor(schema, "journal_mode"));
    return mode.step() ? mode.text(0) : std::string();
}

bool usesWriteAheadLog(Database& db, std::string_view schema) {
    return journalMode(db, schema) == "wal";
}

bool leaveWriteAheadLog(Database& db, std::string_view schema) {
    try {
        if (!usesWriteAheadLog(db, schema)) return true;
        Statement back(db, pragmaFor(schema, "journal_mode=DELETE"));
        return back.step() && back.text(0) != "wal";
    } catch (const SqlError&) {
        return false;  // another connection still has the file open: it keeps its log for now
    }
}

}  // namespace platform
