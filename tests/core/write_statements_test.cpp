// Every statement in src/ that writes a stored row has a row in write_statements.tsv saying which
// check it passes, and every row there still has its statements. The list is keyed by file,
// function, verb and table, with the number of such statements, so moving code within a function
// changes nothing while a write added or removed is noticed.
//
// Kinds of check:
//   as-shown    compares what its window showed inside its unit of work before it writes
//   once-only   a step that may happen once (a first row, a new code), checked inside its unit
//   whole-file  a command over the whole file or a table of it, by one operator's decision
//   not-shown   no window shows the row for editing (the why column says what the row is)
//
// An as-shown or once-only write runs inside a unit of work: the function holding it opens one or
// asserts that one is open, so that an import or a restore after the checks is told, not written into.
//
// The scanner sees statements, not who reaches them: shown_record_commands.tsv lists the commands that
// act on a record a window or list shows, each with the name of the shown copy it compares, and every
// caller of a listed entry must be there (a second table; the first keeps its seven columns).
//
// Set YQ_WRITE_STATEMENTS_DUMP to a file name to write what the sources hold in the list's shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "write_statement_scan.h"

namespace {

namespace fs = std::filesystem;
using write_scan::FindFunctionWords;
using write_scan::FindWriteStatements;

struct Key {
    std::string file, function, verb, table;
    auto operator<=>(const Key&) const = default;
};

struct Listed {
    int count = 0;
    std::string check, why;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Found {
    int count = 0;
    int line = 0;
};

std::map<Key, Found> ScanSources(const fs::path& root) {
    std::map<Key, Found> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string file = entry.path().lexically_relative(root).generic_string();
        for (const auto& st : FindWriteStatements(ReadFile(entry.path()))) {
            Found& f = found[{file, st.function, st.verb, st.table}];
            if (f.count++ == 0) f.line = st.line;
        }
    }
    return found;
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    return cells;
}

// Calls row(line number, cells) for each line of a tab-separated list but blanks and # comments.
template <typename Row>
void ForEachRow(const fs::path& path, Row row) {
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line[0] != '#') row(n, Split(line));
    }
}

std::map<Key, Listed> ReadList(const fs::path& path, std::vector<std::string>& errors) {
    static const std::set<std::string> kChecks{"as-shown", "once-only", "whole-file", "not-shown"};
    std::map<Key, Listed> list;
    ForEachRow(path, [&](int n, const std::vector<std::string>& c) {
        if (c.size() < 7 || !kChecks.contains(c[5]) || c[6].empty()) {
            errors.push_back("write_statements.tsv:" + std::to_string(n) +
                             ": needs file, function, verb, table, count, a known check and why");
            return;
        }
        if (!list.emplace(Key{c[0], c[1], c[2], c[3]}, Listed{std::atoi(c[4].c_str()), c[5], c[6]}).second)
            errors.push_back("write_statements.tsv:" + std::to_string(n) + ": listed twice");
    });
    return list;
}

void Dump(const std::map<Key, Found>& found, const std::map<Key, Listed>& list, const char* path) {
    std::ofstream out(path);
    for (const auto& [key, f] : found) {
        const auto it = list.find(key);
        out << key.file << '\t' << key.function << '\t' << key.verb << '\t' << key.table << '\t' << f.count
            << '\t' << (it == list.end() ? "?" : it->second.check) << '\t'
            << (it == list.end() ? "line " + std::to_string(f.line) : it->second.why) << '\n';
    }
}

TEST(WriteStatements, EveryWriteInTheSourcesIsListedWithItsCheck) {
    const fs::path root = YQ_SRC_DIR;
    std::vector<std::string> errors;
    const auto list = ReadList(YQ_WRITE_LIST, errors);
    const auto found = ScanSources(root);
    ASSERT_GT(found.size(), 100u) << "the sources were not read from " << root;
    if (const char* dump = std::getenv("YQ_WRITE_STATEMENTS_DUMP")) Dump(found, list, dump);
    for (const auto& [key, f] : found) {
        const auto it = list.find(key);
        const std::string where = key.file + ":" + std::to_string(f.line) + " " + key.function + " (" +
                                  key.verb + " " + key.table + ")";
        if (it == list.end())
            errors.push_back(where + ": a write statement with no row in write_statements.tsv");
        else if (it->second.count != f.count)
            errors.push_back(where + ": " + std::to_string(f.count) + " statements, the list says " +
                             std::to_string(it->second.count));
    }
    for (const auto& [key, listed] : list)
        if (!found.contains(key))
            errors.push_back(key.file + " " + key.function + " (" + key.verb + " " + key.table +
                             "): listed, but no such statement is in the sources any more");
    for (const auto& e : errors)
        ADD_FAILURE() << e;
}

// Function → the names its body uses, for every source file under src/ (file under src/ → ...).
using Words = std::map<std::string, std::set<std::string>>;
std::map<std::string, Words> ScanWords(const fs::path& root) {
    std::map<std::string, Words> words;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        words[entry.path().lexically_relative(root).generic_string()] =
            FindFunctionWords(ReadFile(entry.path()));
    }
    return words;
}

struct Command {
    std::string file, function, entry, compares, writesFile, writesFunction;
};

std::vector<Command> ReadCommands(const fs::path& path, std::vector<std::string>& errors) {
    std::vector<Command> commands;
    ForEachRow(path, [&](int n, const std::vector<std::string>& c) {
        const auto blank = c.size() < 5 ? std::string::npos : c[4].find(' ');
        if (c.size() < 6 || blank == std::string::npos || c[5].empty()) {
            errors.push_back(
                "shown_record_commands.tsv:" + std::to_string(n) +
                ": needs file, function, entry, compares, \"file function\" written and command");
            return;
        }
        commands.push_back({c[0], c[1], c[2], c[3], c[4].substr(0, blank), c[4].substr(blank + 1)});
    });
    return commands;
}

// Every listed command still calls its entry and compares what was shown; the write it reaches is
// listed as-shown; and nothing else in the sources calls a listed entry.
TEST(WriteStatements, CommandsOnAShownRecordCompareWhatWasShown) {
    std::vector<std::string> errors;
    const auto list = ReadList(YQ_WRITE_LIST, errors);
    const auto commands =
        ReadCommands(fs::path(YQ_WRITE_LIST).parent_path() / "shown_record_commands.tsv", errors);
    const auto words = ScanWords(YQ_SRC_DIR);
    std::set<std::pair<std::string, std::string>> asShown;
    for (const auto& [key, listed] : list)
        if (listed.check == "as-shown") asShown.emplace(key.file, key.function);
    std::map<std::string, std::set<std::pair<std::string, std::string>>> callers;  // entry → listed callers
    for (const Command& c : commands) {
        const std::string where = c.file + " " + c.function + " (" + c.entry + ")";
        callers[c.entry].emplace(c.file, c.function);
        const auto file = words.find(c.file);
        const auto body = file == words.end() ? nullptr : &file->second;
        const auto fn = body ? body->find(c.function) : Words::const_iterator();
        if (!body || fn == body->end()) {
            errors.push_back(where + ": no such function in the sources");
            continue;
        }
        if (!fn->second.contains(c.entry)) errors.push_back(where + ": does not call its entry any more");
        if (!fn->second.contains(c.compares))
            errors.push_back(where + ": acts by the key alone: " + c.compares + " is not used");
        if (!asShown.contains({c.writesFile, c.writesFunction}))
            errors.push_back(where + ": reaches " + c.writesFile + " " + c.writesFunction +
                             ", which write_statements.tsv does not list as-shown");
    }
    for (const auto& [file, functions] : words)
        for (const auto& [function, used] : functions)
            for (const auto& [entry, listed] : callers)
                if (used.contains(entry) && !listed.contains({file, function}))
                    errors.push_back(
                        file + " " + function + " calls " + entry +
                        ", a command on a shown record: give it a row in shown_record_commands.tsv");
    for (const auto& e : errors)
        ADD_FAILURE() << e;
}

// Whether a function's body opens a unit of work (a Transaction, or a helper named UnitOfWork that runs
// what it is given in one) or asserts that one is open.
bool HoldsUnit(const std::set<std::string>& used) {
    return used.contains("Transaction") || used.contains("UnitOfWork") || used.contains("RequireUnitOfWork");
}

// A write that compares what a window showed, or that may happen once, runs inside the unit of work of
// its checks: an import or a restore between them and the write is then told by the unit, not written
// into. So the function holding it opens a unit or asserts one; a named text of statements, or a
// function that only composes one, is held to that by every function in the sources that uses it.
TEST(WriteStatements, ComparedWritesRunInsideAUnitOfWork) {
    std::vector<std::string> errors;
    const auto list = ReadList(YQ_WRITE_LIST, errors);
    const auto words = ScanWords(YQ_SRC_DIR);
    const auto found = ScanSources(YQ_SRC_DIR);
    std::set<std::pair<std::string, std::string>> holders;
    for (const auto& [key, listed] : list)
        if ((listed.check == "as-shown" || listed.check == "once-only") && found.contains(key))
            holders.emplace(key.file, key.function);
    for (const auto& [file, function] : holders) {
        const auto& inFile = words.at(file);
        const auto body = inFile.find(function);
        if (body != inFile.end() && HoldsUnit(body->second)) continue;
        // Named texts and statement makers: every user must hold the unit instead.
        const bool runs =
            body != inFile.end() && (body->second.contains("execute") || body->second.contains("Statement") ||
                                     body->second.contains("executeUnlessRefused"));
        if (runs) {
            errors.push_back(file + " " + function +
                             ": listed as-shown or once-only, but neither opens a unit of work nor "
                             "asserts one (RequireUnitOfWork)");
            continue;
        }
        const auto colon = function.rfind(':');
        const std::string name = colon == std::string::npos ? function : function.substr(colon + 1);
        int users = 0;
        // A named text is its file's own; a function that composes a statement is called from anywhere.
        const bool text = body == inFile.end();
        for (const auto& [userFile, functions] : words)
            for (const auto& [user, used] : functions) {
                if ((text && userFile != file) || (userFile == file && user == function) ||
                    !used.contains(name))
                    continue;
                ++users;
                if (!HoldsUnit(used))
                    errors.push_back(userFile + " " + user + " runs " + file + " " + function +
                                     " (listed as-shown or once-only) but neither opens a unit of "
                                     "work nor asserts one (RequireUnitOfWork)");
            }
        if (users == 0) errors.push_back(file + " " + function + ": no function runs it");
    }
    for (const auto& e : errors)
        ADD_FAILURE() << e;
}

TEST(WriteStatements, ScannerFindsTheStatementsAndWhatHoldsThem) {
    const char* source = R"src(
// "Delete From Comment" is no statement
#define SQL "Update Macro Set A=1"
namespace {
constexpr const char* kInsertRow = "Insert Into KWVAR(V) Values(?)";
const Row kRows[] = {{"Replace Into Tab1 Values(1)"}, {"x"}};
}  // namespace
class CKw {
    void Inline() { db->execute("delete * from [OPR] where 1"); }
    int n_{0};
};
CKw::CKw() : a_{1}, b_(2) { db->execute("Update Ctor Set A=1"); }
void CKw::Save(const std::string& t) const {
    auto f = [&] { db->execute("Insert Or Replace Into SysCsTab Values(1)"); };
    db->execute("Update " + t + " Set A='}'");
    db->execute("Delete "
                "From AST Where K='{'");
    Prompt("Update the list, please");
    db->execute(R"(UPDATE Raw Set "A"=1)");
}
template <typename T>
std::vector<T> Load<T>::Read() { return {"Insert", "Deleted"}; }
void LetGo(const std::vector<std::string>& values = {}, int n = int{1}) {
    db->execute("Delete From Booked Where 1", values);
}
)src";
    std::vector<std::tuple<std::string, std::string, std::string>> got;
    for (const auto& st : FindWriteStatements(source))
        got.emplace_back(st.function, st.verb, st.table);
    const decltype(got) expected{
        {"kInsertRow", "Insert", "KWVAR"},   {"kRows", "Replace", "Tab1"},
        {"CKw::Inline", "Delete", "OPR"},    {"CKw::CKw", "Update", "Ctor"},
        {"CKw::Save", "Insert", "SysCsTab"}, {"CKw::Save", "Update", "(composed)"},
        {"CKw::Save", "Delete", "AST"},      {"CKw::Save", "Update", "Raw"},
        {"LetGo", "Delete", "Booked"},
    };
    EXPECT_EQ(got, expected);

    const auto words = FindFunctionWords(source);
    ASSERT_TRUE(words.contains("CKw::Save"));
    for (const char* used : {"db", "execute", "Prompt", "f"})
        EXPECT_TRUE(words.at("CKw::Save").contains(used)) << used;
    EXPECT_FALSE(words.at("CKw::Save").contains("Inline"));
    EXPECT_TRUE(FindFunctionWords("void F() { CAstRecord::Delete(code, db); }")
                    .at("F")
                    .contains("CAstRecord::Delete"));
    const auto member =
        FindFunctionWords("void G() { store_.Modify(a); other->Delete(b); x. Update(); }").at("G");
    for (const char* used : {"store_.Modify", "Modify", "other.Delete", "Delete", "Update"})
        EXPECT_TRUE(member.contains(used)) << used;
    EXPECT_FALSE(member.contains("x.Update")) << "only a name right after the object's";
}

}  // namespace
