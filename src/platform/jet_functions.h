#pragma once
#include <string>
#include <string_view>

struct sqlite3;

namespace platform {

// Registers on the connection the functions the system's SQL uses as Jet knew them:
// Val, Mid, Left, Right, Len, Instr, StrComp, and JetLike(pattern, text) with Jet's wildcards, without
// regard to case; and the collation "GBK" (gbkCompare without regard to ASCII case).
// Positions and lengths count GBK bytes of the UTF-8 text (a Chinese character is two).
void registerJetFunctions(sqlite3* db);

// SQLite reads "Left(" and "Right(" as the start of a join: renames those calls (outside quoted
// texts and names) to the registered JetLeft and JetRight, so the system's statements run as written.
// The operator Like becomes REGEXP, whose function is the Jet matcher: SQLite's own like() stays.
std::string rewriteJetCalls(std::string_view sql);

// Jet's Like: '*' any text, '?' one character, '#' one digit, '[abc]', '[a-z]', '[!abc]'; no regard to case.
bool jetLike(std::string_view text, std::string_view pattern);

// Jet's Val: the leading number of the text, blanks skipped anywhere; 0 when there is none.
double jetVal(std::string_view text);

}  // namespace platform
