/*
 * Picks a paper for a requested size in three passes over the printer's list, from a close match
 * down to a paper large enough in just one direction.
 */
#include "ui/print_paper_choice.h"

#include <cstdlib>
#include <functional>

std::optional<PrinterPaper> ChoosePaper(const std::vector<PrinterPaper>& papers, int width, int length) {
    using Test = std::function<bool(const PrinterPaper&)>;
    struct Pass {
        Test qualifies;
        bool useRequestedSize;
    };
    const Pass passes[] = {
        {[&](const PrinterPaper& p) {
             // Differences of one unit count as equal, and the requested size is returned with the
             // paper's identifier. A user-defined paper fits any size, so the later passes matter
             // only for lists without one.
             return (std::abs(p.width - width) <= 1 && std::abs(p.length - length) <= 1) ||
                    p.id == kUserDefinedPaper;
         },
         true},
        {[&](const PrinterPaper& p) { return p.width >= width && p.length >= length; }, false},
        {[&](const PrinterPaper& p) { return p.width >= width || p.length >= length; }, false},
    };
    for (const Pass& pass : passes)
        for (const PrinterPaper& paper : papers)
            if (pass.qualifies(paper))
                return pass.useRequestedSize ? PrinterPaper{paper.id, width, length} : paper;
    return std::nullopt;
}
