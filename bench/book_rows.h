#pragma once
// What a book document shows, read back from its rows for the benchmarks' checksums.
#include <cstddef>
#include <string>
#include <vector>

#include "books/zw_sanl_doc.h"
#include "core/number_text.h"
#include "platform/database.h"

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

// A book's line as the bare statements keep it: four texts and the figures.
struct BareBookRow {
    std::string t, cer, mry, opno;
    double debit, credit, balance;
};

// Appends the lines of "Select T,CER,MRY,OPNO,F,MY ..." with their balance run on from `balance`;
// answers the last balance.
inline double AppendRunningRows(platform::Statement& detail, double balance, std::vector<BareBookRow>& rows) {
    while (detail.step()) {
        const double amount = detail.real(5) * static_cast<double>(detail.int64(4));
        balance += amount;
        rows.push_back({detail.text(0), detail.text(1), detail.text(2), detail.text(3),
                        amount > 0 ? amount : 0, amount < 0 ? -amount : 0, balance});
    }
    return balance;
}

}  // namespace bench
