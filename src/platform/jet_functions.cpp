/*
 * Gives an SQLite connection the functions, the pattern operator and the text ordering that SQL
 * written for Jet relies on. A statement passes first through rewriteJetCalls, which turns Like
 * into REGEXP and calls of Left and Right into JetLeft and JetRight; SQLite then finds those names
 * among the functions registerJetFunctions added to the connection, so the rewritten text only
 * runs where that was done. The SQL wrappers unpack their arguments, answer NULL when given NULL,
 * and leave the work to jetLike, jetVal and the gbk helpers. Lengths and positions are counted in
 * GBK bytes, not in UTF-8 bytes or characters.
 */
#include "platform/jet_functions.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gbk.h"

namespace platform {
namespace {

// Folds ASCII letters only; other code points, full-width letters included, match only themselves.
char32_t fold(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Needs pos < text.size(); moves pos by the whole UTF-8 character, so pos stays on a character
// boundary.
char32_t charAt(std::string_view text, std::size_t& pos) {
    char32_t c;
    pos += decodeUtf8(text, pos, c);
    return c;
}

// Whether the pattern element at pattern[p] (never '*') matches the character c; moves p past it.
bool elementMatches(std::string_view pat, std::size_t& p, char32_t c) {
    const char32_t pc = charAt(pat, p);
    if (pc == '?') return true;
    if (pc == '#') return c >= '0' && c <= '9';
    if (pc != '[') return fold(c) == fold(pc);
    // A class: [abc], [a-z], [!abc]; without its closing bracket the '[' is literal.
    std::size_t q = p;
    // '!' negates only directly after the bracket; further on it is an ordinary member, so [a!]
    // matches 'a' or '!'.
    bool negate = q < pat.size() && pat[q] == '!';
    if (negate) ++q;
    bool matched = false;
    bool first = true;
    // A ']' in first place is a member, not the end: []a] matches ']' or 'a'.
    while (q < pat.size() && (pat[q] != ']' || first)) {
        char32_t lo = fold(charAt(pat, q));
        char32_t hi = lo;
        // A '-' makes a range only between two members; in [a-] it stands for itself. Both ends
        // are folded like c, so [A-F] also takes 'd'.
        if (q + 1 < pat.size() && pat[q] == '-' && pat[q + 1] != ']') {
            ++q;
            hi = fold(charAt(pat, q));
        }
        if (fold(c) >= lo && fold(c) <= hi) matched = true;
        first = false;
    }
    // The closing bracket was not found: p still stands just after the '[', so what follows it is
    // matched as ordinary pattern elements.
    if (q >= pat.size()) return c == '[';
    p = q + 1;
    return matched != negate;
}

// The text must be fetched before its byte count: sqlite3_value_text may convert the value, and
// the count is that of the converted text. The copy keeps embedded zero bytes.
std::string argText(sqlite3_value* v) {
    const unsigned char* s = sqlite3_value_text(v);
    return s ? std::string(reinterpret_cast<const char*>(s), sqlite3_value_bytes(v)) : std::string();
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite take its own copy, needed because callers pass temporaries.
void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Views SQLite's own buffer without copying, so the result is for use within the running call only
// and must not be kept.
std::string_view argView(sqlite3_value* v) {
    const unsigned char* s = sqlite3_value_text(v);
    return s ? std::string_view(reinterpret_cast<const char*>(s), sqlite3_value_bytes(v))
             : std::string_view();
}

void fnJetLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // (pattern, text[, escape]) as SQLite passes the operands of "text REGEXP pattern"
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, jetLike(argView(argv[1]), argView(argv[0])) ? 1 : 0);
}

// SQLite passes lengths, not terminated strings. ASCII case is ignored, so in a column with this
// collation 'ABC' equals 'abc', in unique keys as well.
int collateGbk(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return gbkCompare(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
                      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)), true);
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
            return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        case SQLITE_FLOAT:
            return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        default:
            break;
    }
    double v = jetVal(argText(argv[0]));
    // Whole results come back as integers, so Val('12') gives 12 and not 12.0. Below 9.0e15 a
    // double still holds each whole number exactly and the cast cannot overflow.
    if (std::floor(v) == v && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, gbkLength(argText(argv[0])));
}

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, gbkLeft(argText(argv[0]), sqlite3_value_int(argv[1])));
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, gbkRight(argText(argv[0]), sqlite3_value_int(argv[1])));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Without a third argument the count is -1, which gbkMid takes as everything to the end.
    int count = argc > 2 ? sqlite3_value_int(argv[2]) : -1;
    resultText(ctx, gbkMid(argText(argv[0]), sqlite3_value_int(argv[1]), count));
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Instr([start,] text, wanted[, compare]) with Jet's argument order
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    int start = 1;
    // With three or four arguments the first is the start position and the texts move up by one.
    int first = 0;
    if (argc >= 3) {
        start = sqlite3_value_int(argv[0]);
        first = 1;
    }
    bool binary = argc == 4 && sqlite3_value_int(argv[3]) == 0;
    std::string text = argText(argv[first]);
    std::string wanted = argText(argv[first + 1]);
    if (!binary) {
        // Lowering ASCII bytes changes no length, and no byte of a multi-byte UTF-8 character is
        // an ASCII letter, so the position found also holds for the original text.
        text = lowerAscii(text);
        wanted = lowerAscii(wanted);
    }
    // An empty wanted text is found at the start position itself. Otherwise the answer is a GBK
    // byte position: 'a' in '中A' is at 3.
    sqlite3_result_int(ctx, wanted.empty() ? start : gbkFind(text, wanted, start));
}

void fnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // Case counts unless the third argument is 1, whereas fnInstr ignores case unless its fourth
    // argument is 0.
    const bool text = argc == 3 && sqlite3_value_int(argv[2]) == 1;
    int c = gbkCompare(argView(argv[0]), argView(argv[1]), text);
    sqlite3_result_int(ctx, c < 0 ? -1 : c > 0 ? 1 : 0);
}

struct FunctionSpec {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// SQLite chooses by name and argument count together, so a function with optional arguments needs
// one entry for each count it accepts.
constexpr FunctionSpec kFunctions[] = {
    {"jetlike", 2, fnJetLike}, {"regexp", 2, fnJetLike},  {"regexp", 3, fnJetLike}, {"val", 1, fnVal},
    {"len", 1, fnLen},         {"jetleft", 2, fnLeft},    {"jetright", 2, fnRight}, {"mid", 2, fnMid},
    {"mid", 3, fnMid},         {"instr", 2, fnInstr},     {"instr", 3, fnInstr},    {"instr", 4, fnInstr},
    {"strcomp", 2, fnStrComp}, {"strcomp", 3, fnStrComp},
};

}  // namespace

std::string rewriteJetCalls(std::string_view sql) {
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    out.reserve(sql.size() + 8);
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        // Quoted text and bracketed names are copied untouched. A doubled quote closes and reopens
        // at once, which leaves the state right.
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
            continue;
        }
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            quote = c == '[' ? ']' : c;
            out += c;
            continue;
        }
        if ((c == 'l' || c == 'L') && (i == 0 || !isWord(sql[i - 1])) && i + 4 <= sql.size() &&
            (i + 4 == sql.size() || !isWord(sql[i + 4]))) {
            std::string word(sql.substr(i, 4));
            for (char& w : word)
                w = static_cast<char>(std::tolower(static_cast<unsigned char>(w)));
            if (word == "like") {
                // Jet's Like through the operator whose function SQLite leaves to the application,
                // so SQLite's own LIKE keeps its meaning and its index use.
                out += "REGEXP";
                // The loop's own step passes the fourth letter.
                i += 3;
                continue;
            }
        }
        if ((c == 'l' || c == 'L' || c == 'r' || c == 'R') && (i == 0 || !isWord(sql[i - 1]))) {
            std::size_t len = (c == 'l' || c == 'L') ? 4 : 5;
            std::string word(sql.substr(i, len));
            for (char& w : word)
                w = static_cast<char>(std::tolower(static_cast<unsigned char>(w)));
            std::size_t after = i + len;
            if ((word == "left" || word == "right") && (after >= sql.size() || !isWord(sql[after]))) {
                std::size_t k = after;
                while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k])))
                    ++k;
                // Only a following parenthesis makes it a call: "Left (a, 2)" becomes "JetLeft (a,
                // 2)", while "LEFT JOIN" stays a join.
                if (k < sql.size() && sql[k] == '(') {
                    out += "Jet";
                    out += sql.substr(i, len);
                    i += len - 1;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

bool jetLike(std::string_view text, std::string_view pattern) {
    // Every element but '*' takes exactly one character, so on a mismatch it is enough to let the
    // last '*' take one character more: at most text x pattern steps, never exponential.
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*')
                ++p;
            if (p == pattern.size()) return true;
            // Remembers where to resume: the element after the '*', and the text position up to
            // which the '*' has taken characters.
            starP = p;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            std::size_t nextP = p;
            std::size_t nextT = t;
            // Works on copies, so a failed match leaves p and t as they were.
            if (elementMatches(pattern, nextP, charAt(text, nextT))) {
                p = nextP;
                t = nextT;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        // Lets the '*' take one more whole character and retries. With "abcbd" and "a*bd", the 'b'
        // at 1 matches but 'c' fails against 'd'; the star then grows to "bc" and "bd" matches.
        charAt(text, starT);
        t = starT;
        p = starP;
    }
    // The text is used up; what remains of the pattern may only be stars, so an empty text matches
    // "" and "*".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

double jetVal(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') digits += c;
    // &H and &O prefixes as Jet reads them
    if (digits.size() > 2 && digits[0] == '&' && (digits[1] == 'H' || digits[1] == 'h'))
        return static_cast<double>(std::strtoll(digits.c_str() + 2, nullptr, 16));
    // Reading stops at the first character that is no digit of the base: "&H1F" gives 31, "&O17"
    // gives 15.
    if (digits.size() > 2 && digits[0] == '&' && (digits[1] == 'O' || digits[1] == 'o'))
        return static_cast<double>(std::strtoll(digits.c_str() + 2, nullptr, 8));
    // strtod would also read "inf", "nan" and hex floats: only accept a decimal number.
    std::size_t i = 0;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) ++i;
    std::size_t mantissa = i;
    while (i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])))
        ++i;
    if (i < digits.size() && digits[i] == '.') ++i;
    while (i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])))
        ++i;
    // No digit in the mantissa gives 0. This also ensures that digits is not empty when its first
    // character is read below.
    if (i == mantissa || (i == mantissa + 1 && digits[mantissa] == '.')) return 0.0;
    if (i < digits.size() && (digits[i] == 'e' || digits[i] == 'E' || digits[i] == 'd' || digits[i] == 'D')) {
        std::size_t e = i + 1;
        if (e < digits.size() && (digits[e] == '+' || digits[e] == '-')) ++e;
        // The exponent counts only when a digit follows: "1.5D3" gives 1500, "2e" gives 2.
        // from_chars knows no 'd', so the letter is replaced.
        if (e < digits.size() && std::isdigit(static_cast<unsigned char>(digits[e]))) {
            digits[i] = 'e';
            i = e;
            while (i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])))
                ++i;
        }
    }
    // from_chars reads "." whatever the process locale says about the decimal point.
    double value = 0.0;
    // from_chars accepts a leading '-' but not a '+'. Only the part up to i is parsed, so "12abc"
    // gives 12; a number out of range leaves value at 0.
    const char* begin = digits.data() + (digits[0] == '+' ? 1 : 0);
    std::from_chars(begin, digits.data() + i, value);
    return value;
}

// Registration belongs to one connection. Tables made by rewriteCreateTable name both Len and the
// GBK collation in their definitions, so a connection needs this before it works with them.
void registerJetFunctions(sqlite3* db) {
    for (const auto& f : kFunctions)
        sqlite3_create_function(db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn,
                                nullptr, nullptr);
    sqlite3_create_collation_v2(db, "GBK", SQLITE_UTF8, nullptr, collateGbk, nullptr);
}

}  // namespace platform
