#pragma once
// The conditions every ledger query of the books shares: which rows a book may show, and which
// accounts an account list names. Values reach the SQL quoted; a code's own characters never act as
// pattern characters.
#include <string>
#include <string_view>

#include "books/book_line.h"

// "Mk='4'" for the ledger P0 unless unreviewed rows count; the item ledger PX has its own marks.
// Empty when no condition applies; callers append " And " and the text only when it is not empty.
std::string ZwReviewedFilter(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag);

// A parenthesised condition on KNO: every account of a ";"-separated list with all its sub-accounts.
// "?" and "*" in an entry are wildcards; a plain code is matched by an indexed range.
std::string ZwAccountListCondition(const CZwBookLine& context, const std::string& accountList);

namespace books {

// "(KNO='code' Or (KNO>='code-' And KNO<'code.'))": the code and every code below it, in a form the
// KNO indexes serve ('.' follows '-').
std::string SubtreeRange(std::string_view column, std::string_view code);

// The text for a quoted Like pattern whose "?" and "*" stay wildcards: quotes doubled, "#" and "["
// bracketed so they match themselves.
std::string LikePattern(std::string_view text);

// " And " + condition, or "" for an empty condition.
std::string AndClause(const std::string& condition);

}  // namespace books
