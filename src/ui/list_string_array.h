#pragma once
// A string array that copies, compares (same size and every pair of elements equal bytewise) and
// empties its elements in place.
#include <string>
#include <vector>

class CStringArrayEx : public std::vector<std::string> {
  public:
    using std::vector<std::string>::vector;

    // Every element becomes the empty text; the size stays.
    void Clear() {
        for (std::string& text : *this)
            text.clear();
    }
};
