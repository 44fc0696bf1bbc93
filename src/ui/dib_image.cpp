/*
 * Reads a BMP into its header, its stored pixel rows and a decoded QImage, and writes or draws it
 * again. Load and Read fill all of these or leave the object cleared. The size and depth queries
 * read header_ directly, Write rebuilds a file from header_ and pixels_, and drawing uses image_.
 */
#include "ui/dib_image.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

#include "ui/little_endian.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Offsets in the information header.
constexpr std::size_t kWidth = 4;
constexpr std::size_t kHeight = 8;
constexpr std::size_t kBitCount = 14;
constexpr std::size_t kSizeImage = 20;
constexpr std::size_t kClrUsed = 32;

// The full table for the depth, whatever the header's colours-used value says; Write sizes its
// output by it. Depths without a table give 0.
std::size_t colourTableEntries(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

}  // namespace

void CDibImage::clear() {
    header_.fill(0);
    pixels_.clear();
    palette_.clear();
    image_ = QImage();
    loaded_ = false;
}

bool CDibImage::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    return Read(file);
}

bool CDibImage::Read(std::istream& file) {
    clear();
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
    // The fixed field offsets hold for the 40-byte header, so another size is refused before any
    // field is read.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize ||
        le::u32(bytes.data() + kFileHeaderSize) != kInfoHeaderSize)
        return false;

    // The colour room takes the next 1024 bytes whatever the real number of colours; the pixels are
    // read from the pixel offset, so a shorter colour table does not disturb them.
    const std::size_t headerBytes = std::min(kHeaderBlockSize, bytes.size() - kFileHeaderSize);
    // A short file fills only part of the block; the rest stays zero from clear().
    std::copy_n(bytes.begin() + kFileHeaderSize, headerBytes, header_.begin());

    // The sizes come from the file: take no more than it really holds.
    const std::size_t fileSize = le::u32(bytes.data() + 2);
    const std::size_t offset = std::min<std::size_t>(le::u32(bytes.data() + 10), bytes.size());
    // With an offset of 1078, a stated size of 5000 and 3000 bytes present, the lesser of 3922 and
    // 1922 is taken. A stated size at or below the offset gives no pixel bytes instead of wrapping
    // around.
    const std::size_t pixelBytes = std::min(fileSize > offset ? fileSize - offset : 0, bytes.size() - offset);
    pixels_.assign(bytes.begin() + offset, bytes.begin() + offset + pixelBytes);

    image_ = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    // Decoding is the last check; a failure also drops the header and pixels stored above.
    if (image_.isNull()) {
        clear();
        return false;
    }
    if (BitsPerPixel() <= 8) {
        // header_ has room for 256 entries, so a larger count from the file must not drive the
        // loop.
        const long count = std::min(ColorCount(), 256L);
        for (long i = 0; i < count; ++i) {
            const std::uint8_t* entry = header_.data() + kInfoHeaderSize + 4 * i;
            // An entry is stored as blue, green, red and a spare byte.
            palette_.push_back(qRgb(entry[2], entry[1], entry[0]));
        }
    }
    loaded_ = true;
    return true;
}

bool CDibImage::Save(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    return Write(file);
}

bool CDibImage::Write(std::ostream& file) const {
    const std::size_t colourBytes = 4 * colourTableEntries(BitsPerPixel());
    // At 8 bits per pixel this is 14 + 40 + 1024 = 1078, at 24 bits 54. The value goes into the
    // file header, so the pixels must follow exactly there.
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + colourBytes;
    std::vector<std::uint8_t> out;
    out.reserve(offset + pixels_.size());
    out.push_back('B');
    out.push_back('M');
    le::put32(out, static_cast<std::uint32_t>(offset + pixels_.size()));
    le::put32(out, 0);  // two reserved words
    le::put32(out, static_cast<std::uint32_t>(offset));
    out.insert(out.end(), header_.begin(), header_.begin() + kInfoHeaderSize + colourBytes);
    // Zeroes the image size in the output only; header_ keeps the value that was read.
    le::set32(out.data() + kFileHeaderSize + kSizeImage, 0);
    out.insert(out.end(), pixels_.begin(), pixels_.end());
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return true;
}

void CDibImage::Draw(QPainter& painter, int x, int y) const {
    StretchDraw(painter, x, y, Width(), Height());
}

void CDibImage::StretchDraw(QPainter& painter, int x, int y, int width, int height) const {
    if (!loaded_) return;
    painter.drawImage(QRect(x, y, width, height), image_);
}

int CDibImage::DrawRect(QPainter& painter, const QRect& destination, const QRect& source) const {
    if (!loaded_) return 0;
    // Only the corner of source counts. The extent comes from destination, which keeps the copy at
    // one to one.
    painter.drawImage(destination.topLeft(), image_,
                      QRect(source.left(), source.top(), destination.width(), destination.height()));
    // The full height of the picture, whatever the two rectangles cover.
    return Height();
}

int CDibImage::Width() const {
    return static_cast<std::int32_t>(le::u32(header_.data() + kWidth));
}

int CDibImage::Height() const {
    // A negative height marks rows stored top first; the picture is as high either way.
    return std::abs(static_cast<std::int32_t>(le::u32(header_.data() + kHeight)));
}

int CDibImage::BitsPerPixel() const {
    return le::u16(header_.data() + kBitCount);
}

long CDibImage::ColorCount() const {
    const std::uint32_t used = le::u32(header_.data() + kClrUsed);
    if (used != 0) return static_cast<long>(used);
    const int bits = BitsPerPixel();
    // The limit keeps the shift within a 32-bit long: 8 bits give 256, 24 give 16777216, and 32
    // give 0.
    return bits < 31 ? 1L << bits : 0L;
}
