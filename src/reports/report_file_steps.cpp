/*
 * Turns the record of what a step wrote into one line of text and back, puts replaced texts back
 * into a content, and folds the put-backs of two consecutive steps into one. Encoding and decoding
 * share the marker characters and the hexadecimal helpers, so a change to one side must be made to
 * the other. Records kept by position go through PutBack and Compose, which work on offsets;
 * records kept by formula go through ComposeFormulas, which matches place and layer. The functions
 * share no state: each works on its arguments alone.
 */
#include "reports/report_file_steps.h"

#include <algorithm>
#include <charconv>

#include "core/code_references.h"
#include "reports/sha256.h"

namespace report_files {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// One field of a record: the text up to `separator` (or the end), taken off `text`.
std::string_view TakeField(std::string_view& text, char separator) {
    // Without a separator the whole rest is the field and `text` ends up empty; the npos case is
    // split off below because npos + 1 would wrap to 0 and remove nothing. "12:5:ab" gives "12"
    // and leaves "5:ab".
    const std::size_t end = text.find(separator);
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return field;
}

// The whole field must be decimal digits: "12x", "-5", an empty field and a number too large for
// size_t all give nothing.
std::optional<std::size_t> Number(std::string_view field) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
    return value;
}

// Accepts only the lower-case digits AppendHex writes. An empty field is an empty text, not an
// error, so a caller that needs a text must check for it.
std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const std::size_t high = kHexDigits.find(hex[i]);
        const std::size_t low = kHexDigits.find(hex[i + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

void AppendHex(std::string& text, std::string_view bytes) {
    for (const char c : bytes) {
        // Where char is signed, a GBK byte such as 0xD6 would be negative and the shift below
        // would index before the digits.
        const auto byte = static_cast<unsigned char>(c);
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
}

// A lost text's field begins with this, which no replaced text's position does.
constexpr char kLost = '~';

// Hexadecimal holds neither ':' nor '|', so a place such as "3:5" cannot be split in the wrong
// spot. A surplus ':' stays in the last part, where FromHex refuses it.
std::optional<LostText> DecodeLost(std::string_view field) {
    std::optional<std::string> place = FromHex(TakeField(field, ':'));
    std::optional<std::string> wrote = FromHex(TakeField(field, ':'));
    std::optional<std::string> was = FromHex(field);
    if (!place || place->empty() || !wrote || !was) return std::nullopt;
    return LostText{std::move(*place), std::move(*wrote), std::move(*was)};
}

// A formula's field begins with one of these: one to put back, one only to name.
constexpr char kFormula = '=';
constexpr char kNamed = '!';
constexpr char kRetyped = '?';

std::optional<Formula> DecodeFormula(std::string_view field) {
    std::optional<std::string> place = FromHex(TakeField(field, ':'));
    const std::optional<std::size_t> layer = Number(TakeField(field, ':'));
    std::optional<std::string> wrote = FromHex(TakeField(field, ':'));
    std::optional<std::string> was = FromHex(field);
    // An empty `wrote` or `was` is a legitimate text, an empty place is not. The bound on the
    // layer also keeps the cast to int below in range.
    if (!place || place->empty() || !layer || *layer > 2 || !wrote || !was) return std::nullopt;
    return Formula{std::move(*place), static_cast<int>(*layer), std::move(*wrote), std::move(*was)};
}

void AppendFormula(std::string& text, char kind, const Formula& formula) {
    text += '|';
    text += kind;
    AppendHex(text, formula.place);
    text += ':' + std::to_string(formula.layer) + ':';
    AppendHex(text, formula.wrote);
    text += ':';
    AppendHex(text, formula.was);
}

}  // namespace

// The mark in `after` does not count: a record holding a mark alone puts back nothing.
bool PutsBackNothing(const Written& written) {
    return written.texts.empty() && written.lost.empty() && written.formulas.empty() &&
           written.named.empty() && written.retyped.empty();
}

bool ByPosition(const Written& written) {
    return !written.texts.empty();
}

// "<mark>|<at>:<length>:<the bytes that were there, in hexadecimal>|...": the bytes are a stored text
// with its length, in GBK or anything else the file held. Then each lost text as
// "|~<place>:<the text as the step wrote it>:<the text before>", all three in hexadecimal. Then each
// formula as "|=<place>:<layer>:<the formula as the step wrote it>:<the formula before>" (one only to
// name "|!...", one a window retyped "|?..."), the texts in hexadecimal.
std::string EncodeWritten(const Written& written) {
    // The mark goes in as it is, so it must be non-empty and free of '|' to be read back. Mark
    // "ab" with a text at 10, of length 4, that was "A" gives "ab|10:4:41".
    std::string text = written.after;
    for (const ReplacedText& replaced : written.texts) {
        text += '|' + std::to_string(replaced.at) + ':' + std::to_string(replaced.length) + ':';
        AppendHex(text, replaced.was);
    }
    for (const LostText& lost : written.lost) {
        text += std::string("|") + kLost;
        AppendHex(text, lost.place);
        text += ':';
        AppendHex(text, lost.wrote);
        text += ':';
        AppendHex(text, lost.was);
    }
    for (const Formula& formula : written.formulas)
        AppendFormula(text, kFormula, formula);
    for (const Formula& formula : written.named)
        AppendFormula(text, kNamed, formula);
    for (const Formula& formula : written.retyped)
        AppendFormula(text, kRetyped, formula);
    return text;
}

// All or nothing: one malformed field makes the whole record unreadable, so that no put-back works
// from half a record.
std::optional<Written> DecodeWritten(std::string_view text) {
    Written written;
    written.after = std::string(TakeField(text, '|'));
    if (written.after.empty()) return std::nullopt;
    while (!text.empty()) {
        std::string_view field = TakeField(text, '|');
        // The first character decides the kind; a position starts with a digit and so matches no
        // marker. An empty field matches none either and fails as a number below.
        if (field.starts_with(kFormula) || field.starts_with(kNamed) || field.starts_with(kRetyped)) {
            std::optional<Formula> formula = DecodeFormula(field.substr(1));
            if (!formula) return std::nullopt;
            (field.front() == kFormula ? written.formulas
             : field.front() == kNamed ? written.named
                                       : written.retyped)
                .push_back(std::move(*formula));
            continue;
        }
        if (field.starts_with(kLost)) {
            std::optional<LostText> lost = DecodeLost(field.substr(1));
            if (!lost) return std::nullopt;
            written.lost.push_back(std::move(*lost));
            continue;
        }
        const std::optional<std::size_t> at = Number(TakeField(field, ':'));
        const std::optional<std::size_t> length = Number(TakeField(field, ':'));
        std::optional<std::string> was = FromHex(field);
        if (!at || !length || !was) return std::nullopt;
        written.texts.push_back({*at, *length, std::move(*was)});
    }
    return written;
}

// Uses `texts` only, which must be in ascending order without overlap. `content` stays untouched
// when nothing is returned. The result is the inverse record: "xxNEWyy" with the text {2, 3,
// "OLDER"} becomes "xxOLDERyy" and returns {2, 5, "NEW"}, marked with the new content's hash.
std::optional<Written> PutBack(std::string& content, const std::string& mark, const Written& written) {
    if (mark != written.after) return std::nullopt;
    std::string before;
    before.reserve(content.size());
    Written back;
    std::size_t copied = 0;
    for (const ReplacedText& replaced : written.texts) {
        // The position is tested against the size before the subtraction, which would otherwise
        // wrap around.
        if (replaced.at < copied || replaced.at > content.size() ||
            replaced.length > content.size() - replaced.at)
            return std::nullopt;
        before.append(content, copied, replaced.at - copied);
        // `before.size()` is read before the old bytes are appended, so it is the position where
        // they will stand.
        back.texts.push_back(
            {before.size(), replaced.was.size(), content.substr(replaced.at, replaced.length)});
        before += replaced.was;
        copied = replaced.at + replaced.length;
    }
    before.append(content, copied);
    content = std::move(before);
    back.after = Sha256Hex(content);
    return back;
}

// Positions in `later` count in the content it applies to, those in `earlier` in the content
// between the two put-backs. The result counts in `later`'s content and keeps its mark. Both lists
// must be ascending, and only `texts` and `lost` are composed.
std::optional<Written> Compose(const Written& later, const Written& earlier) {
    // Where each of `later`'s texts stands once it is put back, and how far the content after it moved.
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::ptrdiff_t shift = 0;  // after the span: the position in `later`'s content less that in between
    };
    std::vector<Span> spans;
    std::ptrdiff_t shift = 0;
    for (const ReplacedText& text : later.texts) {
        // Texts at 10 (length 4, was 2 bytes) and at 30 (length 1, was 3 bytes) give the spans 10
        // to 12 with shift 2, then 28 to 31 with shift 0. The arithmetic is signed because the
        // shift can be negative.
        const auto begin = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(text.at) - shift);
        shift += static_cast<std::ptrdiff_t>(text.length) - static_cast<std::ptrdiff_t>(text.was.size());
        spans.push_back({begin, begin + text.was.size(), shift});
    }
    Written composed{later.after, {}};
    std::size_t next = 0;  // the first of `later`'s texts not yet taken
    for (const ReplacedText& text : earlier.texts) {
        // Texts of `later` that end before this one are taken first, which keeps the result
        // ascending for PutBack. The second condition holds back an empty span that is the very
        // same text as an empty one of `earlier`.
        while (next < spans.size() && spans[next].end <= text.at &&
               !(spans[next].begin == text.at && spans[next].end == text.at + text.length)) {
            composed.texts.push_back(later.texts[next]);
            ++next;
        }
        if (next < spans.size() && spans[next].begin == text.at && spans[next].end == text.at + text.length) {
            // The same text in both: it is found where `later` finds it and goes straight to what
            // `earlier` had, skipping the text in between.
            composed.texts.push_back({later.texts[next].at, later.texts[next].length, text.was});
            ++next;
            continue;
        }
        if (next < spans.size() && spans[next].begin < text.at + text.length) return std::nullopt;
        // The last span passed tells how far the content has moved here: with a shift of 2, a text
        // at 20 in between stands at 22 in `later`'s content.
        const std::ptrdiff_t moved = next == 0 ? 0 : spans[next - 1].shift;
        composed.texts.push_back(
            {static_cast<std::size_t>(static_cast<std::ptrdiff_t>(text.at) + moved), text.length, text.was});
    }
    for (; next < spans.size(); ++next)
        composed.texts.push_back(later.texts[next]);
    composed.lost = later.lost;
    for (const LostText& lost : earlier.lost) {
        const auto same = std::ranges::find(composed.lost, lost.place, &LostText::place);
        if (same == composed.lost.end())
            composed.lost.push_back(lost);
        else
            same->was = lost.was;
    }
    return composed;
}

// Begins with all that `later` holds and adds `earlier` to it, by place and layer, so that the
// order of the formulas does not matter to the matching.
Written ComposeFormulas(const Written& later, const Written& earlier, bool chained) {
    Written composed{later.after, {}, {}, later.formulas, later.named, later.retyped};
    // Only the formulas that came from `later` are searched below, not those of `earlier` appended
    // behind them.
    const std::size_t own = composed.formulas.size();
    // Drops only exact duplicates: two formulas at one place with different texts are both named.
    const auto name = [&](const Formula& formula) {
        if (std::ranges::find(composed.named, formula) == composed.named.end())
            composed.named.push_back(formula);
    };
    const auto retyped = [&](const Formula& formula) {
        return std::ranges::any_of(composed.retyped, AtPlaceOf(formula));
    };
    // What a window typed over what the earlier step wrote: the step's formula there no longer stands.
    for (const Formula& formula : earlier.retyped) {
        if (!chained)
            name(formula);
        else if (!retyped(formula))
            composed.retyped.push_back(formula);
    }
    // Must follow the loop over `earlier.retyped`, whose places are then skipped here.
    for (const Formula& formula : earlier.formulas) {
        if (!chained) {
            name(formula);
            continue;
        }
        if (retyped(formula)) continue;
        // Computed anew on each pass, since an append may move the vector's storage.
        const auto end = composed.formulas.begin() + static_cast<std::ptrdiff_t>(own);
        const auto same = std::find_if(composed.formulas.begin(), end, AtPlaceOf(formula));
        // If `later` turns C into B and `earlier` B into A, the result turns C into A. If `later`
        // leaves X instead of B, its formula stays as it is and X is also listed as retyped.
        if (same == end)
            composed.formulas.push_back(formula);
        else if (same->was == formula.wrote)
            same->was = formula.was;
        else  // a report window typed it between the two steps
            composed.retyped.push_back({same->place, same->layer, same->was, same->was});
    }
    for (const Formula& formula : earlier.named)
        name(formula);
    // Texts records of earlier versions kept as changed in a report window: named by their place.
    composed.lost = later.lost;
    // A place lost in both keeps `later`'s entry unchanged.
    for (const LostText& lost : earlier.lost)
        if (std::ranges::find(composed.lost, lost.place, &LostText::place) == composed.lost.end())
            composed.lost.push_back(lost);
    return composed;
}

// For a formula put back to A, an entry of `standing` at the same place and layer with A as its
// `wrote` keeps it from being listed; another text there, or no entry, adds it as retyped with A
// on both sides. `formulas` itself is not changed.
void RetypeWhatStands(Written& written, const std::vector<Formula>& standing) {
    for (const Formula& formula : written.formulas) {
        const auto left = [&](const Formula& each) {
            return AtPlaceOf(formula)(each) && each.wrote == formula.was;
        };
        if (std::ranges::none_of(written.retyped, AtPlaceOf(formula)) && std::ranges::none_of(standing, left))
            written.retyped.push_back({formula.place, formula.layer, formula.was, formula.was});
    }
}

// Only `was` is rewritten; `wrote` must stay the text that the put-back leaves in the file. Each
// call starts from the current `was`, so changes of several steps add up in the order of the
// calls.
void TakeBack(Formula& retyped, const code_refs::CodeChanges& changes) {
    const code_refs::TextSyntax syntax =
        retyped.place.starts_with('#') ? code_refs::TextSyntax::variable : code_refs::TextSyntax::formula;
    retyped.was = code_refs::Rewrite(retyped.was, syntax, changes);
}

void TakeRetypedBack(Written& written, const code_refs::CodeChanges& changes) {
    for (Formula& formula : written.retyped)
        TakeBack(formula, changes);
}

}  // namespace report_files
