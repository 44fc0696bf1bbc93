/*
 * Builds bitmaps in memory from a test::BmpSpec and checks how CDibImage reads, draws and saves
 * them and how CDib opens them as documents. The bytes from MakeBmp reach the image through a
 * stream or the document through a temporary file, and the results are mostly judged by single
 * pixels on a canvas. Tests that open a document create a scripted prompt first, because failures
 * are reported there as messages and not only through return values.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <sstream>

#include "bmp_fixture.h"
#include "common/temp_folder.h"
#include "platform/scripted_prompt.h"
#include "ui/dib_document.h"
#include "ui/dib_image.h"

namespace {

// The string is built from a byte range, so zero bytes inside the bitmap do not end it early. The
// stream holds its own copy, which lets callers pass a temporary vector.
std::istringstream asStream(const std::vector<std::uint8_t>& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

// 16 colours, index i being (16 i, 0, 0); the pixel at (x, y) has index (x + y) % 16.
test::BmpSpec sixteenColours() {
    test::BmpSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.bits = 8;
    for (int i = 0; i < 16; ++i)
        spec.colours.push_back(qRgb(16 * i, 0, 0));
    // Eight bits could address 256 colours, but the file declares and stores only 16, so its pixel
    // data begins sooner than after a full table.
    spec.coloursUsed = 16;
    spec.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 16); };
    return spec;
}

// The white background shows up wherever the picture leaves pixels uncovered, so comparing two
// canvases also compares the covered area.
QImage drawn(const CDibImage& picture, int width, int height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.Draw(painter, 0, 0);
    return canvas;
}

TEST(DibImage, DrawCoversExactlyThePicturesOwnRectangle) {
    test::BmpSpec spec;
    spec.width = 100;
    spec.height = 50;
    spec.pixel = [](int, int) { return static_cast<std::uint32_t>(qRgb(255, 0, 0)); };
    CDibImage picture;
    auto stream = asStream(test::MakeBmp(spec));
    ASSERT_TRUE(picture.Read(stream));
    EXPECT_TRUE(picture.Palette().empty());

    QImage canvas(200, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is examined.
        QPainter painter(&canvas);
        picture.Draw(painter, 10, 20);
    }
    EXPECT_EQ(canvas.pixel(10, 20), qRgb(255, 0, 0));
    // The last covered pixel is 10 + 100 - 1 = 109 across and 20 + 50 - 1 = 69 down. The next two
    // checks look diagonally just outside the two corners.
    EXPECT_EQ(canvas.pixel(109, 69), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(110, 70), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(9, 19), qRgb(255, 255, 255));
}

TEST(DibImage, ShortColourTableLeavesThePixelsIntact) {
    CDibImage picture;
    auto stream = asStream(test::MakeBmp(sixteenColours()));
    ASSERT_TRUE(picture.Read(stream));
    EXPECT_EQ(picture.Palette().size(), 16u);
    const QImage canvas = drawn(picture, 4, 3);
    // Index 3 + 2 = 5 gives red 80. A reader that skipped 256 table entries would take its pixels
    // from the wrong offset.
    EXPECT_EQ(canvas.pixel(3, 2), qRgb(16 * 5, 0, 0));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(DibImage, EightBitsWithoutColoursUsedHave256Colours) {
    test::BmpSpec spec;
    // With coloursUsed left alone, the table size follows from the depth: 2 to the power of 8 is
    // 256.
    spec.bits = 8;
    for (int i = 0; i < 256; ++i)
        spec.colours.push_back(qRgb(i, i, i));
    CDibImage picture;
    auto stream = asStream(test::MakeBmp(spec));
    ASSERT_TRUE(picture.Read(stream));
    EXPECT_EQ(picture.Palette().size(), 256u);
}

TEST(DibImage, RefusesWhatIsNoWindowsBitmapAndDropsThePreviousPicture) {
    test::BmpSpec os2 = sixteenColours();
    // A 12-byte info header, as OS/2 bitmaps have, is refused even though the rest of the data is
    // well formed.
    os2.infoSize = 12;
    std::vector<std::uint8_t> notBm = test::MakeBmp(sixteenColours());
    notBm[0] = 'X';
    const std::vector<std::uint8_t> truncated(notBm.begin(), notBm.begin() + 20);
    for (const auto& bytes : {test::MakeBmp(os2), notBm, truncated}) {
        CDibImage picture;
        auto good = asStream(test::MakeBmp(sixteenColours()));
        // Loading a good picture first makes the last check meaningful: IsLoaded can only turn
        // false if the failed Read discarded it.
        ASSERT_TRUE(picture.Read(good));
        auto bad = asStream(bytes);
        EXPECT_FALSE(picture.Read(bad));
        EXPECT_FALSE(picture.IsLoaded());
    }
}

TEST(DibImage, SavedPictureReadsBackTheSame) {
    test::TempFolder folder("dib");
    CDibImage original;
    auto stream = asStream(test::MakeBmp(sixteenColours()));
    ASSERT_TRUE(original.Read(stream));
    ASSERT_TRUE(original.Save(folder.file("copy.bmp")));

    CDibImage copy;
    ASSERT_TRUE(copy.Load(folder.file("copy.bmp")));
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_EQ(copy.Height(), 3);
    EXPECT_EQ(copy.Palette(), original.Palette());
    // The drawn pixels are compared, not the file bytes, so the saved file may be laid out
    // differently from the source.
    EXPECT_EQ(drawn(copy, 4, 3), drawn(original, 4, 3));
}

TEST(DibDocument, TextFileIsNoPicture) {
    test::TempFolder folder("dib");
    test::WriteBytes(folder.file("note.bmp"), {'h', 'e', 'l', 'l', 'o'});
    platform::ScopedScriptedPrompt prompt;
    CDib document;
    // Open succeeds although the content is no bitmap: the user gets a message and the document
    // stays without a picture. A file that does not exist makes Open return false instead.
    EXPECT_TRUE(document.Open(folder.file("note.bmp")));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"不是有效的位图文件！"});
    // Starts away from zero so that the last check proves CreateDDB resets the size when there is
    // no picture.
    QSize size(5, 5);
    EXPECT_TRUE(document.CreateDDB(size).isNull());
    EXPECT_EQ(size, QSize(0, 0));
}

TEST(DibDocument, MissingFileFailsToOpen) {
    platform::ScopedScriptedPrompt prompt;
    CDib document;
    EXPECT_FALSE(document.Open("/nonexistent/picture.bmp"));
    // Asserted because lastText needs a message to return.
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_NE(prompt.lastText().find("打开文档失败。"), std::string::npos);
}

TEST(DibDocument, OneBitPictureIsShownInBlackAndWhite) {
    test::TempFolder folder("dib");
    test::BmpSpec spec;
    spec.bits = 1;
    // Red and green are chosen so that the colour table would be noticed if it were used: index 0
    // must come out black and index 1 white.
    spec.colours = {qRgb(255, 0, 0), qRgb(0, 255, 0)};
    spec.pixel = [](int x, int) { return static_cast<std::uint32_t>(x); };
    test::WriteBytes(folder.file("mono.bmp"), test::MakeBmp(spec));
    platform::ScopedScriptedPrompt prompt;
    CDib document;
    ASSERT_TRUE(document.Open(folder.file("mono.bmp")));
    QSize size;
    const QImage image = document.CreateDDB(size).toImage();
    EXPECT_EQ(size, QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
