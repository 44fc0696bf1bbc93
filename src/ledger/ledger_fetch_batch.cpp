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
constexpr const char* kSums =
    "Sum(F*MY),Sum(F*NU),Sum(iif(F=1,MY,Null)),Sum(iif(F=-1,MY,Null)),Sum(iif(F=1,NU,Null)),"
    "Sum(iif(F=-1,NU,Null))";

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
                                   const std::string& period, const std::string& flags) {
    Ledger& ledger = attach(ledgerFile);
    for (const Group& group : groups_)
        if (group.schema == ledger.schema && group.table == table && group.period == period &&
            group.flags == flags)
            return {memory_.get(), group.name, "1=1", {}, true};
    const bool project = table == "PM";
    const std::string keys = project ? kPmKeys : kP0Keys;
    const std::string name = "Grouped" + std::to_string(++made_);
    // Declared as the ledger's text columns are, so codes compare the same way in both.
    memory_->execute("Create Table " + name +
                         (project ? " (KNO Text, KNO0 Text, KNO1 Text, DW Text, JC Text," : " (KNO Text,") +
                         " MK Text, FMY Double, FNU Double, JMY Double, DMY Double, JNU Double, DNU Double)",
                     platform::dbFailOnError);
    memory_->execute("Insert Into " + name + " Select " + keys + ",'4'," + kSums + " From " + ledger.schema +
                         "." + table + " Where MK = '4' And " + period + flags + " Group By " + keys,
                     platform::dbFailOnError);
    groups_.push_back({ledger.schema, table, period, flags, name});
    ledger.version = dataVersion(ledger);
    return {memory_.get(), name, "1=1", {}, true};
}

bool ChooseSumSource(CCaculateChild& calc, const std::string& table, const std::string& period,
                     const std::string& flags, SumSource& source) {
    source = {calc.GetSelectedDatabase(), table, period, flags, false};
    auto* batch = dynamic_cast<FetchBatchCache*>(calc.m_pCalculationCache.get());
    if (!batch || !source.db) return true;
    try {
        source = batch->Grouped(source.db->name(), table, period, flags);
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
