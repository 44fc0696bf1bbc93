#pragma once
// The binary stream of report files: 32-bit little-endian integers and length-prefixed texts whose
// bytes are GB18030 (the length below 255 in one byte, up to 65533 after the byte 0xFF as 16 bits,
// longer after 0xFF and 0xFFFF as 32 bits). Texts are UTF-8 in memory.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class ByteWriter {
  public:
    void WriteInt(std::int32_t value);
    void WriteText(std::string_view utf8);
    // A text already in the file's bytes (GBK), with its length.
    void WriteRawText(std::string_view gbk);
    const std::string& Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// Reading past the end of the bytes throws ArchiveEnd.
struct ArchiveEnd : std::runtime_error {
    ArchiveEnd() : std::runtime_error("end of archive") {}
};

class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    std::int32_t ReadInt();
    std::string ReadText();
    // A text's bytes as the file holds them (GBK).
    std::string_view ReadRawText();
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    // The offset of the next byte to read.
    std::size_t Position() const { return pos_; }
    void Skip(std::size_t count) { Take(count); }
    // Throws ArchiveEnd unless `count` items of at least `itemBytes` bytes each can still follow, so a
    // damaged count never makes a huge allocation.
    void ExpectItems(std::int64_t count, std::size_t itemBytes) const;

  private:
    std::string_view Take(std::size_t count);
    std::uint32_t ReadUnsigned(std::size_t count);

    std::string_view bytes_;
    std::size_t pos_ = 0;
};
