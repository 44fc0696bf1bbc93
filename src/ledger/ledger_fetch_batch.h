#pragma once
// Grouped sums for a run of fetch formulas over one ledger (see LedgerFetchBatch in ledger_fetch.h).
#include <memory>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "forms/acc_calc.h"

namespace ledger_fetch {

// Where one sum reads: the ledger table with its period and flag conditions, or a grouped table
// that holds the reviewed lines of the period and flags summed per account: FMY and FNU the signed
// sums (F*MY, F*NU), JMY, JNU those of the debit lines, DMY, DNU those of the credit lines.
struct SumSource {
    CDaoDatabase* db = nullptr;
    std::string table;
    std::string period;  // a condition to write after the account's " And "
    std::string flags;   // " And (bz=...)" or empty, to append to the conditions
    bool grouped = false;
};

// The private connection of a batch: each ledger it reads is attached to it, and each grouped
// table is made once by one query and kept until the batch ends or the ledger file changes.
class FetchBatchCache : public CalculationCache {
  public:
    FetchBatchCache();
    ~FetchBatchCache() override;

    // The grouped table of the ledger file's `table` ("P0" or "PM") over `period` and the flag
    // condition that holds the sum `column` (FMY, JNU, ...) with its family. Throws SqlError.
    SumSource Grouped(const std::string& ledgerFile, const std::string& table, const std::string& period,
                      const std::string& flags, const std::string& column);

  private:
    struct Ledger {
        std::string file;
        std::string schema;      // the name it is attached under
        std::int64_t version{};  // PRAGMA data_version when its tables were made
    };
    struct Group {
        std::string schema;
        std::string table;
        std::string period;
        std::string flags;
        int family{};
        std::string name;
    };
    Ledger& attach(const std::string& ledgerFile);
    std::int64_t dataVersion(const Ledger& ledger);
    void forget(const Ledger& ledger);

    std::unique_ptr<CDaoDatabase> memory_;
    std::vector<Ledger> ledgers_;
    std::vector<Group> groups_;
    int made_ = 0;
};

// The source of a sum that reads `column` of a grouped table: the batch's grouped table while one is
// open, else the selected ledger. False with the engine's message (code 0) when the grouped table
// cannot be made.
bool ChooseSumSource(CCaculateChild& calc, const std::string& table, const std::string& period,
                     const std::string& flags, const std::string& column, SumSource& source);

}  // namespace ledger_fetch
