#pragma once
// Texts of report files read for a rewrite of their codes. A byte that is no GBK character (a file
// written by another tool, a damaged byte) stands in the UTF-8 text as a private character of its
// own, so writing the text back gives every byte outside the rewritten codes as it was.
#include <string>
#include <string_view>

namespace report_files {

std::string DecodeKeepingBytes(std::string_view gbk);
std::string EncodeKeepingBytes(std::string_view utf8);
// The text as the user reads it: each kept byte shown as the replacement character.
std::string ShownText(std::string_view utf8);

}  // namespace report_files
