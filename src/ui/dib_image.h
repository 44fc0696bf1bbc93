#pragma once
// A Windows BMP picture with the 40-byte information header, as read from a file: the header with
// room for 256 colour entries, the pixel rows as stored, and the colours of an 8-bit-or-less picture.
// Other header sizes (the OS/2 form) are refused.
#include <QImage>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class QPainter;
class QRect;

class CDibImage {
  public:
    static constexpr std::size_t kInfoHeaderSize = 40;
    static constexpr std::size_t kHeaderBlockSize = kInfoHeaderSize + 256 * 4;

    // False when the file cannot be opened, else the result of Read.
    bool Load(const std::string& path);
    // Reads a picture from the stream's current position; the previous picture is dropped either way.
    bool Read(std::istream& file);
    // False when the file cannot be created, else the result of Write.
    bool Save(const std::string& path) const;
    // Writes the picture as a BMP file whose colour table has 2, 16 or 256 entries for 1, 4 or 8 bits
    // per pixel (none above).
    bool Write(std::ostream& file) const;

    // Draws the picture at its own size at (x, y).
    void Draw(QPainter& painter, int x, int y) const;
    // Draws the picture stretched onto the rectangle; nothing without a picture.
    void StretchDraw(QPainter& painter, int x, int y, int width, int height) const;
    // Copies the source part of the picture (top-down coordinates) to the destination without
    // stretching; answers the rows supplied, 0 without a picture.
    int DrawRect(QPainter& painter, const QRect& destination, const QRect& source) const;

    bool IsLoaded() const { return loaded_; }
    int Width() const;
    int Height() const;
    int BitsPerPixel() const;
    // The colours-used value of the header, or 2 to the bits per pixel when that is 0.
    long ColorCount() const;
    // Colours of a picture of 8 bits per pixel or fewer; empty above.
    const std::vector<QRgb>& Palette() const { return palette_; }

  private:
    void clear();

    std::array<std::uint8_t, kHeaderBlockSize> header_{};
    std::vector<std::uint8_t> pixels_;
    std::vector<QRgb> palette_;
    QImage image_;  // the decoded picture, for drawing
    bool loaded_ = false;
};
