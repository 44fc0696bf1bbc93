#pragma once
// Finds, in a C++ source, the texts of statements that write stored rows (Insert, Update, Delete,
// Replace, whatever the case, adjacent literals joined as the compiler joins them) and the function
// or named table of texts that holds each.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace write_scan {

struct WriteStatement {
    std::string function;  // qualified as written ("CFormDef::DeleteForm"), or the named constant
    std::string verb;      // Insert, Update, Delete or Replace
    std::string table;     // as written, or "(composed)" when the text leaves it to what follows
    int line = 0;          // for messages only
};

std::vector<WriteStatement> FindWriteStatements(std::string_view source);

// The names each function's body uses (calls and variables alike), by function as FindWriteStatements
// names it; a qualified name ("CAstRecord::Delete") is there whole and by its last part, a member used
// through a named object ("store_.Modify", also for "store_->Modify") by both names and by itself.
std::map<std::string, std::set<std::string>> FindFunctionWords(std::string_view source);

}  // namespace write_scan
