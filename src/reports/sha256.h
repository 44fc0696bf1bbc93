#pragma once
// SHA-256 of bytes, in hexadecimal: the processor's SHA instructions where it has them (a report file's
// rewrite hashes every new content, eight times as fast so), else Qt's implementation. Both give the
// same digest.
#include <string>
#include <string_view>

namespace report_files {

std::string Sha256Hex(std::string_view bytes);
// Qt's implementation whatever the processor, for comparing.
std::string Sha256HexPortable(std::string_view bytes);

}  // namespace report_files
