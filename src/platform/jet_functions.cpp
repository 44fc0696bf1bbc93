#include "platform/jet_functions.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gbk.h"

namespace platform {
namespace {

std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp;
        pos += decodeUtf8(text, pos, cp);
        out.push_back(cp);
    }
    return out;
}

char32_t fold(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Matches one bracket class starting at pattern[p] == '['; advances p past ']'.
// Answers nullopt-like -1 when the class is unterminated (then '[' is literal).
int matchClass(const std::vector<char32_t>& pat, std::size_t& p, char32_t c) {
    std::size_t q = p + 1;
    bool negate = q < pat.size() && pat[q] == '!';
    if (negate) ++q;
    bool matched = false;
    bool first = true;
    while (q < pat.size() && (pat[q] != ']' || first)) {
        char32_t lo = fold(pat[q]);
        char32_t hi = lo;
        if (q + 2 < pat.size() && pat[q + 1] == '-' && pat[q + 2] != ']') {
            hi = fold(pat[q + 2]);
            q += 2;
        }
        if (fold(c) >= lo && fold(c) <= hi) matched = true;
        ++q;
        first = false;
    }
    if (q >= pat.size()) return -1;
    p = q + 1;
    return matched != negate ? 1 : 0;
}

bool likeFrom(const std::vector<char32_t>& txt, std::size_t t, const std::vector<char32_t>& pat,
              std::size_t p) {
    while (p < pat.size()) {
        char32_t pc = pat[p];
        if (pc == '*') {
            while (p < pat.size() && pat[p] == '*')
                ++p;
            if (p == pat.size()) return true;
            for (std::size_t k = t; k <= txt.size(); ++k)
                if (likeFrom(txt, k, pat, p)) return true;
            return false;
        }
        if (t >= txt.size()) return false;
        char32_t c = txt[t];
        if (pc == '?') {
            ++p;
        } else if (pc == '#') {
            if (c < '0' || c > '9') return false;
            ++p;
        } else if (pc == '[') {
            std::size_t next = p;
            int r = matchClass(pat, next, c);
            if (r < 0) {  // no closing bracket: a literal '['
                if (c != '[') return false;
                ++p;
            } else {
                if (r == 0) return false;
                p = next;
            }
        } else {
            if (fold(c) != fold(pc)) return false;
            ++p;
        }
        ++t;
    }
    return t == txt.size();
}

std::string argText(sqlite3_value* v) {
    const unsigned char* s = sqlite3_value_text(v);
    return s ? std::string(reinterpret_cast<const char*>(s), sqlite3_value_bytes(v)) : std::string();
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, text[, escape]) as SQLite calls it for "text LIKE pattern"
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, jetLike(argText(argv[1]), argText(argv[0])) ? 1 : 0);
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
    int first = 0;
    if (argc >= 3) {
        start = sqlite3_value_int(argv[0]);
        first = 1;
    }
    bool binary = argc == 4 && sqlite3_value_int(argv[3]) == 0;
    std::string text = argText(argv[first]);
    std::string wanted = argText(argv[first + 1]);
    if (!binary) {
        text = lowerAscii(text);
        wanted = lowerAscii(wanted);
    }
    sqlite3_result_int(ctx, wanted.empty() ? start : gbkFind(text, wanted, start));
}

void fnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    std::string a = argText(argv[0]);
    std::string b = argText(argv[1]);
    if (argc == 3 && sqlite3_value_int(argv[2]) == 1) {
        a = lowerAscii(a);
        b = lowerAscii(b);
    }
    int c = a.compare(b);
    sqlite3_result_int(ctx, c < 0 ? -1 : c > 0 ? 1 : 0);
}

struct FunctionSpec {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

constexpr FunctionSpec kFunctions[] = {
    {"like", 2, fnLike},       {"like", 3, fnLike},      {"val", 1, fnVal},     {"len", 1, fnLen},
    {"jetleft", 2, fnLeft},    {"jetright", 2, fnRight}, {"mid", 2, fnMid},     {"mid", 3, fnMid},
    {"instr", 2, fnInstr},     {"instr", 3, fnInstr},    {"instr", 4, fnInstr}, {"strcomp", 2, fnStrComp},
    {"strcomp", 3, fnStrComp},
};

}  // namespace

std::string rewriteJetCalls(std::string_view sql) {
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    out.reserve(sql.size() + 8);
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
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
    return likeFrom(codePoints(text), 0, codePoints(pattern), 0);
}

double jetVal(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') digits += c;
    // &H and &O prefixes as Jet reads them
    if (digits.size() > 2 && digits[0] == '&' && (digits[1] == 'H' || digits[1] == 'h'))
        return static_cast<double>(std::strtoll(digits.c_str() + 2, nullptr, 16));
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
    if (i == mantissa || (i == mantissa + 1 && digits[mantissa] == '.')) return 0.0;
    if (i < digits.size() && (digits[i] == 'e' || digits[i] == 'E' || digits[i] == 'd' || digits[i] == 'D')) {
        std::size_t e = i + 1;
        if (e < digits.size() && (digits[e] == '+' || digits[e] == '-')) ++e;
        if (e < digits.size() && std::isdigit(static_cast<unsigned char>(digits[e]))) {
            digits[i] = 'e';
            i = e;
            while (i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])))
                ++i;
        }
    }
    return std::strtod(digits.substr(0, i).c_str(), nullptr);
}

void registerJetFunctions(sqlite3* db) {
    for (const auto& f : kFunctions)
        sqlite3_create_function(db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn,
                                nullptr, nullptr);
}

}  // namespace platform
