#include "core/chinese_numerals.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/fixed_text.h"
#include "core/number_text.h"

namespace {

constexpr std::array<std::string_view, 10> kNumerals{"○",  "一", "二", "三", "四",
                                                     "五", "六", "七", "八", "九"};
constexpr std::array<std::string_view, 10> kCapitalDigits{"",   "壹", "贰", "叁", "肆",
                                                          "伍", "陆", "柒", "捌", "玖"};
// Units of the places -2 (fen) to 15; place p is at index p + 2.
constexpr std::array<std::string_view, 18> kUnits{"分", "角", "元", "拾", "佰", "仟", "万", "拾", "佰",
                                                  "仟", "亿", "拾", "佰", "仟", "万", "拾", "佰", "仟"};
constexpr int kLowestPlace = -2;
constexpr int kHighestPlace = 15;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

}  // namespace

std::string ChineseNumerals(int n) {
    std::string out;
    for (char c : std::to_string(n)) {
        if (c >= '0' && c <= '9') {
            out += kNumerals[c - '0'];
        } else {
            out += c;
        }
    }
    return out;
}

std::string CapitalDigitWithUnit(int digit, int place) {
    if (digit < 0 || digit > 9 || place < kLowestPlace || place > kHighestPlace) return {};
    if (digit == 0 && place % 4 != 0) return {};
    return std::string(kCapitalDigits[digit]) + std::string(kUnits[place - kLowestPlace]);
}

std::string AmountInCapitals(double amount) {
    if (!std::isfinite(amount)) return kAmountTooLargeForCapitals;
    // Halves round up, as the figures of the same amount do (FormatNumber): 2.675 is 贰元陆角捌分
    // although its double lies just below the half.
    std::string digits = FixedText(RoundTo(std::fabs(amount), 2), 2);
    digits.erase(digits.size() - 3, 1);  // the point: the last two digits are jiao and fen
    if (digits.find_first_not_of('0') == std::string::npos) return {};
    const int count = static_cast<int>(digits.size());
    if (count + kLowestPlace - 1 > kHighestPlace) return kAmountTooLargeForCapitals;

    std::string built;
    for (int i = 0; i < count; ++i) {
        const int digit = digits[i] - '0';
        const int place = count - 1 + kLowestPlace - i;
        const bool afterZero = i > 0 && digits[i - 1] == '0';
        if (digit != 0) {
            if (afterZero && !built.empty()) built += "零";
            built += CapitalDigitWithUnit(digit, place);
        } else if (i > 0 && place >= 0) {
            built += CapitalDigitWithUnit(0, place);  // 元, 万, 亿 or 万(亿) alone
        }
    }
    ReplaceAll(built, "亿万", "亿");  // a ten-thousands group of zeros
    if (digits.back() == '0') built += "整";
    // Any amount that does not round to zero keeps its sign, however small.
    return (amount < 0 ? "负" : "") + built;
}
