#pragma once
// Choosing the paper of a printer that matches a requested size best. Sizes are in tenths of a
// millimetre, the paper standing upright.
#include <optional>
#include <vector>

// The identifier printers give their user-defined paper size.
inline constexpr int kUserDefinedPaper = 256;

struct PrinterPaper {
    int id = 0;
    int width = 0;
    int length = 0;
    bool operator==(const PrinterPaper&) const = default;
};

// Three passes over the list, each taking the first paper that qualifies: a paper within 1 of the
// request in both directions, or the user-defined size (used with the requested size); else a paper
// at least as wide and as long (its own size); else one at least as wide or as long (its own size).
// None when no paper qualifies.
std::optional<PrinterPaper> ChoosePaper(const std::vector<PrinterPaper>& papers, int width, int length);
