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

// The private connection of a batch, holding the grouped tables: each is made once from one grouped
// query over the ledger's own connection (whose page cache is warm) and kept until the batch ends
// or the ledger changes.
class FetchBatchCache : public CalculationCache {
  public:
    FetchBatchCache();
    ~FetchBatchCache() override;

    // The grouped table of `ledger`'s `table` ("P0" or "PM") over `period` and the flag condition
    // that holds the sum `column` (FMY, JNU, ...) with its family, into `source`. Step by step, false
    // with `source` untouched the first time a table, period, flags and family are asked for: one
    // formula reads its own account's lines, which costs less than grouping every account, and the
    // second one makes the table. Throws SqlError.
    bool Grouped(CDaoDatabase& ledger, const std::string& table, const std::string& period,
                 const std::string& flags, const std::string& column, SumSource& source);
    void StepByStep(bool steps) { stepByStep_ = steps; }

  private:
    // What tells a changed ledger: commits by other connections and changes by its own.
    struct Version {
        std::int64_t others{}, own{};
        bool operator==(const Version&) const = default;
    };
    struct Ledger {
        std::string file;
        int id{};
        Version version;
    };
    struct Group {
        int ledger{};
        std::string table;
        std::string period;
        std::string flags;
        int family{};
        std::string name;  // empty while only one formula has asked for it
    };
    Ledger& find(CDaoDatabase& db);
    static Version versionOf(CDaoDatabase& db);
    void forget(const Ledger& ledger);
    // Makes the grouped table; answers its name.
    std::string makeGroup(CDaoDatabase& db, const std::string& table, const std::string& period,
                          const std::string& flags, int family);

    std::unique_ptr<CDaoDatabase> memory_;
    std::vector<Ledger> ledgers_;
    std::vector<Group> groups_;
    int made_ = 0;
    bool stepByStep_ = false;
};

// The source of a sum that reads `column` of a grouped table: the batch's grouped table while one is
// open, else the selected ledger. False with the engine's message (code 0) when the grouped table
// cannot be made.
bool ChooseSumSource(CCaculateChild& calc, const std::string& table, const std::string& period,
                     const std::string& flags, const std::string& column, SumSource& source);

}  // namespace ledger_fetch
