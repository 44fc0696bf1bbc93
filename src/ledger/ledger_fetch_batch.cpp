#include "ledger/ledger_fetch_batch.h"

#include <sqlite3.h>
#include <QString>

#include <algorithm>
#include <iterator>

#include "ledger/ledger_fetch.h"
#include "platform/sql_error.h"

namespace ledger_fetch {
namespace {

// The columns an account condition may name: grouping by them alone lets the planner walk the
// account index instead of sorting the period's lines.
constexpr const char* kP0Keys = "KNO";
constexpr const char* kPmKeys = "KNO,KNO0,KNO1,DW,JC";

// The sums a grouped table can hold, in families made together: a balance reads one signed sum, a
// movement formula usually has its debit and credit twin beside it on the sheet. A table holds one
// family, so a sheet of balances never pays for the movements' conditions per line.
struct SumColumn {
    std::string_view name, sum;
};
constexpr SumColumn kFamilies[][2] = {
    {{"FMY", "Sum(F*MY)"}, {}},
    {{"FNU", "Sum(F*NU)"}, {}},
    {{"JMY", "Sum(iif(F=1,MY,Null))"}, {"DMY", "Sum(iif(F=-1,MY,Null))"}},
    {{"JNU", "Sum(iif(F=1,NU,Null))"}, {"DNU", "Sum(iif(F=-1,NU,Null))"}},
};

int FamilyOf(std::string_view column) {
    for (std::size_t i = 0; i < std::size(kFamilies); ++i)
        for (const SumColumn& c : kFamilies[i])
            if (c.name == column) return static_cast<int>(i);
    return 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

FetchBatchCache::FetchBatchCache()
    : memory_(std::make_unique<CDaoDatabase>(":memory:", CDaoDatabase::OpenMode::Create)) {}

FetchBatchCache::~FetchBatchCache() = default;

FetchBatchCache::Version FetchBatchCache::versionOf(CDaoDatabase& db) {
    platform::Statement others(db, "PRAGMA data_version");
    return {others.step() ? others.int64(0) : 0, sqlite3_total_changes64(db.handle())};
}

FetchBatchCache::Ledger& FetchBatchCache::find(CDaoDatabase& db) {
    const Version now = versionOf(db);
    for (Ledger& ledger : ledgers_)
        if (SameFile(ledger.file, db.name())) {
            // A write to the file since its tables were made makes them stale (so does another
            // connection to it, whose counts differ: the tables are made again, never read stale).
            if (now != ledger.version) {
                forget(ledger);
                ledger.version = now;
            }
            return ledger;
        }
    ledgers_.push_back({db.name(), static_cast<int>(ledgers_.size()), now});
    return ledgers_.back();
}

void FetchBatchCache::forget(const Ledger& ledger) {
    std::erase_if(groups_, [&](const Group& group) {
        if (group.ledger != ledger.id) return false;
        if (!group.name.empty()) memory_->execute("Drop Table " + group.name, platform::dbFailOnError);
        return true;
    });
}

bool FetchBatchCache::Grouped(CDaoDatabase& db, const std::string& table, const std::string& period,
                              const std::string& flags, const std::string& column, SumSource& source) {
    const Ledger& ledger = find(db);
    const int family = FamilyOf(column);
    auto group = std::ranges::find_if(groups_, [&](const Group& g) {
        return g.ledger == ledger.id && g.table == table && g.period == period && g.flags == flags &&
               g.family == family;
    });
    if (group == groups_.end()) {
        groups_.push_back({ledger.id, table, period, flags, family, {}});
        if (stepByStep_) return false;
        group = std::prev(groups_.end());
    }
    if (group->name.empty()) group->name = makeGroup(db, table, period, flags, family);
    source = {memory_.get(), group->name, "1=1", {}, true};
    return true;
}

std::string FetchBatchCache::makeGroup(CDaoDatabase& db, const std::string& table, const std::string& period,
                                       const std::string& flags, int family) {
    const bool project = table == "PM";
    const int keys = project ? 5 : 1;
    const std::string name = "Grouped" + std::to_string(++made_);
    std::string columns, sums, values = "?,?";
    for (const SumColumn& c : kFamilies[family]) {
        if (c.name.empty()) continue;
        columns += ", " + std::string(c.name) + " Double";
        sums += "," + std::string(c.sum);
        values += ",?";
    }
    // Declared as the ledger's text columns are, so codes compare the same way in both.
    memory_->execute("Create Table " + name +
                         (project ? " (KNO Text, KNO0 Text, KNO1 Text, DW Text, JC Text," : " (KNO Text,") +
                         " MK Text" + columns + ")",
                     platform::dbFailOnError);
    if (project) values += ",?,?,?,?";
    const std::string keyList = project ? kPmKeys : kP0Keys;
    platform::Statement read(db, "Select " + keyList + ",'4'" + sums + " From " + table +
                                     " Where MK = '4' And " + period + flags + " Group By " + keyList);
    platform::Statement insert(*memory_, "Insert Into " + name + " Values(" + values + ")");
    while (read.step()) {
        insert.reset();
        for (int i = 0; i < read.columnCount(); ++i) {
            if (read.isNull(i))
                insert.bindNull(i + 1);
            else if (i <= keys)
                insert.bind(i + 1, read.text(i));
            else
                insert.bind(i + 1, read.real(i));
        }
        insert.step();
    }
    // A formula's account condition is a range of codes: the index finds its rows without a scan.
    memory_->execute("Create Index " + name + "Code On " + name + "(KNO)", platform::dbFailOnError);
    return name;
}

bool ChooseSumSource(CCaculateChild& calc, const std::string& table, const std::string& period,
                     const std::string& flags, const std::string& column, SumSource& source) {
    source = {calc.GetSelectedDatabase(), table, period, flags, false};
    auto* batch = dynamic_cast<FetchBatchCache*>(calc.m_pCalculationCache.get());
    if (!batch || !source.db) return true;
    try {
        batch->Grouped(*source.db, table, period, flags, column, source);
        return true;
    } catch (const platform::SqlError& error) {
        calc.m_strMessage = error.what();
        return calc.Fail(0);
    }
}

}  // namespace ledger_fetch

LedgerFetchBatch::LedgerFetchBatch(CCaculateChild& calculator)
    : calculator_(calculator), previous_(calculator.m_pCalculationCache) {
    calculator_.m_pCalculationCache = std::make_shared<ledger_fetch::FetchBatchCache>();
}

void LedgerFetchBatch::StepByStep(bool steps) {
    if (auto* batch = dynamic_cast<ledger_fetch::FetchBatchCache*>(calculator_.m_pCalculationCache.get()))
        batch->StepByStep(steps);
}

LedgerFetchBatch::~LedgerFetchBatch() {
    calculator_.m_pCalculationCache = std::move(previous_);
}
