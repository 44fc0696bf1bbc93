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
// "?" and "*" in an entry are wildcards; a plain code is matched by one indexed range of KNO.
std::string ZwAccountListCondition(const CZwBookLine& context, const std::string& accountList);

namespace books {

// The code and every code below it as "(C='code' Or (C>='code-' And C<'code.'))": two index searches
// that the planner can join with other Or-ed conditions, for the few rows of an opening query. The
// detail queries take code_key::subtreeCondition, one range of the KNO index.
std::string SubtreeUnion(std::string_view column, std::string_view code);

// ZwAccountListCondition with its plain codes in the SubtreeUnion form.
std::string AccountListUnion(const std::string& accountList);

// The text for a quoted Like pattern whose "?" and "*" stay wildcards: quotes doubled, "#" and "["
// bracketed so they match themselves.
std::string LikePattern(std::string_view text);

// " And " + condition, or "" for an empty condition.
std::string AndClause(const std::string& condition);

}  // namespace books
