/*
 * Builds uncompressed bitmaps in memory from a BmpSpec and writes them to disk. MakeBmp lays down
 * the file header, the info header, the colour table and then the pixel rows, asking the spec's
 * pixel function for each point. Header fields such as infoSize and coloursUsed are written as
 * given and not checked against the real layout, so a test can produce a header that disagrees
 * with the data. WriteSolidBmp is the short way to a valid 24-bit picture.
 */
#pragma once
// Small BMP files made byte by byte, so each test shows the header it relies on.
#include <QColor>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace test {

struct BmpSpec {
    int width = 2;
    int height = 2;
    int bits = 24;              // 1, 8 or 24
    std::vector<QRgb> colours;  // the colour table as written
    std::uint32_t coloursUsed = 0;
    std::uint32_t infoSize = 40;
    // The pixel at (x, y), y counted from the top: an index for 1 and 8 bits, else a colour.
    std::function<std::uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

// Low byte first, as BMP demands; bits above the sixteenth are dropped by the casts.
inline void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline std::vector<std::uint8_t> MakeBmp(const BmpSpec& spec) {
    // Rows are padded to a multiple of four bytes: 2 pixels of 24 bits are 48 bits, (48 + 31) / 32
    // gives 2 words, so 8 bytes.
    const int rowBytes = (spec.width * spec.bits + 31) / 32 * 4;
    // Counts the 40 info bytes really written, whatever infoSize claims. Without colours the
    // pixels start at 54.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(spec.colours.size());
    const std::uint32_t size = offset + static_cast<std::uint32_t>(rowBytes * spec.height);
    std::vector<std::uint8_t> out{'B', 'M'};
    put32(out, size);
    put32(out, 0);
    put32(out, offset);
    put32(out, spec.infoSize);
    put32(out, static_cast<std::uint32_t>(spec.width));
    put32(out, static_cast<std::uint32_t>(spec.height));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(spec.bits));
    put32(out, 0);  // no compression
    put32(out, 0);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, spec.coloursUsed);
    put32(out, 0);
    for (QRgb c : spec.colours) {
        // Table entries are stored blue, green, red and a zero byte, the reverse of the usual
        // reading order.
        out.push_back(static_cast<std::uint8_t>(qBlue(c)));
        out.push_back(static_cast<std::uint8_t>(qGreen(c)));
        out.push_back(static_cast<std::uint8_t>(qRed(c)));
        out.push_back(0);
    }
    // A positive height means the bottom row comes first in the file, while pixel counts y from
    // the top.
    for (int y = spec.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < spec.width; ++x) {
            const std::uint32_t p = spec.pixel(x, y);
            if (spec.bits == 24) {
                row[3 * x] = static_cast<std::uint8_t>(qBlue(p));
                row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(p));
                row[3 * x + 2] = static_cast<std::uint8_t>(qRed(p));
            } else if (spec.bits == 8) {
                row[x] = static_cast<std::uint8_t>(p);
            } else if (p) {
                // The leftmost pixel is the highest bit: x = 9 sets 0x40 in byte 1.
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the data is flushed before a
    // test opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture of one colour.
inline void WriteSolidBmp(const std::string& path, int width, int height, QRgb colour) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pixel = [colour](int, int) { return static_cast<std::uint32_t>(colour); };
    WriteBytes(path, MakeBmp(spec));
}

}  // namespace test
