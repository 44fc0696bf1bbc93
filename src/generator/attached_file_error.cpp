#include "generator/attached_file_error.h"

#include <sqlite3.h>

namespace {

// The schema of the table a statement writes: the first one it names (Update, Insert Into and Delete
// From name it before any they read); "" when it names none (the commit).
std::string Written(const std::string& statement) {
    std::string lower = statement;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t chd = lower.find("chd."), main = lower.find("main.");
    if (chd == std::string::npos && main == std::string::npos) return {};
    return chd < main ? "chd" : "main";
}

}  // namespace

std::string WithFullFile(CDaoDatabase& ledger, const platform::SqlError& error, std::string text) {
    // A full disk, or a disk that failed a read or a write: the user has to know which file it met.
    if (const int primary = error.code() & 0xff; primary != SQLITE_FULL && primary != SQLITE_IOERR)
        return text;
    std::string inventory;
    try {
        inventory = GetSqlText(&ledger, "Select file From pragma_database_list Where name='chd'");
    } catch (const platform::SqlError&) {
        // Told without the inventory file's name rather than not at all.
    }
    const std::string written = Written(error.statement());
    std::string files;
    if (written == "chd" && !inventory.empty())
        files = inventory;
    else if (written == "main" || inventory.empty())
        files = ledger.name();
    else
        files = ledger.name() + "、" + inventory;
    return text + "\n文件：" + files;
}
