#include "core/code_references.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>

#include "core/calculator_arguments.h"
#include "core/calculator_tokenizer.h"
#include "core/calculator_values.h"
#include "core/text_basics.h"

namespace code_refs {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
// An argument written only in these characters is a pattern as it stands (as the fetch functions
// take it); anything else is an expression.
constexpr std::string_view kPatternChars = "0123456789-\\;*?";

// A code token found in a text: its kind and its byte range.
struct Token {
    CodeKind kind;
    std::size_t begin;
    std::size_t end;
};
using Visitor = std::function<void(const Token&)>;

// What a fetch function's arguments hold.
struct CallShape {
    std::vector<int> patterns;  // argument positions of account patterns
    int entryTypes = -1;        // argument position of entry-type codes
    int file = -1;              // argument position of the ledger file
};

constexpr std::array<std::string_view, 7> kTwoPatternNames{"k", "kj", "jk", "kd", "dk", "tl", "tll"};
constexpr std::array<std::string_view, 7> kSlotNames{"pzt", "p", "jp", "pj", "dp", "pd", "pk"};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The shape of a ledger fetch function by its name as written; nothing for any other function.
std::optional<CallShape> ShapeOf(std::string_view written) {
    if (std::ranges::find(kSlotNames, written) != kSlotNames.end()) return std::nullopt;
    std::string name(written);
    std::string digits;
    if (name.empty() || !IsLetter(name.front())) return std::nullopt;
    const auto first = std::ranges::find_if(name, [](char c) { return c >= '0' && c <= '9'; });
    if (first != name.end()) {
        digits.assign(first, name.end());
        if (!IsAllDigits(digits)) return std::nullopt;
        name.erase(first, name.end());
    }
    if (std::ranges::find(kTwoPatternNames, name) != kTwoPatternNames.end()) return CallShape{{0, 1}, -1, 3};
    if (name == "tp" || name == "tpp") return CallShape{{}, 0, 2};
    std::string lower = name;
    std::ranges::transform(lower, lower.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    // The balance and movement families: letters of y, t, f, n with j, d, c, m in any order.
    if (lower.size() > 3 || lower.find_first_not_of("ytfnjdcm") != std::string::npos) return std::nullopt;
    if (lower.find_first_of("ytfn") == std::string::npos) return std::nullopt;
    return CallShape{{0}, -1, 2};
}

// The range without the blanks at both ends.
std::pair<std::size_t, std::size_t> Trimmed(std::string_view text, std::size_t begin, std::size_t end) {
    while (begin < end && kBlanks.find(text[begin]) != std::string_view::npos)
        ++begin;
    while (end > begin && kBlanks.find(text[end - 1]) != std::string_view::npos)
        --end;
    return {begin, end};
}

// Calls `each` with the ranges of the separated fields of [begin, end), double quotes respected.
template <typename Each>
void Fields(std::string_view text, std::size_t begin, std::size_t end, char separator, Each&& each) {
    bool quoted = false;
    std::size_t start = begin;
    for (std::size_t i = begin; i <= end; ++i) {
        if (i < end && text[i] == '"') quoted = !quoted;
        if (i == end || (!quoted && text[i] == separator)) {
            each(start, i);
            start = i + 1;
        }
    }
}

constexpr std::array<std::optional<CodeKind>, 5> kPartKinds{CodeKind::account, CodeKind::project,
                                                            CodeKind::project, CodeKind::unit, std::nullopt};

void VisitPattern(std::string_view text, std::size_t begin, std::size_t end, const Visitor& visit) {
    std::size_t part = 0;
    Fields(text, begin, end, '\\', [&](std::size_t from, std::size_t to) {
        const auto kind = part < kPartKinds.size() ? kPartKinds[part] : std::nullopt;
        ++part;
        if (!kind) return;
        Fields(text, from, to, ';', [&](std::size_t a, std::size_t b) {
            const auto [first, last] = Trimmed(text, a, b);
            if (first < last) visit({*kind, first, last});
        });
    });
}

void VisitFormula(std::string_view text, std::size_t begin, std::size_t end, const Visitor& visit);

// A pattern argument: written out, or one quoted text; an expression is searched for calls only.
void VisitPatternArgument(std::string_view text, std::size_t begin, std::size_t end, const Visitor& visit) {
    const auto [first, last] = Trimmed(text, begin, end);
    const std::string_view arg = text.substr(first, last - first);
    if (!arg.empty() && AllCharsInSet(arg, kPatternChars))
        VisitPattern(text, first, last, visit);
    else if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"' && arg.find('"', 1) == arg.size() - 1)
        VisitPattern(text, first + 1, last - 1, visit);
    else
        VisitFormula(text, begin, end, visit);
}

// Entry-type codes: a number written out, or a quoted text of numbers joined by ";".
void VisitEntryTypeArgument(std::string_view text, std::size_t begin, std::size_t end, const Visitor& visit) {
    const auto [first, last] = Trimmed(text, begin, end);
    const std::string_view arg = text.substr(first, last - first);
    if (!arg.empty() && IsAllDigits(arg)) {
        visit({CodeKind::entryType, first, last});
        return;
    }
    if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"' || arg.find('"', 1) != arg.size() - 1) {
        VisitFormula(text, begin, end, visit);
        return;
    }
    Fields(text, first + 1, last - 1, ';', [&](std::size_t a, std::size_t b) {
        const auto [from, to] = Trimmed(text, a, b);
        if (from < to && IsAllDigits(text.substr(from, to - from))) visit({CodeKind::entryType, from, to});
    });
}

// The arguments of one call; those of a fetch function by their meaning, the others searched for calls.
void VisitCall(std::string_view text, std::string_view name, std::size_t open, std::size_t close,
               const Visitor& visit) {
    const std::string_view arguments = text.substr(open, close - open);
    const auto shape = ShapeOf(name);
    // Cut once: a call may hold tens of thousands of arguments, and cutting out each one from the
    // start would make the search quadratic.
    const std::vector<std::string_view> split = SplitArguments(arguments);
    const int count = static_cast<int>(split.size());
    // A fetch from another ledger file names that file's codes, not this one's.
    bool otherFile = false;
    if (shape && shape->file < count) {
        const std::string file = TrimChars(split[static_cast<std::size_t>(shape->file)], kBlanks);
        otherFile = !file.empty() && file != "#z";
    }
    for (int i = 0; i < count; ++i) {
        const std::string_view argument = split[static_cast<std::size_t>(i)];
        const std::size_t from = open + static_cast<std::size_t>(argument.data() - arguments.data());
        const std::size_t to = from + argument.size();
        if (shape && !otherFile && std::ranges::find(shape->patterns, i) != shape->patterns.end())
            VisitPatternArgument(text, from, to, visit);
        else if (shape && !otherFile && shape->entryTypes == i)
            VisitEntryTypeArgument(text, from, to, visit);
        else
            VisitFormula(text, from, to, visit);
    }
}

// The end of a call's brackets opened at `open` (the closing bracket's position, or `end`).
std::size_t CloseOf(std::string_view text, std::size_t open, std::size_t end) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open; i < end; ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && --depth == 0) return i;
    }
    return end;
}

// Where the text goes on after a comment that starts at `at`; `at` itself when none starts there.
std::size_t AfterComment(std::string_view text, std::size_t at, std::size_t end) {
    const std::string_view rest = text.substr(at, end - at);
    const auto past = [&](std::string_view close, std::size_t from) {
        const std::size_t found = rest.find(close, from);
        return found == std::string_view::npos ? end : at + found + close.size();
    };
    if (rest.starts_with("//")) return end;
    if (rest.starts_with("/*")) return past("*/", 2);
    if (rest.starts_with("{")) return past("}", 1);
    return at;
}

void VisitFormula(std::string_view text, std::size_t begin, std::size_t end, const Visitor& visit) {
    std::size_t i = begin;
    while (i < end) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            i = close == std::string_view::npos || close >= end ? end : close + 1;
            continue;
        }
        if (const std::size_t after = AfterComment(text, i, end); after != i) {
            i = after;
            continue;
        }
        if (!calc::IsNameChar(c) || c == '#') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < end && calc::IsNameChar(text[j]))
            ++j;
        // A variable's name ("#fy") is no function.
        const bool variable = i > begin && text[i - 1] == '#';
        if (j < end && (text[j] == '(' || text[j] == '[') && !variable) {
            const std::size_t close = CloseOf(text, j, end);
            VisitCall(text, text.substr(i, j - i), j + 1, close, visit);
            i = close < end ? close + 1 : end;
            continue;
        }
        i = j;
    }
}

// Where the formula of a form column's text begins: after the fifth "/" (the formula itself may hold
// "/"); the end of the text when it has fewer fields.
std::size_t FormColumnFormula(std::string_view text) {
    constexpr int kFieldsBeforeFormula = 5;
    std::size_t at = 0;
    for (int field = 0; field < kFieldsBeforeFormula; ++field) {
        const std::size_t slash = text.find('/', at);
        if (slash == std::string_view::npos) return text.size();
        at = slash + 1;
    }
    return at;
}

void Visit(std::string_view text, TextSyntax syntax, const Visitor& visit) {
    switch (syntax) {
        case TextSyntax::pattern:
            VisitPattern(text, 0, text.size(), visit);
            return;
        case TextSyntax::formColumn:
            VisitFormula(text, FormColumnFormula(text), text.size(), visit);
            return;
        case TextSyntax::formula:
            VisitFormula(text, 0, text.size(), visit);
            return;
        case TextSyntax::variable: {
            const auto [first, last] = Trimmed(text, 0, text.size());
            const std::string_view value = text.substr(first, last - first);
            if (value.size() > 2 && value.front() == '"' && value.back() == '"' &&
                AllCharsInSet(value.substr(1, value.size() - 2), kPatternChars))
                VisitPattern(text, first + 1, last - 1, visit);
            else
                VisitFormula(text, 0, text.size(), visit);
            return;
        }
    }
}

std::string EntryTypeCode(std::string_view digits) {
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), "%04d", calc::ReadInt(digits));
    return code.data();
}

// What a token that names the changed code becomes; nothing when it names another code.
std::optional<std::string> Replacement(std::string_view token, const CodeChange& change) {
    const std::string& old = change.oldCode;
    if (old.empty()) return std::nullopt;
    const bool exact = change.match == Match::exact;
    switch (change.kind) {
        case CodeKind::account:
            if (token == old) return change.newCode;
            if (!exact && token.size() > old.size() + 1 && token.starts_with(old) && token[old.size()] == '-')
                return change.newCode + std::string(token.substr(old.size()));
            return std::nullopt;
        case CodeKind::project:
            // Project codes are levels of fixed lengths: a code that begins with another lies below it.
            if (token == old) return change.newCode;
            if (!exact && token.starts_with(old))
                return change.newCode + std::string(token.substr(old.size()));
            return std::nullopt;
        case CodeKind::unit:
            return token == old ? std::optional<std::string>(change.newCode) : std::nullopt;
        case CodeKind::entryType:
            if (!IsAllDigits(old) || EntryTypeCode(token) != EntryTypeCode(old)) return std::nullopt;
            return change.newCode;
    }
    return std::nullopt;
}

// What the token becomes under the first change that names it.
std::optional<std::string> FirstReplacement(std::string_view text, const Token& token,
                                            std::span<const CodeChange> changes) {
    const std::string_view written = text.substr(token.begin, token.end - token.begin);
    for (const CodeChange& change : changes)
        if (change.kind == token.kind)
            if (auto replacement = Replacement(written, change)) return replacement;
    return std::nullopt;
}

// Codes below an account, as a wildcard may tell them from the account itself.
constexpr std::array<std::string_view, 4> kSubAccountSamples{"", "-1", "-01", "-001"};

// The wildcard names the changed account (or one below it) before the change and not after, or the
// other way round.
bool WildcardMoves(std::string_view pattern, const CodeChange& change) {
    const auto matches = [&](const std::string& code) { return MatchesPattern(pattern, code); };
    return std::ranges::any_of(kSubAccountSamples, [&](std::string_view sample) {
        return matches(change.oldCode + std::string(sample)) != matches(change.newCode + std::string(sample));
    });
}

// The token names the new code of a change that no other change of the set frees.
bool NamesNewCode(std::string_view token, const CodeChange& change, std::span<const CodeChange> changes) {
    if (std::ranges::any_of(changes, [&](const CodeChange& c) { return c.oldCode == change.newCode; }))
        return false;
    return Replacement(token, {change.kind, change.newCode, change.newCode, change.match}).has_value();
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view code) {
    std::size_t p = 0, c = 0, star = std::string_view::npos, resume = 0;
    while (c < code.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == code[c])) {
            ++p;
            ++c;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = c;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            c = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool FiguresChange(std::string_view text, TextSyntax syntax, std::span<const CodeChange> changes) {
    bool found = false;
    Visit(text, syntax, [&](const Token& token) {
        const std::string_view written = text.substr(token.begin, token.end - token.begin);
        const bool wildcard = written.find_first_of("*?") != std::string_view::npos;
        for (const CodeChange& change : changes) {
            if (found || change.kind != token.kind || change.oldCode.empty() || change.newCode.empty())
                continue;
            if (wildcard)
                found = change.kind == CodeKind::account && WildcardMoves(written, change);
            else
                found = NamesNewCode(written, change, changes);
        }
    });
    return found && !Names(text, syntax, changes);
}

std::string KindName(CodeKind kind) {
    switch (kind) {
        case CodeKind::account:
            return "科目";
        case CodeKind::project:
            return "项目";
        case CodeKind::unit:
            return "单位";
        case CodeKind::entryType:
            return "分录类型";
    }
    return {};
}

std::string_view NamingPart(std::string_view text, TextSyntax syntax) {
    return syntax == TextSyntax::formColumn ? text.substr(FormColumnFormula(text)) : text;
}

bool Names(std::string_view text, TextSyntax syntax, const CodeChange& change) {
    return Names(text, syntax, std::span<const CodeChange>(&change, 1));
}

std::string Rewrite(std::string_view text, TextSyntax syntax, const CodeChange& change) {
    return Rewrite(text, syntax, std::span<const CodeChange>(&change, 1));
}

bool Names(std::string_view text, TextSyntax syntax, std::span<const CodeChange> changes) {
    bool found = false;
    Visit(text, syntax, [&](const Token& token) {
        if (!found) found = FirstReplacement(text, token, changes).has_value();
    });
    return found;
}

std::string Rewrite(std::string_view text, TextSyntax syntax, std::span<const CodeChange> changes) {
    return RewriteTokens(
        text, syntax, [&](CodeKind kind, std::string_view token) { return Replaced(kind, token, changes); });
}

std::optional<std::string> Replaced(CodeKind kind, std::string_view token,
                                    std::span<const CodeChange> changes) {
    for (const CodeChange& change : changes)
        if (change.kind == kind)
            if (auto replacement = Replacement(token, change)) return replacement;
    return std::nullopt;
}

std::string RewriteTokens(std::string_view text, TextSyntax syntax, const TokenMap& map) {
    struct Edit {
        std::size_t begin, end;
        std::string text;
    };
    std::vector<Edit> edits;
    Visit(text, syntax, [&](const Token& token) {
        if (auto replacement = map(token.kind, text.substr(token.begin, token.end - token.begin)))
            edits.push_back({token.begin, token.end, std::move(*replacement)});
    });
    std::ranges::sort(edits, {}, &Edit::begin);
    std::string out;
    out.reserve(text.size() + 8 * edits.size());
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        if (edit.begin < at) continue;  // tokens never overlap; guard all the same
        out.append(text.substr(at, edit.begin - at)).append(edit.text);
        at = edit.end;
    }
    out.append(text.substr(at));
    return out;
}

std::vector<CodeChange> Then(std::span<const CodeChange> first, std::span<const CodeChange> second) {
    std::vector<CodeChange> both;
    for (const CodeChange& change : first) {
        CodeChange onwards = change;
        bool taken = false;  // the first change that names it, as at once
        for (const CodeChange& next : second) {
            if (next.kind != change.kind || change.newCode.empty()) continue;
            if (auto replacement = Replacement(change.newCode, next); replacement && !taken) {
                onwards.newCode = *replacement;
                taken = true;
            }
            // A narrower change of `second` below the new code: its part of the old code's subtree.
            const CodeChange back{change.kind, change.newCode, change.oldCode, change.match};
            if (change.match == Match::subtree && next.oldCode != change.newCode)
                if (auto below = Replacement(next.oldCode, back))
                    both.push_back({change.kind, *below, next.newCode, next.match});
        }
        both.push_back(std::move(onwards));
    }
    both.insert(both.end(), second.begin(), second.end());
    return both;
}

std::vector<NamedCode> CodeTokens(std::string_view text, TextSyntax syntax) {
    std::vector<NamedCode> codes;
    Visit(text, syntax, [&](const Token& token) {
        const std::string_view code = text.substr(token.begin, token.end - token.begin);
        if (code.find_first_of("*?") != std::string_view::npos) return;
        codes.push_back(
            {token.kind, token.kind == CodeKind::entryType ? EntryTypeCode(code) : std::string(code)});
    });
    return codes;
}

std::vector<NamedCode> NamedCodes(std::string_view text, TextSyntax syntax) {
    std::vector<NamedCode> codes;
    for (NamedCode& named : CodeTokens(text, syntax))
        if (std::ranges::find(codes, named) == codes.end()) codes.push_back(std::move(named));
    return codes;
}

std::vector<std::string> WildcardAccounts(std::string_view text, TextSyntax syntax) {
    std::vector<std::string> patterns;
    Visit(text, syntax, [&](const Token& token) {
        const std::string code(text.substr(token.begin, token.end - token.begin));
        if (token.kind == CodeKind::account && code.find_first_of("*?") != std::string::npos &&
            std::ranges::find(patterns, code) == patterns.end())
            patterns.push_back(code);
    });
    return patterns;
}

bool NamesVariable(std::string_view formula, std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t at = formula.find(name); at != std::string_view::npos; at = formula.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if (end == formula.size() || !calc::IsNameChar(formula[end])) return true;
    }
    return false;
}

}  // namespace code_refs
