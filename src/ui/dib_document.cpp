/*
 * Keeps the bytes of a BMP file as read and turns them into a pixmap on demand. Open passes the
 * stream to ReadFile, which fills data_ and bitsPerPixel_ or leaves both cleared; CreateDDB and
 * WriteFile work from those bytes.
 */
#include "ui/dib_document.h"

#include <QImage>
#include <QSize>
#include <algorithm>
#include <fstream>
#include <istream>
#include <new>
#include <ostream>

#include "platform/prompt.h"
#include "ui/little_endian.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
// Counted from the start of the file: the bit count is at 28, and the colour table at 54 when the
// information header has 40 bytes.
constexpr std::size_t kBitCountOffset = kFileHeaderSize + 14;
constexpr std::size_t kColourTableOffset = kFileHeaderSize + 40;

void tell(std::string_view text) {
    platform::prompt().message(text, platform::Icon::None);
}

}  // namespace

void CDib::clear() {
    data_.clear();
    data_.shrink_to_fit();
    bitsPerPixel_ = 0;
}

bool CDib::Open(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        platform::prompt().message(path + "\n打开文档失败。");
        return false;
    }
    ReadFile(file);
    return true;
}

bool CDib::ReadFile(std::istream& file) {
    clear();
    // The length is measured from the end, so the stream must be seekable; tellg gives -1 when it
    // is not.
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    if (length < 0) {
        tell("读取位图文件时出现错误！");
        return false;
    }
    try {
        data_.assign(static_cast<std::size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        clear();
        tell("不能给位图分配内存！");
        return false;
    }
    file.read(reinterpret_cast<char*>(data_.data()), static_cast<std::streamsize>(data_.size()));
    if (file.gcount() < static_cast<std::streamsize>(data_.size())) {
        clear();
        tell("读取位图文件时出现错误！");
        return false;
    }
    // The size test comes first because an empty file has no bytes to index.
    if (data_.size() < 2 || data_[0] != 'B' || data_[1] != 'M') {
        clear();
        tell("不是有效的位图文件！");
        return false;
    }
    // A file shorter than 30 bytes has no complete bit count and gets depth 0.
    bitsPerPixel_ = data_.size() >= kBitCountOffset + 2 ? le::u16(data_.data() + kBitCountOffset) : 0;
    return true;
}

bool CDib::WriteFile(std::ostream& file) const {
    file.write(reinterpret_cast<const char*>(data_.data()), static_cast<std::streamsize>(data_.size()));
    if (!file) {
        tell("写位图文件时出现错误！");
        return false;
    }
    return true;
}

QPixmap CDib::CreateDDB(QSize& size) const {
    // Set before the early returns, so that every failure reports 0 x 0.
    size = QSize(0, 0);
    if (data_.empty()) return {};
    // A one-bit picture is converted with black and white as its two colours.
    std::vector<std::uint8_t> bytes = data_;
    // The change is made in a copy, so WriteFile still writes the original colours. Two entries of
    // 4 bytes need at least 62 bytes in the file.
    if (bitsPerPixel_ == 1 && bytes.size() >= kColourTableOffset + 8) {
        std::fill_n(bytes.begin() + kColourTableOffset, 4, 0);
        std::fill_n(bytes.begin() + kColourTableOffset + 4, 3, 255);
    }
    const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    if (image.isNull()) return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    if (pixmap.isNull()) return {};
    size = pixmap.size();
    return pixmap;
}
