#include "generator/attached_file_error.h"

#include <sqlite3.h>

namespace {

// The schema of the table a statement writes: the first one it names (Update, Insert Into and Delete
// From name it before any they read); a statement naming none writes the year file's tables (the
// voucher's own rows), but the commit (or a failure of no statement) writes both: "".
std::string Written(const std::string& statement) {
    std::string lower = statement;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t chd = lower.find("chd."), main = lower.find("main.");
    if (chd == std::string::npos && main == std::string::npos)
        return lower.empty() || lower.starts_with("commit") ? std::string() : std::string("main");
    return chd < main ? "chd" : "main";
}

// Whether the system refused a read or write of the file of `schema` (its handle keeps the error), as
// it does to the one that met a full disk or a failing device while the commit wrote both.
bool SystemRefused(CDaoDatabase& ledger, const char* schema) {
    int error = 0;
    return sqlite3_file_control(ledger.handle(), schema, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK &&
           error != 0;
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
    std::string written = Written(error.statement());
    // The commit writes both: the file the system refused is the one.
    if (written.empty() && !inventory.empty()) {
        const bool year = SystemRefused(ledger, "main"), attached = SystemRefused(ledger, "chd");
        if (year != attached) written = year ? "main" : "chd";
    }
    std::string files;
    if (written == "chd" && !inventory.empty())
        files = inventory;
    else if (written == "main" || inventory.empty())
        files = ledger.name();
    else
        files = ledger.name() + "、" + inventory;
    return text + kFileLine + files;
}
