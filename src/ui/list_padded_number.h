#pragma once
// Numbers kept as zero-padded texts of a fixed width (item numbers of lists, codes of fixed length).
#include <string>

// The decimal digits of |value| padded with "0" to `width`, or its rightmost `width` digits when it is
// longer. True only for a value of 0 or more that fits. A 0 without `keepZero` gives the empty text and
// false.
bool IntToPadded(int value, std::string& out, int width, bool keepZero);

// Reads a decimal number from the start of the text (0 when there is none) and rewrites the text
// through IntToPadded, answering its result.
bool TextToIntPadded(std::string& text, int width, bool keepZero);
