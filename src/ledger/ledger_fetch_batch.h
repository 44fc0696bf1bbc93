#pragma once
// Grouped sums for a run of fetch formulas over one ledger (see LedgerFetchBatch in ledger_fetch.h).
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "forms/acc_calc.h"

namespace ledger_fetch {

// Whether the file has an index of that name (a ledger file of another year may predate it).
bool HasIndex(CDaoDatabase& db, const char* name);

// The sums of one family per account code of the main ledger, in code order (bytewise, as the
// grouped tables compare their codes): a formula on one plain code adds up its subtree here instead
// of asking the engine.
class GroupedSums {
  public:
    void Add(std::string code, double first, double second) {
        rows_.push_back({std::move(code), {first, second}});
    }
    void Sort();
    template <class Visit>
    void ForEach(Visit visit) const {
        for (const Row& row : rows_)
            visit(row.code, row.sums);
    }
    // The sum of `column` (0 or 1 of the family) over `code` and the codes below it ("code-...").
    double Subtree(const std::string& code, int column) const;

  private:
    struct Row {
        std::string code;
        double sums[2];
    };
    std::vector<Row> rows_;
};

// Where one sum reads: the ledger table with its period and flag conditions, or a grouped table
// that holds the reviewed lines of the period and flags summed per account: FMY and FNU the signed
// sums (F*MY, F*NU), JMY, JNU those of the debit lines, DMY, DNU those of the credit lines. A
// formula on a plain code of the main ledger reads `sums` (its `column`) and no table is made for it.
struct SumSource {
    CDaoDatabase* db = nullptr;
    std::string table;
    std::string period;  // a condition to write after the account's " And "
    std::string flags;   // " And (bz=...)" or empty, to append to the conditions
    bool grouped = false;
    const GroupedSums* sums = nullptr;
    int column = 0;
    // Whether P0 has its covering index P04, when a batch knows it: asked once per state of the file
    // instead of a read of the schema (a read transaction of its own) for every formula.
    std::optional<bool> coveringIndex = std::nullopt;
};

// The private connection of a batch, holding the grouped tables: each is made once from one grouped
// query over the ledger's own connection (whose page cache is warm) and kept until the batch ends
// or the ledger changes.
class FetchBatchCache : public CalculationCache {
  public:
    FetchBatchCache();
    ~FetchBatchCache() override;

    // The grouped sums of `ledger`'s `table` ("P0" or "PM") over `period` and the flag condition
    // that hold the sum `column` (FMY, JNU, ...) with its family, into `source`: for a formula on a
    // `plainCode` of P0 the sums in memory, else a table. Step by step, false with `source` untouched
    // unless a run has grouped them already: each formula reads its own account's lines, which costs
    // less than grouping every account. Throws SqlError.
    bool Grouped(CDaoDatabase& ledger, const std::string& table, const std::string& period,
                 const std::string& flags, const std::string& column, bool plainCode, SumSource& source);
    // While stepping, every formula asks whether other connections have committed since the last
    // one; a run asks once when it starts, so its cells come from one state of the ledger.
    void StepByStep(bool steps);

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
        bool askOthers = false;  // read the file's data version at the next formula
        std::optional<bool> coveringIndex = std::nullopt;
    };
    struct Group {
        int ledger{};
        std::string table;
        std::string period;
        std::string flags;
        int family{};
        GroupedSums sums;  // P0 only
        std::string name;  // the table, made when a formula needs one
    };
    Ledger& find(CDaoDatabase& db);
    // The file's entry without asking its state; null before its first formula.
    Ledger* locate(CDaoDatabase& db);
    static std::int64_t othersVersion(CDaoDatabase& db);
    void forget(const Ledger& ledger);
    // Reads the grouped sums of P0 into the group's memory.
    void readSums(CDaoDatabase& db, Group& group);
    // Makes the grouped table; answers its name.
    std::string makeGroup(CDaoDatabase& db, const Group& group);

    CDaoDatabase& memory();  // opened when a first table is made

    std::unique_ptr<CDaoDatabase> memory_;
    std::vector<Ledger> ledgers_;
    std::list<Group> groups_;  // a source points into its group's sums
    int made_ = 0;
    bool stepByStep_ = false;
};

// The source of a sum that reads `column` of a grouped table: the batch's grouped table while one is
// open, else the selected ledger. False with the engine's message (code 0) when the grouped table
// cannot be made.
bool ChooseSumSource(CCaculateChild& calc, const std::string& table, const std::string& period,
                     const std::string& flags, const std::string& column, bool plainCode, SumSource& source);

}  // namespace ledger_fetch
