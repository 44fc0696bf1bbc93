#pragma once
// A write a store refuses for a reason the user can mend, such as a text wider than its column.
// It is thrown before anything is written; what() is the sentence the user reads, shown as it
// stands where the dialog's command runs, and the dialog stays open with what was typed.
#include <stdexcept>
#include <string>
#include <string_view>

class StoreRefusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "<what>超过<limit>个字节，不能存盘！"
std::string TooLongText(std::string_view what, int limit);

// Throws StoreRefusal with TooLongText when the text takes more than `limit` GBK bytes.
void RefuseTooLong(std::string_view what, std::string_view text, int limit);
