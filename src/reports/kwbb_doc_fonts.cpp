// Inline font codes of a cell's text layer: the font at a position, the shortest codes between two
// fonts, font changes over ranges and selections, and editing coded texts without breaking the
// fonts around the edit. Characters are stepped over whole: a Chinese character is one step of two
// printable bytes, whatever its bytes look like.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/measure_text.h"
#include "platform/gbk.h"
#include "reports/kwbb_doc.h"

namespace {

// A code is the escape byte and a letter. For O, P and Q a value follows, closed by the separator
// byte; the other letters stand alone.
constexpr char kEsc = '\x1B';
constexpr char kFs = '\x1C';
constexpr char kBreakMark = 'I';
// A face name holds at most 31 GBK bytes; a longer one is cut on a whole character.
constexpr int kFaceBytes = 31;

// One piece of a coded text: a code, or one character with its printable width.
struct Piece {
    // Pieces follow one another without gaps, so pos plus length is the start of the next one.
    // Codes have width 0, which lets callers add up widths without testing for them.
    std::size_t pos = 0;
    std::size_t length = 0;
    bool code = false;
    int width = 0;
};

bool HasValue(char letter) {
    return letter == 'O' || letter == 'P' || letter == 'Q';
}

// The position has to lie inside the text, as its byte is read at once. The length returned is
// what moves Pieces forward.
Piece PieceAt(std::string_view text, std::size_t pos) {
    if (text[pos] == kEsc) {
        if (pos + 1 >= text.size()) return {pos, 1, true, 0};
        const char letter = text[pos + 1];
        if (HasValue(letter)) {
            const std::size_t fs = text.find(kFs, pos + 2);
            // Without a closing separator the escape byte alone is the code, and the letter and
            // what follows count as printable text. This keeps a damaged code from swallowing the
            // rest of the cell.
            return fs == std::string_view::npos ? Piece{pos, 1, true, 0} : Piece{pos, fs + 1 - pos, true, 0};
        }
        // The cast to unsigned matters where char is signed: the first byte of a Chinese character
        // in UTF-8 would be negative there, pass as a letter up to I, and be torn from its
        // character.
        if (static_cast<unsigned char>(letter) <= static_cast<unsigned char>(kBreakMark))
            return {pos, 2, true, 0};
        return {pos, 1, true, 0};
    }
    char32_t code = 0;
    const std::size_t length = platform::decodeUtf8(text, pos, code);
    return {pos, length, false, platform::gbkCharBytes(code)};
}

std::vector<Piece> Pieces(std::string_view text) {
    std::vector<Piece> pieces;
    for (std::size_t pos = 0; pos < text.size();) {
        pieces.push_back(PieceAt(text, pos));
        pos += pieces.back().length;
    }
    return pieces;
}

void ApplyCode(std::string_view code, CBbFont& font) {
    if (code.size() < 2) return;
    // The escape byte and the letter in front and the separator behind are cut off: escape, P, 1,
    // 2, separator is five bytes, and two bytes from index 2 give "12". Codes without a value give
    // an empty string.
    const std::string value(code.size() > 3 ? code.substr(2, code.size() - 3) : std::string_view());
    switch (code[1]) {
        case 'A':
            font.italic = true;
            break;
        case 'B':
            font.italic = false;
            break;
        case 'C':
            font.underline = true;
            break;
        case 'D':
            font.underline = false;
            break;
        case 'E':
            font.strikeOut = true;
            break;
        case 'F':
            font.strikeOut = false;
            break;
        case 'G':
            font.weight = 700;
            break;
        case 'H':
            font.weight = 400;
            break;
        case 'O':
            // An empty value leaves the face as it was; height and colour below follow the same
            // rule.
            if (!value.empty()) font.face = CutToCharBoundary(value, kFaceBytes);
            break;
        case 'P':
            if (!value.empty()) font.height = std::atoi(value.c_str());
            break;
        case 'Q':
            if (!value.empty()) font.color = static_cast<int>(std::atol(value.c_str()));
            break;
        // The break mark and unknown letters change no font attribute.
        default:
            break;
    }
}

// The font after every code of the text.
CBbFont FontAtEnd(std::string_view text, CBbFont font = CBbFont()) {
    for (const Piece& piece : Pieces(text))
        if (piece.code) ApplyCode(text.substr(piece.pos, piece.length), font);
    return font;
}

// The text without the codes at its start.
std::string_view WithoutLeadingCodes(std::string_view text) {
    // Mapping position 0 steps over the codes in front and stops at the first character, so the
    // result is where the printable text begins.
    return text.substr(CKwbbDoc::MapPrintable(text, 0));
}

std::string Code(char letter) {
    return {kEsc, letter};
}

}  // namespace

// Break marks go as well, being codes like the others.
std::string CKwbbDoc::StripFontCodes(std::string_view text) {
    std::string plain;
    for (const Piece& piece : Pieces(text))
        if (!piece.code) plain += text.substr(piece.pos, piece.length);
    return plain;
}

// Turns a printable position into a byte offset. Positions count GBK bytes while the text is
// UTF-8, so the two differ even where there are no codes. A position past the end gives the whole
// length.
std::size_t CKwbbDoc::MapPrintable(std::string_view text, int n, int* taken) {
    int count = 0;
    std::size_t raw = 0;
    for (const Piece& piece : Pieces(text)) {
        // Codes at the very start are stepped over even for position 0, but codes standing at a
        // later position n stay behind the offset. For "a", bold code, "b" and n = 1 the offset is
        // 1, before the code. A position inside a Chinese character takes it whole, so n = 1 gives
        // taken = 2.
        if (piece.code ? (count > 0 && count >= n) : count >= n) break;
        count += piece.width;
        raw = piece.pos + piece.length;
    }
    if (taken) *taken = count;
    return raw;
}

int CKwbbDoc::PrintableLength(std::string_view text) {
    int length = 0;
    for (const Piece& piece : Pieces(text))
        length += piece.width;
    return length;
}

// Gives the font of the character that ends at or contains the position, which is the one left of
// a caret. Callers that want the character right of a position pass that position plus 1.
// Positions 0 and 1 both give the font of the first character.
CBbFont CKwbbDoc::ParseFontCodes(std::string_view text, int position, const CBbFont& start) {
    CBbFont font = start;
    int count = 0;
    for (const Piece& piece : Pieces(text)) {
        if (piece.code) {
            // Codes at the position belong to the next character and are left out; at position 0
            // there is no character to the left, so the codes in front apply.
            if (position > 0 && count >= position) break;
            ApplyCode(text.substr(piece.pos, piece.length), font);
        } else {
            if (count >= position) break;
            count += piece.width;
        }
    }
    return font;
}

// Equal fonts give an empty string, so callers can add the result without testing. From height 12
// to height 14 and bold it gives a P code with 14 and then a G code.
std::string CKwbbDoc::BuildFontCodes(const CBbFont& from, const CBbFont& to) {
    std::string codes;
    if (from.color != to.color) codes += Code('Q') + std::to_string(to.color) + kFs;
    if (from.height != to.height) codes += Code('P') + std::to_string(to.height) + kFs;
    if (from.face != to.face) codes += Code('O') + to.face + kFs;
    if (from.italic != to.italic) codes += Code(to.italic ? 'A' : 'B');
    if (from.underline != to.underline) codes += Code(to.underline ? 'C' : 'D');
    if (from.strikeOut != to.strikeOut) codes += Code(to.strikeOut ? 'E' : 'F');
    // Weight is known to the codes as bold or not bold, with 700 as bold. A change between two
    // other weights, such as 400 to 500, gives no code.
    if (from.weight != 700 && to.weight == 700) codes += Code('G');
    if (from.weight == 700 && to.weight != 700) codes += Code('H');
    return codes;
}

// Completes codes that came with a letter but no value, taking the value from the given font.
// Codes that already carry one are copied unchanged.
std::string CKwbbDoc::FillCodeValues(std::string_view codes, const CBbFont& state) {
    std::string filled;
    for (std::size_t pos = 0; pos < codes.size();) {
        // A value letter is bare when the text ends behind it or an escape or separator byte
        // follows. This is tested before PieceAt, which would search on for a separator and could
        // take in the codes behind it.
        const bool bare = codes[pos] == kEsc && pos + 1 < codes.size() && HasValue(codes[pos + 1]) &&
                          (pos + 2 >= codes.size() || codes[pos + 2] == kEsc || codes[pos + 2] == kFs);
        if (!bare) {
            const Piece piece = PieceAt(codes, pos);
            filled += codes.substr(pos, piece.length);
            pos += piece.length;
            continue;
        }
        const char letter = codes[pos + 1];
        const std::string value = letter == 'O'   ? CutToCharBoundary(state.face, kFaceBytes)
                                  : letter == 'P' ? std::to_string(state.height)
                                                  : std::to_string(state.color);
        filled += Code(letter) + value + kFs;
        pos += 2;
        // The separator of an empty value is skipped, since one has just been written.
        if (pos < codes.size() && codes[pos] == kFs) ++pos;
    }
    return filled;
}

bool CKwbbDoc::IsCodeOverridden(std::string_view code, std::string_view codes) {
    if (code.size() < 2 || code[0] != kEsc) return false;
    const char letter = code[1];
    char pair = letter;
    // The letters A to H form on and off pairs, and flipping the lowest bit finds the partner: A
    // is 0 and gives 1, B; H is 7 and gives 6, G. Letters outside that range are their own
    // partner.
    if (letter >= 'A' && letter <= 'H') pair = static_cast<char>(((letter - 'A') ^ 1) + 'A');
    for (const Piece& piece : Pieces(codes)) {
        if (!piece.code || piece.length < 2) continue;
        const char other = codes[piece.pos + 1];
        if (other == letter || other == pair) return true;
    }
    return false;
}

// Old codes inside a range would switch the new font off again partway through. Those for the same
// attribute are dropped, while the others stay, so making text bold keeps its colours.
std::string CKwbbDoc::RemoveConflictingCodes(std::string_view text, std::string_view codes) {
    std::string kept;
    for (const Piece& piece : Pieces(text)) {
        const std::string_view part = text.substr(piece.pos, piece.length);
        if (!piece.code || !IsCodeOverridden(part, codes)) kept += part;
    }
    return kept;
}

std::string CKwbbDoc::ApplyFontToRange(std::string_view text, int start, int end, const CBbFont& state,
                                       std::string_view codes) {
    OrderPair(start, end);
    // The font behind the range is read before anything changes, because it has to be restored
    // there. The plus 1 picks the first character after the range.
    const CBbFont after = ParseFontCodes(text, end + 1);
    const std::string filled = FillCodeValues(codes, state);
    const std::size_t rawStart = MapPrintable(text, start);
    // The maximum keeps the unsigned length of the range from wrapping around.
    const std::size_t rawEnd = std::max(rawStart, MapPrintable(text, end));
    std::string result(text.substr(0, rawStart));
    result += filled + RemoveConflictingCodes(text.substr(rawStart, rawEnd - rawStart), filled);
    const std::string_view rest = WithoutLeadingCodes(text.substr(rawEnd));
    // The codes in front of the rest were dropped because the saved font already includes them;
    // one set of codes leads from the new font back to it. For "abc" with bold over 1 to 2 and a
    // default that is not bold, the result is "a", bold on, "b", bold off, "c". Nothing is added
    // when no text follows.
    if (!rest.empty()) result += BuildFontCodes(FontAtEnd(result), after) + std::string(rest);
    // The codes at the start are written anew as the difference from the default font, so repeated
    // changes do not pile up there.
    return BuildFontCodes(CBbFont(), ParseFontCodes(result, 0)) + std::string(WithoutLeadingCodes(result));
}

// Replaces each run of neighbouring codes with the net change it makes: italic on and off again
// between two upright characters leaves nothing. Break marks change no font and are not carried
// over.
std::string CKwbbDoc::NormalizeFontCodes(std::string_view text) {
    std::string result;
    CBbFont font;
    bool printed = false;
    const std::vector<Piece> pieces = Pieces(text);
    for (std::size_t i = 0; i < pieces.size();) {
        if (!pieces[i].code) {
            result += text.substr(pieces[i].pos, pieces[i].length);
            printed = true;
            ++i;
            continue;
        }
        const CBbFont before = font;
        for (; i < pieces.size() && pieces[i].code; ++i)
            ApplyCode(text.substr(pieces[i].pos, pieces[i].length), font);
        // Codes behind the last character have nothing to act on and are dropped. A text made of
        // codes alone keeps its font, since nothing has been printed yet.
        if (i == pieces.size() && printed) break;
        result += BuildFontCodes(before, font);
    }
    return result;
}

void CKwbbDoc::InsertCodedText(std::string& text, std::string_view inserted, int& position) {
    // Text inserted at a later position goes before the codes standing there and takes the font of
    // the character on its left. At position 0 it goes behind the leading codes and takes the font
    // they set.
    const std::size_t raw = MapPrintable(text, position);
    text.insert(raw, inserted);
    position += PrintableLength(inserted);
}

// A positive count deletes to the right of the position and a negative one to the left; zero
// removes nothing. The count is in printable bytes but characters go whole, so a count of 1 on a
// Chinese character removes two.
void CKwbbDoc::DeleteCodedChars(std::string& text, int& position, int count) {
    std::vector<Piece> pieces = Pieces(text);
    std::vector<bool> removed(pieces.size(), false);
    int printable = 0;
    // With the position at the end of the text this stays at the number of pieces: deleting
    // forward then finds nothing, and deleting back starts from the last piece.
    std::size_t first = pieces.size();  // the first piece at or after the position
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].code && printable >= position && first == pieces.size()) first = i;
        printable += pieces[i].width;
    }
    const int wanted = std::abs(count);
    int gone = 0;
    std::size_t lastRemoved = 0;
    bool any = false;
    if (count > 0) {
        for (std::size_t i = first; i < pieces.size() && gone < wanted; ++i) {
            // Codes are passed over and kept, since the characters behind the deleted ones still
            // depend on them.
            if (pieces[i].code) continue;
            removed[i] = true;
            gone += pieces[i].width;
            if (!any || i > lastRemoved) lastRemoved = i;
            any = true;
        }
    } else {
        for (std::size_t i = first; i-- > 0 && gone < wanted;) {
            if (pieces[i].code) continue;
            removed[i] = true;
            gone += pieces[i].width;
            // Going backwards, the first character removed is the rightmost one, so later ones do
            // not replace it.
            if (!any) lastRemoved = i;
            any = true;
        }
        // The caret moves by what was really removed: at position 4 behind a Chinese character, a
        // count of -1 gives position 2.
        position = std::max(0, position - gone);
    }
    const int remaining = printable - gone;
    const bool atEnd = position >= remaining;
    if (atEnd) position = remaining;
    std::string result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (removed[i]) continue;
        // At the end of the text, codes left behind the removed characters switch nothing any more.
        if (atEnd && any && i > lastRemoved && pieces[i].code) continue;
        result += std::string_view(text).substr(pieces[i].pos, pieces[i].length);
    }
    // Codes that stood on both sides of the deleted characters are now neighbours, and this folds
    // them into one net change.
    text = NormalizeFontCodes(result);
}

// Returns the removed text without its codes. The font behind the gap is read before the cut and
// restored by one set of codes, as in ApplyFontToRange, so the text that moves up keeps its look.
std::string CKwbbDoc::CutCodedRange(std::string& text, int start, int end) {
    OrderPair(start, end);
    const CBbFont after = ParseFontCodes(text, end + 1);
    const std::size_t rawStart = MapPrintable(text, start);
    const std::size_t rawEnd = std::max(rawStart, MapPrintable(text, end));
    const std::string cut = StripFontCodes(std::string_view(text).substr(rawStart, rawEnd - rawStart));
    std::string result = text.substr(0, rawStart);
    const std::string_view rest = WithoutLeadingCodes(std::string_view(text).substr(rawEnd));
    if (!rest.empty()) {
        result += BuildFontCodes(FontAtEnd(result), after);
        result += rest;
    }
    text = result;
    return cut;
}

int CKwbbDoc::InsertDistributeMarks(std::string& text) {
    const std::vector<Piece> pieces = Pieces(text);
    // Stays at the number of pieces when the text is empty or blank; the main loop then stops at
    // its first character and no mark is set.
    std::size_t lastPrintable = pieces.size();
    for (std::size_t i = pieces.size(); i-- > 0;) {
        if (!pieces[i].code && text[pieces[i].pos] != ' ') {
            lastPrintable = i;
            break;
        }
    }
    std::string result;
    int marks = 0;
    bool started = false;
    bool justMarked = false;
    const auto mark = [&] {
        // No mark goes before the first character, and two never follow each other without a
        // character between them, so a blank next to a Chinese character gives one mark.
        if (!started || justMarked) return;
        result += Code(kBreakMark);
        ++marks;
        justMarked = true;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const std::string_view part = std::string_view(text).substr(piece.pos, piece.length);
        if (piece.code) {
            result += part;
            continue;
        }
        if (lastPrintable == pieces.size() || i > lastPrintable) break;  // blanks at the end
        if (part == " ") {
            // A run of blanks is replaced by a single mark, or by nothing at the start of the
            // text.
            while (i + 1 < pieces.size() && !pieces[i + 1].code && text[pieces[i + 1].pos] == ' ')
                ++i;
            mark();
            continue;
        }
        // Each Chinese character can be spread on its own, so it is marked on both sides, while a
        // run of narrow characters stays together. "中文 ab" becomes "中", mark, "文", mark, "ab", and
        // the count is 2.
        if (piece.width >= 2) {
            mark();
            result += part;
            started = true;
            justMarked = false;
            if (i != lastPrintable) mark();
            continue;
        }
        result += part;
        started = true;
        justMarked = false;
    }
    text = result;
    return marks;
}

// Returns true when whole cells were changed and false when it was a part of the current cell's
// text. The edit mode serves as the number of the text layer that is read and written.
bool CKwbbDoc::ApplyFontToSelection(const CBbFont& state, std::string_view codes) {
    // The old texts have to be put aside before the first cell is written, or undo would bring
    // back the new ones.
    PushSelectionTextsUndo();
    CKwbbData& sheet = m_dataMain;
    if (sheet.nSelMode == 2) {
        for (const CBbRect& area : SelectedAreas()) {
            for (int r = area.top; r <= area.bottom; ++r) {
                for (int c = area.left; c <= area.right; ++c) {
                    const std::string text = GetLayerText(c, r, m_nEditMode);
                    SetLayerText(c, r, ApplyFontToRange(text, 0, PrintableLength(text), state, codes),
                                 m_nEditMode);
                }
            }
        }
        return true;
    }
    const std::string text = GetLayerText(sheet.ptCur.x, sheet.ptCur.y, m_nEditMode);
    SetLayerText(sheet.ptCur.x, sheet.ptCur.y,
                 ApplyFontToRange(text, sheet.nTextSelFrom, sheet.nTextSelTo, state, codes), m_nEditMode);
    return false;
}

void CKwbbDoc::PushSelectionTextsUndo() {
    const CKwbbData& sheet = m_dataMain;
    CBbRect box{sheet.ptCur.x, sheet.ptCur.y, sheet.ptCur.x, sheet.ptCur.y};
    if (sheet.nSelMode == 2) {
        const std::vector<CBbRect> areas = SelectedAreas();
        // Selection mode 2 needs at least one area here. The box grows to enclose all of them, so
        // cells lying between separate areas are put aside too.
        box = areas.front();
        for (const CBbRect& area : areas) {
            box.left = std::min(box.left, area.left);
            box.top = std::min(box.top, area.top);
            box.right = std::max(box.right, area.right);
            box.bottom = std::max(box.bottom, area.bottom);
        }
    }
    std::string block;
    for (int r = box.top; r <= box.bottom && r < sheet.nRowNum; ++r) {
        for (int c = box.left; c <= box.right && c < sheet.nColNum; ++c) {
            const std::size_t index = sheet.CellIndex(c, r);
            if (index < sheet.aCells.size()) block += sheet.aCells[index];
            // A tab parts the cells and a line feed ends each row, also where the box is cut off
            // at the edge of the sheet. The cells go in raw, with all their layers.
            block += c == box.right || c + 1 == sheet.nColNum ? '\n' : '\t';
        }
    }
    if (block.empty()) return;
    CBbUndoEntry entry;
    entry.m_nCaret = sheet.nCaret;
    entry.m_nCol = box.left;
    entry.m_nRow = box.top;
    entry.m_nKind = sheet.nSelMode == 2 ? 2 : 0;
    entry.m_strText = block;
    // A single cell is stored without the line feed that the loop put behind it.
    if (entry.m_nKind == 0) entry.m_strText = block.substr(0, block.size() - 1);
    PushUndo(entry, false, true, true);
}

// The letters are a list of two-byte pairs, escape and letter, without values. Two different
// colours therefore leave one Q entry, and the search moves in steps of two to stay on the pairs.
void CKwbbDoc::MergeCodeLetters(std::string& letters, std::string_view codes) {
    for (const Piece& piece : Pieces(codes)) {
        if (!piece.code || piece.length < 2) continue;
        const std::string_view prefix = codes.substr(piece.pos, 2);
        bool known = false;
        for (std::size_t i = 0; i + 1 < letters.size() && !known; i += 2)
            known = letters.compare(i, 2, prefix) == 0;
        if (!known) letters += prefix;
    }
}

void CKwbbDoc::CollectRangeCodes(std::string_view text, int start, int end, const CBbFont& reference,
                                 std::string& letters) {
    OrderPair(start, end);
    // The first character of the range is compared on its own, since the codes that set its font
    // stand before the range and the loop skips them.
    MergeCodeLetters(letters, BuildFontCodes(reference, ParseFontCodes(text, start + 1)));
    const std::size_t rawStart = MapPrintable(text, start);
    const std::size_t rawEnd = std::max(rawStart, MapPrintable(text, end));
    CBbFont font = ParseFontCodes(text, start + 1);
    bool inRun = false;
    for (const Piece& piece : Pieces(text.substr(0, rawEnd))) {
        if (piece.pos < rawStart) continue;
        if (piece.code) {
            ApplyCode(text.substr(piece.pos, piece.length), font);
            // Comparison waits until a character follows the codes. A run is judged by its net
            // effect, and codes with no character behind them in the range do not count.
            inRun = true;
        } else if (inRun) {
            MergeCodeLetters(letters, BuildFontCodes(reference, font));
            inRun = false;
        }
    }
}

// Gives the font at the start of the selection or at the caret, and in letters the attributes in
// which other selected text differs from it, which a caller can treat as mixed.
void CKwbbDoc::GetSelectionFont(CBbFont& state, std::string& letters) const {
    const CKwbbData& sheet = m_dataMain;
    letters.clear();
    if (sheet.nSelMode == 2) {
        state = ParseFontCodes(GetDisplayText(sheet.ptSelFrom.x, sheet.ptSelFrom.y, true, false), 0);
        for (const CBbRect& area : SelectedAreas()) {
            for (int r = area.top; r <= area.bottom; ++r) {
                for (int c = area.left; c <= area.right; ++c) {
                    const std::string text = GetDisplayText(c, r, true, false);
                    // Empty cells are skipped, because their default font would otherwise be
                    // reported as a difference.
                    if (!text.empty()) CollectRangeCodes(text, 0, PrintableLength(text), state, letters);
                }
            }
        }
        return;
    }
    const std::string text = GetDisplayText(sheet.ptCur.x, sheet.ptCur.y, true, false);
    // With a text selection the plus 1 picks its first character; with a plain caret the font is
    // that of the character on its left.
    state = ParseFontCodes(text, sheet.nSelMode == 1 ? sheet.nTextSelFrom + 1 : sheet.nCaret);
    if (sheet.nSelMode == 1 && sheet.nTextSelFrom != sheet.nTextSelTo)
        CollectRangeCodes(text, sheet.nTextSelFrom, sheet.nTextSelTo, state, letters);
}
