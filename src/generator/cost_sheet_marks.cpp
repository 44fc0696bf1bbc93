#include "generator/cost_sheet_marks.h"

#include "platform/gbk.h"

namespace {

constexpr std::size_t kEarlierSlotBytes = 7;  // UTF-8 bytes of a slot in the earlier layout

std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The mark as the earlier layout stored it: its first seven UTF-8 bytes, on a whole character.
std::string EarlierCut(const std::string& mark) {
    std::string cut = mark.substr(0, kEarlierSlotBytes);
    while (!cut.empty() && cut.size() < mark.size() &&
           (static_cast<unsigned char>(mark[cut.size()]) & 0xC0) == 0x80)
        cut.pop_back();
    return RightTrimmed(cut);
}

}  // namespace

std::string CostMarkOf(const std::string& month, const std::string& number) {
    return month + "_" + number;
}

bool CostSheetMarks::IsWhole(std::string_view stored) {
    return platform::gbkLength(stored) % kSlotWidth == 0 || stored.size() % kEarlierSlotBytes == 0;
}

CostSheetMarks CostSheetMarks::Parse(std::string_view stored) {
    CostSheetMarks marks;
    const int length = platform::gbkLength(stored);
    // A mark with a double-byte character is one GBK byte shorter than its UTF-8 slot, so no text of
    // up to four slots is a multiple of seven in both measures unless it is all single-byte.
    if (length % kSlotWidth != 0 && stored.size() % kEarlierSlotBytes == 0) {
        marks.earlierLayout = true;
        for (std::size_t at = 0; at < stored.size(); at += kEarlierSlotBytes)
            marks.held.push_back(RightTrimmed(std::string(stored.substr(at, kEarlierSlotBytes))));
        return marks;
    }
    for (int at = 1; at <= length; at += kSlotWidth)
        marks.held.push_back(RightTrimmed(platform::gbkMid(stored, at, kSlotWidth)));
    return marks;
}

std::string CostSheetMarks::Slot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(held.size()) ? held[static_cast<std::size_t>(slot)]
                                                             : std::string();
}

void CostSheetMarks::Set(int slot, std::string mark) {
    if (slot < 0) return;
    if (static_cast<int>(held.size()) <= slot) held.resize(static_cast<std::size_t>(slot) + 1);
    held[static_cast<std::size_t>(slot)] = RightTrimmed(platform::gbkLeft(mark, kSlotWidth));
}

std::string CostSheetMarks::Text() const {
    std::string text;
    for (const std::string& slot : held)
        text += slot + std::string(static_cast<std::size_t>(kSlotWidth - platform::gbkLength(slot)), ' ');
    return text;
}

bool CostSheetMarks::Holds(int slot, const std::string& mark) const {
    const std::string text = Slot(slot);
    if (text.empty()) return false;
    return text == RightTrimmed(platform::gbkLeft(mark, kSlotWidth)) || HoldsCutMark(slot, mark);
}

bool CostSheetMarks::HoldsCutMark(int slot, const std::string& mark) const {
    const std::string text = Slot(slot);
    return !text.empty() && text != mark && text == EarlierCut(mark);
}
