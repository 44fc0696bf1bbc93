#pragma once
// Hierarchical codes: levels joined by a separator ("101-01-03"); the parent of a code is the text
// before its last separator, and its subtree is the code itself with every code that begins with the
// code followed by the separator. The code-keyed records and the modules' reference lists compose their
// conditions on code columns here, so a code is always quoted and its Like pattern always literal.
#include <string>
#include <string_view>
#include <vector>

namespace code_key {

// The text before the last occurrence of the separator's first character; "" for a top-level code.
std::string parentOf(std::string_view code, std::string_view separator = "-");

// Number of levels split at the separator's first character; the empty text has one.
int levelOf(std::string_view code, std::string_view separator = "-");

// True when `code` lies strictly below `ancestor` (begins with ancestor + separator), without regard to
// case as the database compares codes.
bool isBelow(std::string_view code, std::string_view ancestor, std::string_view separator = "-");

// The text as a Jet pattern that matches only itself: wildcard characters (* ? # [) bracketed.
std::string jetLiteral(std::string_view text);

// The text for use inside a quoted Like pattern: quotes doubled and Jet's wildcard characters
// (* ? # [) bracketed, so the text matches only itself.
std::string likeLiteral(std::string_view text);

// The condition "C Like 'pattern'" (pattern in Jet's syntax, unquoted) in a form the column's index
// serves where it can: a pattern without wildcards becomes C='text', a literal prefix followed by
// '*' becomes the range C>='prefix' And C<'prefiy'; any other pattern stays a Like. The range holds
// for the text collations of the year files (GBK, and NOCASE in older files), which fold ASCII case.
std::string likeCondition(std::string_view column, std::string_view pattern);

// The code and every code below it, as one index range: "(C>='code' And C<'code.' And (C='code' Or
// C>='code-'))" for the separator "-"; the same as "(C='code' Or C Like 'code-*')".
std::string subtreeCondition(std::string_view column, std::string_view code,
                             std::string_view separator = "-");

// The same condition with a "?" for each text, the texts appended to `values` in their order.
std::string boundSubtreeCondition(std::string_view column, std::string_view code,
                                  std::vector<std::string>& values, std::string_view separator = "-");

// "C Like 'prefix*'" (the prefix literal) with a "?" for each text, the texts appended to `values`:
// the index range "(C>=? And C<?)" where likeCondition would make one, else the Like.
std::string boundPrefixCondition(std::string_view column, std::string_view prefix,
                                 std::vector<std::string>& values);

// "Update T Set C='new'||Mid(C,n) Where <subtree of old>" with n one past the old code's
// length in GBK bytes: moves a code and the codes below it to a new prefix, keeping their tails.
std::string renameStatement(std::string_view table, std::string_view column, std::string_view oldCode,
                            std::string_view newCode, std::string_view separator = "-");

}  // namespace code_key
