#include "admin/sql_maintain.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "core/code_moves.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"

namespace {

// Statements that would end or split the unit of work the run depends on.
constexpr std::array<std::string_view, 6> kTransactionWords{"BEGIN",    "COMMIT",    "END",
                                                            "ROLLBACK", "SAVEPOINT", "RELEASE"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The first word of the statement, upper case, after blanks and comments.
std::string FirstWord(std::string_view text) {
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (text.substr(i, 2) == "--") {
            i = text.find('\n', i);
            if (i == std::string_view::npos) return {};
        } else if (text.substr(i, 2) == "/*") {
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos) return {};
            i += 2;
        } else {
            break;
        }
    }
    std::string word;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    return word;
}

// Whether the statement changes the file's content (an update, an insert, a delete, a change of the
// tables), as the engine compiles it on the file as it is; a query does not.
bool Writes(CDaoDatabase& db, std::string_view text) {
    sqlite3_stmt* statement = nullptr;
    const bool compiled = sqlite3_prepare_v2(db.handle(), text.data(), static_cast<int>(text.size()),
                                             &statement, nullptr) == SQLITE_OK;
    const bool writes = !compiled || (statement && !sqlite3_stmt_readonly(statement));
    sqlite3_finalize(statement);
    return writes;
}

SqlRunOutcome Show(SqlRunResult result, std::string message) {
    platform::prompt().message(message, platform::Icon::Stop);
    return {result, std::move(message)};
}

}  // namespace

bool HoldsSeveralStatements(std::string_view text) {
    bool ended = false;  // a ";" was passed outside literals and comments
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char close = c == '[' ? ']' : c;
            if (ended) return true;
            const std::size_t end = text.find(close, i + 1);
            if (end == std::string_view::npos) return false;  // the engine reports the open literal
            i = end;
        } else if (text.substr(i, 2) == "--") {
            const std::size_t end = text.find('\n', i);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (text.substr(i, 2) == "/*") {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return false;
            i = end + 1;
        } else if (c == ';') {
            ended = true;
        } else if (!IsBlank(c) && ended) {
            return true;
        }
    }
    return false;
}

SqlRunOutcome RunMaintenanceSql(CDaoDatabase& db, std::string_view text,
                                const std::function<bool()>& confirm) {
    // The engine compiles only the first of several statements and drops the rest unseen, so a
    // script would run in part; and a statement ending the transaction would commit unconfirmed work.
    if (HoldsSeveralStatements(text)) return Show(SqlRunResult::Refused, "一次只能执行一条SQL语句！");
    const std::string word = FirstWord(text);
    if (std::ranges::find(kTransactionWords, word) != kTransactionWords.end())
        return Show(SqlRunResult::Refused, "SQL语句不能开始或结束事务！");
    try {
        // A trial run, rolled back before the question: the administrator thinks it over with the file
        // free for other programs. What is kept is the statement run again on the file as it is then.
        {
            const platform::Transaction trial(db);
            db.execute(text, platform::dbFailOnError);
        }
        if (!confirm()) return {SqlRunResult::Declined, {}};
        platform::Transaction unit(db);
        // What a statement that writes made of the data is not known here: like a restore, it is the
        // step after the file's last, and a code a window typed before it is refused at its save.
        const code_moves::Step replaced = code_moves::Latest(&db);
        const bool writes = Writes(db, text);
        db.execute(text, platform::dbFailOnError);
        if (writes) code_moves::NoteReplacement(&db, replaced);
        unit.commit();
        return {SqlRunResult::Committed, {}};
    } catch (const platform::SqlError& error) {
        return Show(SqlRunResult::Failed,
                    "SQL语句执行失败，数据未作任何修改：\n" + platform::sqlErrorReason(error));
    }
}
