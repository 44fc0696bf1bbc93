/*
 * Encodes and decodes integers and length-prefixed texts byte by byte, so the result does not
 * depend on the machine's byte order. Writer and reader mirror each other, and values must be read
 * in the order they were written. The reader moves one position forward through bytes it does not
 * own, and its reads go through one bounds check.
 */
#include "reports/kwbb_archive.h"

#include "platform/gbk.h"

namespace {

constexpr std::uint32_t kByteMarker = 0xFF;
constexpr std::uint32_t kWordMarker = 0xFFFF;
// A length of 0xFFFE already takes the 32-bit form, although the reader treats only 0xFFFF as the
// marker.
constexpr std::uint32_t kLongestWordLength = 0xFFFD;

void AppendUnsigned(std::string& out, std::uint32_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void ByteWriter::WriteInt(std::int32_t value) {
    AppendUnsigned(bytes_, static_cast<std::uint32_t>(value), 4);
}

void ByteWriter::WriteText(std::string_view utf8) {
    WriteRawText(platform::toGb18030(utf8));
}

// The length counts encoded bytes, not characters. A text of 300 bytes starts with FF 2C 01, as
// 300 is 0x012C and the low byte goes first.
void ByteWriter::WriteRawText(std::string_view gbk) {
    const auto length = static_cast<std::uint32_t>(gbk.size());
    if (length < kByteMarker) {
        AppendUnsigned(bytes_, length, 1);
    } else if (length <= kLongestWordLength) {
        AppendUnsigned(bytes_, kByteMarker, 1);
        AppendUnsigned(bytes_, length, 2);
    } else {
        AppendUnsigned(bytes_, kByteMarker, 1);
        AppendUnsigned(bytes_, kWordMarker, 2);
        AppendUnsigned(bytes_, length, 4);
    }
    bytes_ += gbk;
}

std::string_view ByteReader::Take(std::size_t count) {
    // Subtracting avoids the overflow that pos_ + count could have. On a throw the position stays
    // where it was.
    if (bytes_.size() - pos_ < count) throw ArchiveEnd();
    const std::string_view part = bytes_.substr(pos_, count);
    pos_ += count;
    return part;
}

std::uint32_t ByteReader::ReadUnsigned(std::size_t count) {
    const std::string_view part = Take(count);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(part[i])) << (8 * i);
    return value;
}

std::int32_t ByteReader::ReadInt() {
    return static_cast<std::int32_t>(ReadUnsigned(4));
}

std::string ByteReader::ReadText() {
    return platform::fromGb18030(ReadRawText());
}

// The returned view points into the reader's buffer and is valid only as long as that buffer.
std::string_view ByteReader::ReadRawText() {
    std::uint32_t length = ReadUnsigned(1);
    if (length == kByteMarker) {
        length = ReadUnsigned(2);
        if (length == kWordMarker) length = ReadUnsigned(4);
    }
    return Take(length);
}

void ByteReader::ExpectItems(std::int64_t count, std::size_t itemBytes) const {
    // A negative count passes here without a throw, so the caller has to deal with it.
    if (count < 0) return;
    if (static_cast<std::uint64_t>(count) * itemBytes > Remaining()) throw ArchiveEnd();
}
