// Another program on a database file, for the tests where sharing the file is the point: a process of
// its own with a plain SQLite connection (none of the program's functions or collations), which runs
// each line it reads on stdin as SQL and answers one line on stdout: "ok" followed by the values the
// statements returned (",", in order), or "error: " and the engine's message.
#include <sqlite3.h>

#include <iostream>
#include <string>

namespace {

int collect(void* out, int columns, char** values, char**) {
    auto& text = *static_cast<std::string*>(out);
    for (int i = 0; i < columns; ++i)
        text.append(",").append(values[i] ? values[i] : "NULL");
    return 0;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 3;
    sqlite3_busy_timeout(db, 5000);
    std::string sql;
    while (std::getline(std::cin, sql)) {
        std::string values;
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), collect, &values, &error);
        std::cout << (rc == SQLITE_OK ? "ok" + values : "error: " + oneLine(error ? error : "?"))
                  << std::endl;
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return 0;
}
