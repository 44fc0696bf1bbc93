#pragma once
// Pinyin initials of Chinese text, for the quick search in lists. The letters come from the
// GB2312 ordering: its first-level characters are sorted by pinyin, so a character's letter is
// found from the first character of each letter.
#include <string>
#include <string_view>

// The initial letter ("A" to "Z", never "I", "U" or "V") of the first character of the text; '0'
// for a character without one (Latin letters, digits, symbols, characters outside GB2312's
// ordered range). Everything from 匝 on, the second-level characters included, gives 'Z'.
char PinyinLetterOf(std::string_view text);

// The letters of the Chinese characters of the text in order; other characters give nothing:
// 中国ABC gives ZG.
std::string PinyinInitials(std::string_view text);
