// A reader of C++ that knows just enough: comments, literals (raw ones too), preprocessor lines, and
// the braces that open namespaces, classes, functions and initialised constants. It does not parse
// expressions; a write statement is a literal (joined with the literals next to it) whose text starts
// with the verb.
#include "write_statement_scan.h"

#include <algorithm>
#include <cctype>

namespace write_scan {
namespace {

// Function, Data and Block count as code, where words are recorded; Namespace and Class hold
// declarations, whose header text decides what the next brace opens.
enum class ScopeKind { Namespace, Class, Function, Data, Block };

struct Scope {
    ScopeKind kind;
    std::string name;  // qualified by the classes around it
};

// The cast matters: isalnum is undefined for negative values, which the bytes of non-ASCII text
// can be where char is signed.
bool IsIdent(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// An occurrence inside a longer identifier does not count, so "enum" is not found in "enumerate";
// the search then goes on one character further.
bool HasWord(std::string_view text, std::string_view word) {
    for (auto p = text.find(word); p != std::string_view::npos; p = text.find(word, p + 1)) {
        const bool before = p == 0 || !IsIdent(text[p - 1]);
        const bool after = p + word.size() >= text.size() || !IsIdent(text[p + word.size()]);
        if (before && after) return true;
    }
    return false;
}

// The identifier that ends `text` (a qualified name with its template arguments dropped).
std::string NameBefore(std::string_view text) {
    // Built from right to left, so that a return type in front is cut off by the blank before the
    // name: "int Foo<T>::Bar" gives "Foo::Bar".
    std::string out;
    int angle = 0;
    for (auto i = text.size(); i-- > 0;) {
        const char c = text[i];
        // Depth of the template arguments being skipped; nested ones such as "<A<B>>" come back to
        // 0 only at the outermost "<".
        if (angle > 0) {
            angle += c == '>' ? 1 : c == '<' ? -1 : 0;
            continue;
        }
        if (c == '>') {
            angle = 1;
            continue;
        }
        if (IsIdent(c) || c == ':' || c == '~') {
            out.insert(out.begin(), c);
            continue;
        }
        if ((c == ' ' || c == '\n' || c == '\t' || c == '\r') && out.empty()) continue;
        if (c == ']' && out.empty()) {  // `kRows[]`, `kRows[3]`
            const auto open = text.rfind('[', i);
            if (open == std::string_view::npos) break;
            // The loop's own decrement then moves on to the character before the bracket.
            i = open;
            continue;
        }
        break;
    }
    return out;
}

std::string ClassName(const std::string& header) {
    // "class" is tried before "enum", so "enum class Kind : int" yields "Kind" and not "class".
    for (const char* key : {"class", "struct", "union", "enum"}) {
        const auto p = header.find(key);
        if (p == std::string::npos || !HasWord(header, key)) continue;
        std::string rest = Trim(std::string_view(header).substr(p + std::string_view(key).size()));
        if (rest.starts_with("class ")) rest = Trim(rest.substr(6));
        std::string name;
        for (char c : rest) {
            if (!IsIdent(c)) break;
            name += c;
        }
        return name;
    }
    return {};
}

// The verb and table of a statement text, or no verb when the text writes nothing.
WriteStatement ParseStatement(std::string_view text) {
    // Words end at blanks, and the first "(" or ";" ends the whole split: "Insert Into T(a,b)
    // Values" leaves Insert, Into, T. Column lists and values are never looked at.
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ';') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
            if (c == '(' || c == ';') break;
            continue;
        }
        word += c;
    }
    if (!word.empty()) words.push_back(word);
    WriteStatement st;
    // The caller has cut leading blanks, so text[0] is the first letter of the verb.
    if (words.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return st;
    // A verb alone is a statement only when the text goes on in what follows ("Update " + table).
    if (words.size() == 1 && !std::isspace(static_cast<unsigned char>(text.back()))) return st;
    const std::string verb = Lower(words[0]);
    std::size_t at = 1;
    // Gives an empty string past the last word, so the comparisons below need no bounds check of
    // their own.
    auto next = [&]() { return at < words.size() ? Lower(words[at]) : std::string(); };
    if (verb == "insert" || verb == "replace" || verb == "update") {
        // Skips the conflict clause: in "Insert Or Replace Into T", at goes from 1 to 3, then past
        // Into to the table at 4.
        if (next() == "or") at += 2;
        if (verb != "update") {
            if (next() == "into") {
                ++at;
            } else if (at < words.size()) {
                return st;  // "Insert" in a sentence
            }
        }
    } else if (verb == "delete") {
        // Passes over the star of "Delete * From T" or "Delete T.* From T".
        if (next() == "*" || next().ends_with(".*")) ++at;
        if (next() == "from") {
            ++at;
        } else if (at < words.size()) {
            return st;
        }
    } else {
        return st;
    }
    std::string table = at < words.size() ? words[at] : std::string();
    // Only a following word can disprove the statement: a text that stops after the table name is
    // accepted, since the rest may be joined on at run time.
    if (verb == "update" && at + 1 < words.size() && !Lower(words[at + 1]).starts_with("set") &&
        Lower(words[at + 1]) != "as")
        return st;  // "Update the …": not a statement
    // Quoting is removed so that [T] and T are reported as the same table. What then does not
    // begin like an identifier, or is missing as in "Delete From " + name, is reported as
    // composed.
    std::erase_if(table, [](char c) { return c == '[' || c == ']' || c == '"' || c == '`'; });
    if (table.empty() || !(std::isalpha(static_cast<unsigned char>(table[0])) || table[0] == '_'))
        table = "(composed)";
    st.verb = verb == "insert"   ? "Insert"
              : verb == "update" ? "Update"
              : verb == "delete" ? "Delete"
                                 : "Replace";
    st.table = table;
    return st;
}

// Makes one forward pass, with i_ at the next unread character. header_ gathers the declaration
// text since the last ";" or scope brace, with comments left out and literals emptied, and Open
// judges from it what a brace begins. The source is only viewed, so it must outlive the scanner.
class Scanner {
  public:
    explicit Scanner(std::string_view s) : s_(s) {}

    // Ends because each Step moves i_ forward. State is not reset, so an object serves for one
    // run.
    std::vector<WriteStatement> Run() {
        while (i_ < s_.size())
            Step();
        return found_;
    }
    // Filled by Run, empty before it.
    const std::map<std::string, std::set<std::string>>& Words() const { return words_; }

  private:
    // Comments, literals and directives are taken out before braces and semicolons are looked at,
    // so a brace inside a string cannot open or close a scope. Newlines go into header_ too, which
    // keeps words on separate lines apart.
    void Step() {
        const char c = s_[i_];
        if (c == '\n') {
            ++line_;
            lineStart_ = true;
            header_ += c;
            ++i_;
            return;
        }
        if (c == '#' && lineStart_) return SkipPreprocessor();
        if (c != ' ' && c != '\t' && c != '\r') lineStart_ = false;
        if (s_.substr(i_, 2) == "//") return SkipTo("\n", false);
        if (s_.substr(i_, 2) == "/*") return SkipTo("*/", true);
        if (c == '"') return Literal();
        if (c == '\'') return CharLiteral();
        if (IsIdent(c)) return Identifier();
        ++i_;
        // A default argument's braces ("= {}") belong to the declaration still being read.
        if ((c == '{' || c == '}') && !InsideCode() &&
            std::ranges::count(header_, '(') > std::ranges::count(header_, ')')) {
            // In "void f(Opts o = {}) {" the first brace comes with one "(" and no ")", so it
            // stays in the header; at the last one the counts are equal and Open runs.
            header_ += c;
            return;
        }
        if (c == '{') return Open();
        if (c == '}') return Close();
        if (c == ';') {
            header_.clear();
            pendingFunction_.clear();
            return;
        }
        header_ += c;
    }

    // Directives are skipped whole, so braces in a macro body leave the scopes alone and its
    // literals are not reported. The final newline is left for Step, which counts it.
    void SkipPreprocessor() {
        while (i_ < s_.size() && s_[i_] != '\n') {
            if (s_[i_] == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') {
                ++line_;
                ++i_;
            }
            ++i_;
        }
    }

    void SkipTo(std::string_view end, bool countLines) {
        const auto e = s_.find(end, i_ + 2);
        const auto stop = e == std::string_view::npos ? s_.size() : e + (countLines ? end.size() : 0);
        line_ += static_cast<int>(std::count(s_.begin() + i_, s_.begin() + stop, '\n'));
        i_ = stop;
    }

    void CharLiteral() {
        // In 1'000 the quote follows a digit; read as a character literal it would swallow the
        // code up to the next apostrophe.
        if (i_ > 0 && std::isdigit(static_cast<unsigned char>(s_[i_ - 1]))) {  // a digit separator
            ++i_;
            return;
        }
        ++i_;
        while (i_ < s_.size() && s_[i_] != '\'')
            i_ += s_[i_] == '\\' ? 2 : 1;
        ++i_;
        // An empty pair stands in for the content, so that '(' or '=' cannot upset the tests on
        // the header.
        header_ += "''";
    }

    void Identifier() {
        const auto b = i_;
        while (i_ < s_.size() && IsIdent(s_[i_]))
            ++i_;
        const std::string_view id = s_.substr(b, i_ - b);
        // An encoding or raw prefix belongs to the literal: it is added neither to the header nor
        // to the words, and i_ is already on the quote that ReadOne expects.
        if (i_ < s_.size() && s_[i_] == '"') {
            if (id == "R" || id == "u8R" || id == "LR" || id == "uR" || id == "UR") return Literal(true);
            if (id == "u8" || id == "L" || id == "u" || id == "U") return Literal();
        }
        header_ += id;
        NoteWord(b, id);
    }

    // One literal's text, the quote at i_ (a raw one's after its R).
    std::string ReadOne(bool raw) {
        std::string text;
        ++i_;
        if (raw) {
            const auto open = s_.find('(', i_);
            // The closing mark repeats the delimiter: R"sql(...)sql" ends at )sql" and not at an
            // earlier quote. Backslashes inside are kept as they stand.
            const std::string close = ")" + std::string(s_.substr(i_, open - i_)) + "\"";
            const auto end = s_.find(close, open);
            text = std::string(s_.substr(open + 1, end - open - 1));
            line_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            i_ = end + close.size();
            return text;
        }
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
                // \n and \t become blanks that can separate words; for other escapes the character
                // after the backslash is kept, so \" gives a plain quote.
                text += s_[i_ + 1] == 'n' ? '\n' : s_[i_ + 1] == 't' ? '\t' : s_[i_ + 1];
                i_ += 2;
                continue;
            }
            text += s_[i_++];
        }
        ++i_;
        return text;
    }

    // The position of the next literal when only blanks and comments come first, else npos.
    std::size_t AdjacentLiteral(bool& raw, int& lines) const {
        // Looks ahead on a copy of the position and hands the newlines back in lines. The caller
        // adds them only when a literal follows; otherwise Step crosses the same text and counts
        // them itself.
        auto j = i_;
        lines = 0;
        while (j < s_.size()) {
            const char c = s_[j];
            if (c == '\n') ++lines;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++j;
            } else if (s_.substr(j, 2) == "//") {
                j = s_.find('\n', j);
                if (j == std::string_view::npos) return j;
            } else if (s_.substr(j, 2) == "/*") {
                const auto e = s_.find("*/", j + 2);
                if (e == std::string_view::npos) return e;
                lines += static_cast<int>(std::count(s_.begin() + j, s_.begin() + e, '\n'));
                j = e + 2;
            } else {
                break;
            }
        }
        raw = false;
        for (std::string_view prefix :
             {"u8R\"", "LR\"", "uR\"", "UR\"", "R\"", "u8\"", "L\"", "u\"", "U\"", "\""}) {
            if (s_.substr(j, prefix.size()) == prefix) {
                raw = prefix.find('R') != std::string_view::npos;
                // Returns the position of the quote, past any prefix, which is where ReadOne
                // starts.
                return j + prefix.size() - 1;
            }
        }
        return std::string_view::npos;
    }

    // Neighbouring literals are joined before parsing, as the compiler does: "Insert Into " "T(a)"
    // is read as one insert into T. The line reported is that of the first piece.
    void Literal(bool raw = false) {
        const int startLine = line_;
        std::string text = ReadOne(raw);
        for (;;) {
            bool nextRaw = false;
            int lines = 0;
            const auto j = AdjacentLiteral(nextRaw, lines);
            if (j == std::string_view::npos) break;
            line_ += lines;
            i_ = j;
            text += ReadOne(nextRaw);
        }
        header_ += "\"\"";
        const auto start = text.find_first_not_of(" \t\r\n");
        if (start == std::string::npos) return;
        WriteStatement st = ParseStatement(std::string_view(text).substr(start));
        if (st.verb.empty()) return;
        st.function = Holder();
        st.line = startLine;
        found_.push_back(std::move(st));
    }

    // The innermost function or constant holds the statement; blocks are passed over. Outside of
    // code the unfinished header supplies the name: kSql for 'const char* kSql = "Delete From T"',
    // and A::A for 'A::A() : sql_("Delete From T")'.
    std::string Holder() const {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
            if (it->kind == ScopeKind::Function || it->kind == ScopeKind::Data) return it->name;
        const auto eq = header_.find('=');
        const auto paren = header_.find('(');
        if (eq != std::string::npos && (paren == std::string::npos || eq < paren))
            return Qualified(NameBefore(std::string_view(header_).substr(0, eq)));
        if (paren != std::string::npos)  // a constructor's initialisers
            return Qualified(NameBefore(std::string_view(header_).substr(0, paren)));
        return "(file)";
    }

    // Only classes are put in front, never namespaces. Unnamed ones are skipped, which avoids a
    // stray "::".
    std::string Qualified(const std::string& name) const {
        std::string out;
        for (const Scope& scope : scopes_)
            if (scope.kind == ScopeKind::Class && !scope.name.empty()) out += scope.name + "::";
        return out + name;
    }

    // A name used inside a function's body, joined to the name before it across "::".
    // A member used through a named object ("store_.Modify", "db->execute") is there by the object's
    // name and its own too, written with a dot.
    void NoteWord(std::size_t at, std::string_view id) {
        // The name before must end exactly where the "::" begins. In "a::b::c" the words recorded
        // are a, b, a::b, c and a::b::c.
        const bool qualified = at >= 2 && s_.substr(at - 2, 2) == "::" && lastWordEnd_ == at - 2;
        const bool member = (at >= 1 && s_[at - 1] == '.' && lastWordEnd_ == at - 1) ||
                            (at >= 2 && s_.substr(at - 2, 2) == "->" && lastWordEnd_ == at - 2);
        // Must be copied before lastWord_ is overwritten. For "db->execute" the words are db,
        // execute and db.execute.
        const std::string object = lastWord_;
        lastWord_ = qualified ? lastWord_ + "::" + std::string(id) : std::string(id);
        lastWordEnd_ = i_;
        if (!InsideCode()) return;
        std::set<std::string>& words = words_[Holder()];
        words.insert(std::string(id));
        words.insert(lastWord_);
        if (member) words.insert(object + "." + std::string(id));
    }

    // Looking at the innermost scope is enough, because every brace opened inside code becomes a
    // Block. Lambdas and local classes therefore stay with the function around them.
    bool InsideCode() const {
        return !scopes_.empty() &&
               (scopes_.back().kind == ScopeKind::Function || scopes_.back().kind == ScopeKind::Data ||
                scopes_.back().kind == ScopeKind::Block);
    }

    void Open() {
        const std::string header = Trim(header_);
        header_.clear();
        if (InsideCode()) {
            scopes_.push_back({ScopeKind::Block, {}});
            return;
        }
        // Braced initialisers look like bodies. In "A::A() : x_{1}, y_{2} { }" the first brace
        // opens A::A, and Close remembers that name; the next header begins with a comma and the
        // last is empty, so both open A::A again.
        if (!pendingFunction_.empty() && (header.empty() || header[0] == ',')) {
            scopes_.push_back({ScopeKind::Function, pendingFunction_});  // a constructor's braces
            return;
        }
        pendingFunction_.clear();
        if (header.starts_with("namespace") || header.starts_with("inline namespace") ||
            header.starts_with("extern")) {
            scopes_.push_back({ScopeKind::Namespace, {}});
            return;
        }
        const auto paren = header.find('(');
        const auto eq = header.find('=');
        // An "=" before any parenthesis means an initialised constant; the "=" of a default
        // argument comes after the "(" and does not count.
        if (eq != std::string::npos && (paren == std::string::npos || eq < paren)) {
            scopes_.push_back(
                {ScopeKind::Data, Qualified(NameBefore(std::string_view(header).substr(0, eq)))});
            return;
        }
        if (paren == std::string::npos) {
            const std::string cls = ClassName(header);
            // An unnamed struct or union is still a class scope, with an empty name. Without a
            // class keyword the brace initialises a variable, as in "std::set<int> kIds{".
            if (!cls.empty() || header.empty() || HasWord(header, "class") || HasWord(header, "struct") ||
                HasWord(header, "enum") || HasWord(header, "union")) {
                scopes_.push_back({ScopeKind::Class, cls});
                return;
            }
            scopes_.push_back({ScopeKind::Data, Qualified(NameBefore(header))});
            return;
        }
        scopes_.push_back(
            {ScopeKind::Function, Qualified(NameBefore(std::string_view(header).substr(0, paren)))});
    }

    // A closing brace with no open scope is ignored. The name of a closed function is kept until a
    // ";" or an unrelated header clears it, since its braces may have been just one member's
    // initialiser.
    void Close() {
        header_.clear();
        if (scopes_.empty()) return;
        const Scope closed = scopes_.back();
        scopes_.pop_back();
        if (closed.kind == ScopeKind::Function && !InsideCode()) pendingFunction_ = closed.name;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int line_ = 1;
    bool lineStart_ = true;
    std::string header_;
    std::string pendingFunction_;
    std::vector<Scope> scopes_;
    std::vector<WriteStatement> found_;
    std::string lastWord_;
    std::size_t lastWordEnd_ = std::string_view::npos;
    std::map<std::string, std::set<std::string>> words_;
};

}  // namespace

std::vector<WriteStatement> FindWriteStatements(std::string_view source) {
    return Scanner(source).Run();
}

// Needs the whole run although the statements found are dropped, since the words are gathered on
// the same pass. The map is returned as a copy, so it outlives the local scanner.
std::map<std::string, std::set<std::string>> FindFunctionWords(std::string_view source) {
    Scanner scanner(source);
    scanner.Run();
    return scanner.Words();
}

}  // namespace write_scan
