#include "ledger/ledger_fetch_batch.h"

#include <QString>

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

FetchBatchCache::Ledger& FetchBatchCache::attach(const std::string& ledgerFile) {
    for (Ledger& ledger : ledgers_)
        if (SameFile(ledger.file, ledgerFile)) {
            // A write to the file since its tables were made makes them stale.
            if (dataVersion(ledger) != ledger.version) forget(ledger);
            return ledger;
        }
    Ledger ledger{ledgerFile, "ledger" + std::to_string(ledgers_.size()), 0};
    memory_->execute("ATTACH DATABASE ?1 AS " + ledger.schema, std::vector<std::string>{ledgerFile});
    ledger.version = dataVersion(ledger);
    ledgers_.push_back(std::move(ledger));
    return ledgers_.back();
}

std::int64_t FetchBatchCache::dataVersion(const Ledger& ledger) {
    // data_version counts commits by other connections, which is every write the program makes.
    return GetSqlLong(memory_.get(), "PRAGMA " + ledger.schema + ".data_version");
}

void FetchBatchCache::forget(const Ledger& ledger) {
    std::erase_if(groups_, [&](const Group& group) {
        if (group.schema != ledger.schema) return false;
        memory_->execute("Drop Table " + group.name, platform::dbFailOnError);
        return true;
    });
}

SumSource FetchBatchCache::Grouped(const std::string& ledgerFile, const std::string& table,
                                   const std::string& period, const std::string& flags,
                                   const std::string& column) {
    Ledger& ledger = attach(ledgerFile);
    const int family = FamilyOf(column);
    for (const Group& group : groups_)
        if (group.schema == ledger.schema && group.table == table && group.period == period &&
            group.flags == flags && group.family == family)
            return {memory_.get(), group.name, "1=1", {}, true};
    const bool project = table == "PM";
    const std::string keys = project ? kPmKeys : kP0Keys;
    const std::string name = "Grouped" + std::to_string(++made_);
    std::string columns, sums;
    for (const SumColumn& c : kFamilies[family]) {
        if (c.name.empty()) continue;
        columns += ", " + std::string(c.name) + " Double";
        sums += "," + std::string(c.sum);
    }
    // Declared as the ledger's text columns are, so codes compare the same way in both.
    memory_->execute("Create Table " + name +
                         (project ? " (KNO Text, KNO0 Text, KNO1 Text, DW Text, JC Text," : " (KNO Text,") +
                         " MK Text" + columns + ")",
                     platform::dbFailOnError);
    memory_->execute("Insert Into " + name + " Select " + keys + ",'4'" + sums + " From " + ledger.schema +
                         "." + table + " Where MK = '4' And " + period + flags + " Group By " + keys,
                     platform::dbFailOnError);
    groups_.push_back({ledger.schema, table, period, flags, family, name});
    ledger.version = dataVersion(ledger);
    return {memory_.get(), name, "1=1", {}, true};
}

bool ChooseSumSource(CCaculateChild& calc, const std::string& table, const std::string& period,
                     const std::string& flags, const std::string& column, SumSource& source) {
    source = {calc.GetSelectedDatabase(), table, period, flags, false};
    auto* batch = dynamic_cast<FetchBatchCache*>(calc.m_pCalculationCache.get());
    if (!batch || !source.db) return true;
    try {
        source = batch->Grouped(source.db->name(), table, period, flags, column);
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

LedgerFetchBatch::~LedgerFetchBatch() {
    calculator_.m_pCalculationCache = std::move(previous_);
}
