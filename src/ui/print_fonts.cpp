#include "ui/print_fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

struct FaceStandIns {
    std::string_view face;
    std::initializer_list<const char*> families;
};

// The one substitution table of printing: for each face that forms, reports and lists store, the
// families of the free CJK font packages that look like it, best first.
const FaceStandIns kStandIns[] = {
    {"宋体", {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC"}},
    {"新宋体", {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC"}},
    {"仿宋", {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC"}},
    {"仿宋_GB2312", {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC"}},
    {"黑体", {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC"}},
    {"楷体", {"AR PL KaitiM GB", "AR PL UKai CN", "LXGW WenKai"}},
    {"楷体_GB2312", {"AR PL KaitiM GB", "AR PL UKai CN", "LXGW WenKai"}},
};

// After every face's own stand-ins: families that cover GBK, the one the scripts install first.
const char* const kFallbacks[] = {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Droid Sans Fallback",
                                  "Noto Sans CJK SC", "Source Han Sans SC"};

// Code points that Qt's PDF writer tries before the ideographs, and the ideographs themselves.
constexpr char16_t kBeforeIdeographsFirst = 0x20;
constexpr char16_t kIdeographsFirst = 0x4E00;
constexpr char16_t kIdeographsLast = 0x9FFF;

QString CodePoints(char16_t first, char16_t last) {
    QString text;
    text.reserve(last - first + 1);
    for (char16_t c = first; c <= last; ++c)
        text.append(QChar(c));
    return text;
}

bool ComputeTextLayerIsRight(const QString& family) {
    if (!QFontDatabase::families().contains(family)) return false;
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    if (!raw.isValid()) return false;
    const QList<quint32> before =
        raw.glyphIndexesForString(CodePoints(kBeforeIdeographsFirst, kIdeographsFirst - 1));
    const std::set<quint32> taken(before.begin(), before.end());
    const QList<quint32> ideographs =
        raw.glyphIndexesForString(CodePoints(kIdeographsFirst, kIdeographsLast));
    return std::none_of(ideographs.begin(), ideographs.end(),
                        [&](quint32 glyph) { return glyph != 0 && taken.count(glyph) != 0; });
}

QStringList ComputeFamiliesFor(std::string_view face) {
    QStringList candidates;
    const auto add = [&](const QString& family) {
        if (!family.isEmpty() && !candidates.contains(family)) candidates << family;
    };
    add(QString::fromUtf8(face.data(), static_cast<int>(face.size())));
    for (const FaceStandIns& entry : kStandIns)
        if (entry.face == face)
            for (const char* family : entry.families)
                add(QString::fromUtf8(family));
    for (const char* family : kFallbacks)
        add(QString::fromUtf8(family));

    // A stand-in whose PDF text is wrong gives way to any family whose text is right, even when the
    // latter looks less like the face: a printed book must be searchable and copyable.
    const QStringList installed = QFontDatabase::families();
    QStringList right;
    QStringList wrong;
    for (const QString& family : candidates) {
        if (!installed.contains(family)) continue;
        (PdfTextLayerIsRight(family) ? right : wrong) << family;
    }
    if (right.isEmpty() && wrong.isEmpty()) return candidates;
    return right + wrong;
}

}  // namespace

bool PdfTextLayerIsRight(const QString& family) {
    static std::map<QString, bool> known;
    const auto found = known.find(family);
    if (found != known.end()) return found->second;
    return known.emplace(family, ComputeTextLayerIsRight(family)).first->second;
}

QStringList FontFamiliesFor(std::string_view face) {
    // The font set does not change while the program runs; drawing asks for every piece of text.
    static std::map<std::string, QStringList, std::less<>> known;
    const auto found = known.find(face);
    if (found != known.end()) return found->second;
    return known.emplace(std::string(face), ComputeFamiliesFor(face)).first->second;
}

QFont MakeDeviceFont(const KwLogFont& font, int height, const QPaintDevice* device) {
    QFont qfont;
    qfont.setFamilies(FontFamiliesFor(font.lfFaceName));
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.lfWeight > 0 ? font.lfWeight : 400, 1, 1000)));
    qfont.setItalic(font.lfItalic != 0);
    qfont.setUnderline(font.lfUnderline != 0);
    qfont.setStrikeOut(font.lfStrikeOut != 0);
    const int wanted = std::max(1, std::abs(height));
    qfont.setPixelSize(wanted);
    if (height > 0) {
        // A line of text is taller than the characters: shrink so the line has the height asked.
        const QFontMetricsF metrics = device ? QFontMetricsF(qfont, device) : QFontMetricsF(qfont);
        if (metrics.height() > 0)
            qfont.setPixelSize(
                std::max(1, static_cast<int>(std::lround(wanted * wanted / metrics.height()))));
    }
    return qfont;
}
