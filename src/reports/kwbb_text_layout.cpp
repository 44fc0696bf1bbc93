/*
 * Turns a cell text with inline codes into measured or painted runs. LayoutCellText walks the
 * bytes once: a code changes the run state or moves the pen, and the text up to the next code
 * becomes one run, which MakeFont gives a font. The same walk serves measuring and drawing, so a
 * width measured without a painter matches what is drawn with the same style. No state outlives a
 * call, so every text starts from the default font and the style's colour.
 */
#include "reports/kwbb_text_layout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "ui/print_fonts.h"

namespace {

constexpr char kEscape = 27;
// Closes the value of the O, P and Q codes; the other codes are a letter alone.
constexpr char kValueEnd = 28;
constexpr char kPageNumber = 20;
constexpr char kPageCount = 21;

// The height is kept unscaled and MakeFont applies the zoom, so a height code means the same at
// every scale.
struct RunFont {
    int height = 16;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face = "宋体";
    QColor color;
};

QFont MakeFont(const RunFont& state, double scale) {
    QFont font;
    font.setFamilies(FontFamiliesFor(state.face));
    // Qt takes only pixel sizes above zero, so a tiny zoom or a height of 0 still gives 1. Height
    // 16 at scale 0.5 gives 8.
    font.setPixelSize(std::max(1, static_cast<int>(state.height * scale)));
    font.setWeight(state.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(state.italic);
    font.setUnderline(state.underline);
    font.setStrikeOut(state.strikeOut);
    return font;
}

// Printable GBK bytes of one UTF-8 character: one for ASCII, two otherwise.
int GbkWidth(unsigned char lead) {
    return lead < 0x80 ? 1 : 2;
}

// The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE4 >> 4 is 0xE, so
// three. The parameter is unsigned because a plain char may be signed, and bytes from 0x80 up
// would then compare as negative.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    return 4;
}

}  // namespace

// 33023 is 0x80FF: red 255, green 128, blue 0. Bits above the low 24 are ignored.
QColor ReportColor(std::int64_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

CBbTextExtent LayoutCellText(QPainter* painter, std::string_view text, const CBbTextStyle& style, QPoint pen,
                             const QRect& clip) {
    RunFont state;
    state.color = style.color;
    CBbTextExtent extent;
    // An empty text still reports the default height, 16 at scale 1, which gives the caret in an
    // empty cell its size.
    extent.height = static_cast<int>(state.height * style.scale);
    int x = pen.x();
    int printed = 0;
    bool measuredRun = false;
    std::size_t i = 0;
    // The limit counts printed bytes, not codes. With a stop of 0 nothing is laid out, not even a
    // leading distribution mark.
    while (i < text.size() && (style.stop < 0 || printed < style.stop)) {
        if (text[i] == kEscape && i + 1 < text.size()) {
            const char letter = text[i + 1];
            i += 2;
            // Reads from `i` to the end mark and moves `i` past it, so it must be called exactly
            // once for a code with a value. For ESC P 2 4 and byte 28 it returns "24". Without an
            // end mark the rest of the text is the value.
            const auto value = [&] {
                const std::size_t end = text.find(kValueEnd, i);
                const std::string found(
                    text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
                i = end == std::string_view::npos ? text.size() : end + 1;
                return found;
            };
            switch (letter) {
                case 'A':
                    state.italic = true;
                    break;
                case 'B':
                    state.italic = false;
                    break;
                case 'C':
                    state.underline = true;
                    break;
                case 'D':
                    state.underline = false;
                    break;
                case 'E':
                    state.strikeOut = true;
                    break;
                case 'F':
                    state.strikeOut = false;
                    break;
                case 'G':
                    state.weight = 700;
                    break;
                case 'H':
                    state.weight = 400;
                    break;
                case 'I':
                    x += style.share;
                    break;
                case 'O':
                    state.face = value();
                    break;
                case 'P':
                    state.height = std::atoi(value().c_str());
                    break;
                case 'Q':
                    state.color = ReportColor(std::atoll(value().c_str()));
                    break;
                default:
                    break;
            }
            continue;
        }
        // A run up to the next code, never ending inside a character.
        std::string run;
        while (i < text.size() && text[i] != kEscape && (style.stop < 0 || printed < style.stop)) {
            const auto lead = static_cast<unsigned char>(text[i]);
            // A character cut off at the end of the text yields only the bytes that are there.
            const std::size_t length = std::min(Utf8Length(lead), text.size() - i);
            if (text[i] != kPageNumber && text[i] != kPageCount) {
                run.append(text.substr(i, length));
                // Counted in GBK bytes though the text is UTF-8, so a three-byte Chinese character
                // adds 2. With a stop of 1 such a character is still taken whole and `printed`
                // ends at 2.
                printed += GbkWidth(lead);
            } else if (style.pageNumber > 0) {
                const std::string number =
                    std::to_string(text[i] == kPageNumber ? style.pageNumber : style.pageCount);
                run.append(number);
                // The digits count as printed bytes too: page 12 adds 2.
                printed += static_cast<int>(number.size());
            }
            i += length;
        }
        if (run.empty()) continue;
        const QFont font = MakeFont(state, style.scale);
        const QFontMetrics metrics(font);
        const QString shown = QString::fromStdString(run);
        const int width = metrics.horizontalAdvance(shown);
        if (!measuredRun || metrics.height() > extent.height)
            extent.height = std::max(extent.height, metrics.height());
        measuredRun = true;
        if (painter) {
            painter->save();
            painter->setClipRect(clip);
            painter->setFont(font);
            painter->setPen(state.color);
            // drawText wants the baseline, so the descent is taken off for each run. Runs of
            // different size thus share their bottom edge: at y 100, descents of 4 and 2 put the
            // baselines at 96 and 98.
            painter->drawText(QPoint(x, pen.y() - metrics.descent()), shown);
            painter->restore();
        }
        x += width;
    }
    extent.width = x - pen.x();
    return extent;
}
