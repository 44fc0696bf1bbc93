#pragma once
// Plain 8-bit text files of the exchanges (the standard-interface description and data files):
// their bytes are GB18030 (GBK), the texts in memory UTF-8.
#include <cstdio>
#include <string>
#include <string_view>

// Reads the next token: leading delimiter characters are skipped, then characters are collected up
// to the next delimiter. TRUE when the end of the file was reached (the token then holds whatever
// was collected, possibly the last one of a file without a final delimiter). A character of two or
// four bytes is read whole, so a delimiter never splits one.
bool ReadToken(std::FILE* file, std::string& token, std::string_view delimiters);

// Writes a followed by b.
void WriteTextToFile(std::FILE* file, std::string_view a, std::string_view b);
