#pragma once
// A whole BMP file kept in memory, from which the main window makes the picture it paints its
// client area with. Failures are told to the user through the prompt.
#include <QPixmap>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class QSize;

class CDib {
  public:
    // False (with "打开文档失败。") when the file cannot be read; true otherwise, also when its
    // content was refused and the document holds no picture.
    bool Open(const std::string& path);
    // Reads the whole file; on failure the document holds no picture.
    bool ReadFile(std::istream& file);
    bool WriteFile(std::ostream& file) const;

    // The picture ready for painting, and its size; a null pixmap and 0 x 0 without a picture.
    // A one-bit picture is shown in black and white whatever its two colours are.
    QPixmap CreateDDB(QSize& size) const;

    bool HasPicture() const { return !data_.empty(); }
    int BitsPerPixel() const { return bitsPerPixel_; }

  private:
    void clear();

    std::vector<std::uint8_t> data_;
    int bitsPerPixel_ = 0;
};
