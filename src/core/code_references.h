#pragma once
// Codes named inside texts: the ledger fetch functions' code arguments in formulas (report cells,
// variables, check topics, template formulas) and the account patterns of entry types and template
// lines. A pattern is "account\first project\second project\unit\flag", each part a ";" list; in a
// formula it stands as the function's first argument, written out (6602, 6602-1, 5001\10101) or as a
// quoted text ("5001\\\001"). Only these tokens are codes: 16602 and 66021 never name 6602, and an
// argument computed by an expression names nothing that can be read off the text; nor does a comment
// ("//" to the end, "/*...*/", "{...}"). Form columns keep such a formula as the last field of their
// text.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace code_refs {

enum class CodeKind { account, project, unit, entryType };

// How a stored text names codes.
enum class TextSyntax {
    formula,  // calculator formula: the fetch functions' code arguments
    pattern,  // account pattern as entry types and template lines keep it
    // a form column's text "name/type/alignment/kind/scale/formula": the formula after the fifth "/",
    // as a calculator formula; the fields before it name nothing
    formColumn,
    // a variable's expression: a formula, or a code held as a quoted pattern (#km="6602") that the
    // fetch functions take through the variable
    variable,
};

// Which named codes a change concerns.
enum class Match {
    subtree,  // the code and the codes below it (an account's sub-accounts, a project's sub-projects)
    exact,    // the code itself only
};

// A code that changes; an empty new code is a delete (the text is then only searched).
struct CodeChange {
    CodeKind kind = CodeKind::account;
    std::string oldCode;
    std::string newCode;
    Match match = Match::subtree;
    bool operator==(const CodeChange&) const = default;
};

// The name of a kind as a user reads it: "科目", "项目", "单位", "分录类型".
std::string KindName(CodeKind kind);

// The part of a stored text that can name codes, as the user edits it: a form column's formula, or
// the whole text.
std::string_view NamingPart(std::string_view text, TextSyntax syntax);

// True when the text names the changed code.
bool Names(std::string_view text, TextSyntax syntax, const CodeChange& change);
// The text with each token that names the old code rewritten to the new one; every other byte stays.
std::string Rewrite(std::string_view text, TextSyntax syntax, const CodeChange& change);
// The same for changes made at once (every code of a kind recoded): each token takes the first change
// that names it, so a new code is never taken for the old code of another change.
bool Names(std::string_view text, TextSyntax syntax, std::span<const CodeChange> changes);
std::string Rewrite(std::string_view text, TextSyntax syntax, std::span<const CodeChange> changes);

// What a token of `kind` becomes under the first of the changes made at once that names it; nothing when
// none names it.
std::optional<std::string> Replaced(CodeKind kind, std::string_view token,
                                    std::span<const CodeChange> changes);
// The text with each code token replaced by what `map` answers for it (nothing: the token stays); every
// other byte stays.
using TokenMap = std::function<std::optional<std::string>(CodeKind kind, std::string_view token)>;
std::string RewriteTokens(std::string_view text, TextSyntax syntax, const TokenMap& map);

// Changes made at once that do what `first` and then `second` do: a code `first` changes goes on to
// where `second` takes its new code (kept though that is where it began, so that `second` does not
// take it too), a code below it that `second` changes on its own first; the codes `first` leaves go
// by `second`.
std::vector<CodeChange> Then(std::span<const CodeChange> first, std::span<const CodeChange> second);
// True when no token names a changed code and yet the text's figures change: an account wildcard the
// changed code leaves or enters (660* when 6602 becomes 6610), or a new code the text already names
// though no code had it (66021 when 6602 becomes 66021). Deletes change no figure.
bool FiguresChange(std::string_view text, TextSyntax syntax, std::span<const CodeChange> changes);
// Whether the account matches the pattern: "*" any run of characters, "?" one.
bool MatchesPattern(std::string_view pattern, std::string_view code);

// One code a text names, written out (patterns with wildcards are not codes); entry-type codes with
// their four digits.
struct NamedCode {
    CodeKind kind = CodeKind::account;
    std::string code;
    bool operator==(const NamedCode&) const = default;
};
std::vector<NamedCode> NamedCodes(std::string_view text, TextSyntax syntax);
// Each code token of a text in order, a code named twice listed twice (wildcard patterns left out).
std::vector<NamedCode> CodeTokens(std::string_view text, TextSyntax syntax);
// The account patterns with wildcards a text names (660*, 6602-?).
std::vector<std::string> WildcardAccounts(std::string_view text, TextSyntax syntax);
// True when the formula names the variable as a whole name (#a, not the start of #ab).
bool NamesVariable(std::string_view formula, std::string_view name);

}  // namespace code_refs
