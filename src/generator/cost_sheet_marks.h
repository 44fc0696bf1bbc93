#pragma once
// The voucher marks of a monthly issue-cost sheet (the inventory file's SysCsTab Cs=6, CsNa): one slot
// of seven bytes, as the stored GBK text counts them, per cost kind, each holding the voucher's month,
// "_" and its number ("01_转08"), or blanks. Sheets marked by earlier versions of this program had
// their slots cut at seven UTF-8 bytes, so a voucher class of Chinese characters lost the number's last
// digit ("01_转0"); such a sheet is read in that layout and written back in GBK widths.
#include <string>
#include <string_view>
#include <vector>

struct CostSheetMarks {
    static constexpr int kSlotWidth = 7;  // GBK bytes

    // Reads the stored text: GBK slots when its GBK length is a multiple of seven, else UTF-8 slots
    // of the earlier layout when that fits, else GBK slots as far as they go.
    static CostSheetMarks Parse(std::string_view stored);
    // Whether the stored text splits into whole slots (the cost-sheet list shows it whole otherwise).
    static bool IsWhole(std::string_view stored);

    // The slot's mark, right-trimmed; "" for a blank or missing slot.
    std::string Slot(int slot) const;
    // Sets the slot, blank slots added before it as needed.
    void Set(int slot, std::string mark);
    // The text to store: every slot padded with blanks to seven GBK bytes.
    std::string Text() const;

    // Whether the slot holds the voucher's mark: the whole mark, or the mark as the earlier layout
    // cut it.
    bool Holds(int slot, const std::string& mark) const;
    // Whether the slot holds `mark` as the earlier layout cut it (and not the whole mark). A voucher
    // number is four bytes, so a cut mark stays recognisable after its sheet is written again.
    bool HoldsCutMark(int slot, const std::string& mark) const;

    std::vector<std::string> held;  // the slots, right-trimmed
    bool earlierLayout = false;
};

// A voucher's mark in a cost-sheet slot: month, "_" and number.
std::string CostMarkOf(const std::string& month, const std::string& number);
