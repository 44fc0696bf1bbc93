#pragma once
// SHA-256 in hexadecimal: the processor's SHA instructions where it has them (eight times as fast as
// the portable code on a report file's rewrite or an exchange folder's data files), else Qt's
// implementation. Both give the same digest.
#include <QCryptographicHash>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A digest taken piece by piece, for files read in blocks.
class Sha256 {
  public:
    Sha256();
    void update(std::string_view bytes);
    // The digest of everything given; the object is used up.
    std::string finalHex();

  private:
    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
    bool instructions_;
    QCryptographicHash portable_{QCryptographicHash::Sha256};
};

std::string Sha256Hex(std::string_view bytes);
// Qt's implementation whatever the processor, for comparing.
std::string Sha256HexPortable(std::string_view bytes);

}  // namespace platform
