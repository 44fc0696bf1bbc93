/*
 * Checks that text printed in the stored faces can be read back correctly from a PDF.
 * FontFamiliesFor turns a face into an ordered list of families, and PdfTextLayerIsRight judges
 * each family. The last test goes through the real output instead, printing with MakeDeviceFont
 * and extracting the pages again. The results depend on the fonts installed on the machine.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "common/temp_folder.h"
#include "print_test_support.h"
#include "ui/print_fonts.h"

namespace {

// The faces that forms, reports and lists store, and faces the table does not know.
const char* const kFaces[] = {"宋体", "新宋体",      "仿宋", "仿宋_GB2312", "黑体",
                              "楷体", "楷体_GB2312", "",     "Arial"};

// Ideographs that fonts with Kangxi radicals draw with a radical's glyph, in ordinary book text.
const char* const kRadicalLookalikes = "目户片一人口土大女子山工心手日月木水火田白石米立金长门";

bool Installed(const QString& family) {
    return QFontDatabase::families().contains(family);
}

// Sets only the face and the weight; the other members keep their defaults.
KwLogFont FaceFont(const char* face, int weight) {
    KwLogFont font;
    font.lfFaceName = face;
    font.lfWeight = weight;
    return font;
}

}  // namespace

TEST(PrintFonts, EveryFaceLeadsWithAnInstalledFamilyWhosePdfTextIsRight) {
    for (const char* face : kFaces) {
        // The order counts: the front family is the preferred one, and the later ones fill in for
        // glyphs it lacks.
        const QStringList families = FontFamiliesFor(face);
        // Asserted because front() must not be called on an empty list.
        ASSERT_FALSE(families.isEmpty()) << face;
        EXPECT_TRUE(Installed(families.front())) << face << ": " << families.front().toStdString();
        EXPECT_TRUE(PdfTextLayerIsRight(families.front())) << face << ": " << families.front().toStdString();
        // Families with a wrong text layer only serve glyphs the others lack.
        EXPECT_TRUE(std::is_partitioned(families.begin(), families.end(), PdfTextLayerIsRight)) << face;
    }
}

TEST(PrintFonts, NotoCjkGivesIdeographsTheGlyphsOfRadicals) {
    EXPECT_TRUE(PdfTextLayerIsRight(QStringLiteral("WenQuanYi Micro Hei")));
    // A family that is not installed counts as wrong, so it cannot be ranked among the good ones.
    EXPECT_FALSE(PdfTextLayerIsRight(QStringLiteral("No Such Family")));
    // The skip comes after the checks that do not need the Noto fonts, so those run on each
    // machine.
    if (!Installed(QStringLiteral("Noto Sans CJK SC"))) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    EXPECT_FALSE(PdfTextLayerIsRight(QStringLiteral("Noto Sans CJK SC")));
    EXPECT_FALSE(PdfTextLayerIsRight(QStringLiteral("Noto Serif CJK SC")));
}

TEST(PrintFonts, PrintedPdfTextReadsBackAsPrintedInEveryFace) {
    test::TempFolder dir("fonts");
    const std::string path = dir.file("faces.pdf");
    struct Line {
        const char* face;
        int weight;
    };
    // One entry per page: nine faces in two weights make 18 pages.
    std::vector<Line> lines;
    for (const char* face : kFaces)
        for (int weight : {400, 700})
            lines.push_back({face, weight});
    {
        // The block closes the painter and then the writer, so the file is complete before it is
        // read.
        QPdfWriter writer(QString::fromStdString(path));
        QPainter painter(&writer);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The writer starts with a page already open. A call before the first line would add a
            // blank page and shift the page numbers against the lines.
            if (i != 0) writer.newPage();
            painter.setFont(MakeDeviceFont(FaceFont(lines[i].face, lines[i].weight), 200, &writer));
            painter.drawText(200, 600, QString::fromUtf8(kRadicalLookalikes));
        }
    }
    const std::vector<std::string> pages = test::PdfPages(path);
    // Page i is matched with line i below, so the counts must agree before the loop uses the same
    // index for both.
    ASSERT_EQ(pages.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(pages[i].find(kRadicalLookalikes), std::string::npos)
            << lines[i].face << " " << lines[i].weight << ": " << pages[i];
}
