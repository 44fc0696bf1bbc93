#pragma once
// What a book document shows, read back from its rows for the benchmarks' checksums.
#include <cstddef>

#include "books/zw_sanl_doc.h"
#include "core/number_text.h"

namespace bench {

// The closing balance of a book's rows: the last row with a balance, its direction's sign.
inline double ClosingBalance(const CZwSanLDoc& book) {
    const int direction = book.FindDisplayColumn(sanl_column::kDirection);
    const int balance = book.FindDisplayColumn(sanl_column::kBalance);
    for (auto row = book.m_Rows.rbegin(); row != book.m_Rows.rend(); ++row)
        if (!(*row)[static_cast<std::size_t>(balance)].empty())
            return ((*row)[static_cast<std::size_t>(direction)] == "贷" ? -1 : 1) *
                   TextToDouble((*row)[static_cast<std::size_t>(balance)]);
    return 0;
}

}  // namespace bench
