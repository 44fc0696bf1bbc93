/*
 * Turns the box's size, dock side and tab index into short texts for the settings and back,
 * repairing what no longer fits. Reading has no failure result: a number that is absent or
 * unreadable leaves its default in place. What was read is then checked against the present client
 * area or tab count.
 */
#include "shell/template_box_placement.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace {

constexpr int kDockBarMask = 0xE81F;

// Up to `count` decimal integers as "%d" reads them one after another: blanks skipped, an optional
// sign; reading stops at the first text that is not a number.
std::vector<int> ScanIntegers(std::string_view text, std::size_t count) {
    std::vector<int> numbers;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (numbers.size() < count) {
        while (at < end && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        // from_chars rejects a leading plus, which "%d" accepts, so it is stepped over here.
        const bool plus = at < end && *at == '+';
        int value = 0;
        const auto [next, error] = std::from_chars(plus ? at + 1 : at, end, value);
        // Also taken at the end of the text and for a number too large for int; the numbers read
        // before it are kept.
        if (error != std::errc()) break;
        numbers.push_back(value);
        at = next;
    }
    return numbers;
}

bool InMiddle(int value, int extent) {
    // Integer division: an extent of 1000 accepts 166 to 832, an extent of 0 accepts nothing.
    return value >= extent / 6 && value < 5 * extent / 6;
}

}  // namespace

std::string FormatBarPlacement(const BarPlacement& placement) {
    return std::to_string(placement.width) + " " + std::to_string(placement.height) + " " +
           std::to_string(placement.dockBarId);
}

BarPlacement ReadBarPlacement(std::string_view text, int clientWidth, int clientHeight) {
    BarPlacement placement;
    const std::vector<int> numbers = ScanIntegers(text, 3);
    int* fields[] = {&placement.width, &placement.height, &placement.dockBarId};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        *fields[i] = numbers[i];
    if (!InMiddle(placement.width, clientWidth) || !InMiddle(placement.height, clientHeight)) {
        // One bad side resets both: in a client area of 1200 x 900, "300 100" fails on its height
        // (below 150) and gives 250 x 150.
        placement.width = 250;
        placement.height = 150;
    }
    placement.dockBarId &= kDockBarMask;
    return placement;
}

int StartTabIndex(const std::optional<std::string>& stored, int tabCount) {
    if (!stored) return 0;
    const std::vector<int> numbers = ScanIntegers(*stored, 1);
    const int index = numbers.empty() ? 0 : numbers.front();
    return StoredTabIndex(index, tabCount);
}

int StoredTabIndex(int selection, int tabCount) {
    // With no tabs at all the answer is still 0.
    return selection < 0 || selection >= tabCount ? 0 : selection;
}
