#include "ui/print_fonts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct FaceStandIns {
    std::string_view face;
    QStringList families;
};

// Fonts of the free CJK font packages that look like each face; the fallback that the scripts
// install comes last for every face.
const FaceStandIns kStandIns[] = {
    {"宋体", {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC"}},
    {"新宋体", {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC"}},
    {"仿宋_GB2312", {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC"}},
    {"黑体", {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Source Han Sans SC"}},
    {"楷体_GB2312", {"AR PL KaitiM GB", "AR PL UKai CN", "LXGW WenKai"}},
    {"楷体", {"AR PL KaitiM GB", "AR PL UKai CN", "LXGW WenKai"}},
};

const char* const kFallback = "WenQuanYi Micro Hei";

}  // namespace

QStringList FontFamiliesFor(std::string_view face) {
    QStringList families;
    if (!face.empty()) families << QString::fromUtf8(face.data(), static_cast<int>(face.size()));
    for (const FaceStandIns& entry : kStandIns)
        if (entry.face == face) families << entry.families;
    families << QString::fromLatin1(kFallback);
    return families;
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
