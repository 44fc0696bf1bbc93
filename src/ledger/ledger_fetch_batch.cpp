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

int ColumnOf(int family, std::string_view column) {
    return kFamilies[family][1].name == column ? 1 : 0;
}

// The sums of a family as the select list of a grouped query, and their column names.
struct FamilySql {
    std::string sums, names, declarations;
    int count = 0;
};

FamilySql FamilyColumns(int family) {
    FamilySql out;
    for (const SumColumn& c : kFamilies[family]) {
        if (c.name.empty()) continue;
        out.sums += "," + std::string(c.sum);
        out.names += "," + std::string(c.name);
        out.declarations += ", " + std::string(c.name) + " Double";
        ++out.count;
    }
    return out;
}

bool SameFile(const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool HasIndex(CDaoDatabase& db, const char* name) {
    platform::Statement index(db, "Select 1 From sqlite_master Where type = 'index' And name = ?");
    index.bind(1, std::string_view(name));
    return index.step();
}

void GroupedSums::Sort() {
    std::ranges::sort(rows_, {}, &Row::code);
}

double GroupedSums::Subtree(const std::string& code, int column) const {
    double total = 0.0;
    const auto own = std::ranges::lower_bound(rows_, code, {}, &Row::code);
    if (own != rows_.end() && own->code == code) total += own->sums[column];
    const std::string below = code + "-";
    for (auto row = std::ranges::lower_bound(rows_, below, {}, &Row::code);
         row != rows_.end() && row->code.starts_with(below); ++row)
        total += row->sums[column];
    return total;
}

FetchBatchCache::FetchBatchCache() = default;

FetchBatchCache::~FetchBatchCache() = default;

CDaoDatabase& FetchBatchCache::memory() {
    if (!memory_) memory_ = std::make_unique<CDaoDatabase>(":memory:", CDaoDatabase::OpenMode::Create);
    return *memory_;
}

std::int64_t FetchBatchCache::othersVersion(CDaoDatabase& db) {
    // A read transaction of its own (file locks and a header read): asked once per run, not per formula.
    platform::Statement others(db, "PRAGMA data_version");
    return others.step() ? others.int64(0) : 0;
}

void FetchBatchCache::StepByStep(bool steps) {
    stepByStep_ = steps;
    for (Ledger& ledger : ledgers_)
        ledger.askOthers = true;
}

FetchBatchCache::Ledger* FetchBatchCache::locate(CDaoDatabase& db) {
    const auto known = std::ranges::find_if(
        ledgers_, [&](const Ledger& l) { return l.file == db.name() || SameFile(l.file, db.name()); });
    return known == ledgers_.end() ? nullptr : &*known;
}

FetchBatchCache::Ledger& FetchBatchCache::find(CDaoDatabase& db) {
    const std::int64_t own = sqlite3_total_changes64(db.handle());
    Ledger* const known = locate(db);
    if (!known) {
        ledgers_.push_back({db.name(), static_cast<int>(ledgers_.size()), {othersVersion(db), own}});
        return ledgers_.back();
    }
    Ledger& ledger = *known;
    Version now{ledger.version.others, own};
    if (stepByStep_ || ledger.askOthers) {
        now.others = othersVersion(db);
        ledger.askOthers = false;
    }
    // A write to the file since its tables were made makes them stale (so does another connection to
    // it, whose counts differ: the tables are made again, never read stale).
    if (now != ledger.version) {
        forget(ledger);
        ledger.version = now;
        ledger.coveringIndex.reset();
    }
    return ledger;
}

void FetchBatchCache::forget(const Ledger& ledger) {
    std::erase_if(groups_, [&](const Group& group) {
        if (group.ledger != ledger.id) return false;
        if (!group.name.empty()) memory().execute("Drop Table " + group.name, platform::dbFailOnError);
        return true;
    });
}

bool FetchBatchCache::Grouped(CDaoDatabase& db, const std::string& table, const std::string& period,
                              const std::string& flags, const std::string& column, bool plainCode,
                              SumSource& source) {
    const int family = FamilyOf(column);
    const auto sameSums = [&](int id) {
        return [&, id](const Group& g) {
            return g.ledger == id && g.table == table && g.period == period && g.flags == flags &&
                   g.family == family;
        };
    };
    // Stepping, a formula whose sums no run has kept reads its own lines: the file's state is asked
    // only where kept sums would be read, not with a read transaction of its own at every click.
    Ledger* const stepped = stepByStep_ ? locate(db) : nullptr;
    const bool kept = stepped && std::ranges::any_of(groups_, sameSums(stepped->id));
    Ledger& ledger = stepped && !kept ? *stepped : find(db);
    if (!ledger.coveringIndex) ledger.coveringIndex = HasIndex(db, "P04");
    source.coveringIndex = ledger.coveringIndex;
    auto group = std::ranges::find_if(groups_, sameSums(ledger.id));
    // One cell at a time, a formula reads its own account's lines: grouping every account costs a
    // whole report's read, which a click must not pay. Sums a run has read are still used.
    const bool mainLedger = table != "PM";
    if (group == groups_.end()) {
        if (stepByStep_) return false;
        groups_.push_back({ledger.id, table, period, flags, family, {}, {}});
        group = std::prev(groups_.end());
        if (mainLedger) readSums(db, *group);
    }
    if (mainLedger && plainCode) {
        source = {&db, {}, {}, {}, true, &group->sums, ColumnOf(family, column)};
        return true;
    }
    if (group->name.empty()) group->name = makeGroup(db, *group);
    source = {&memory(), group->name, "1=1", {}, true};
    return true;
}

void FetchBatchCache::readSums(CDaoDatabase& db, Group& group) {
    const FamilySql family = FamilyColumns(group.family);
    const std::string conditions = "MK = '4' And " + group.period + group.flags;
    // A sum of no lines is Null in the engine and nought here, as Total reads it from a table.
    const auto add = [&](platform::Statement& read) {
        group.sums.Add(read.text(0), read.real(1), family.count > 1 ? read.real(2) : 0.0);
    };
    if (HasIndex(db, "P04")) {
        // Code by code through the covering index: each account's lines of the period are one range
        // of P04, whatever statistics the file has. Grouping the period's lines instead lets the
        // planner read a month through its index, looking up every line and sorting them.
        platform::Statement first(db, "Select Min(KNO) From P0");
        platform::Statement next(db, "Select Min(KNO) From P0 Where KNO > ?");
        // Not grouped by the code it is given: a Group By would compare every line's code with the
        // last one's through the GBK collation. A code with no line in the period sums to Null.
        platform::Statement read(
            db, "Select ?1" + family.sums + " From P0 Indexed By P04 Where KNO = ?1 And " + conditions);
        for (platform::Statement* seek = &first; seek->step() && !seek->isNull(0); seek = &next) {
            const std::string code = seek->text(0);
            read.reset();
            read.bind(1, code);
            if (read.step() && !(read.isNull(1) && (family.count < 2 || read.isNull(2)))) add(read);
            next.reset();
            next.bind(1, code);
        }
    } else {
        platform::Statement read(
            db, "Select KNO" + family.sums + " From P0 Where " + conditions + " Group By KNO");
        while (read.step())
            add(read);
    }
    group.sums.Sort();
}

std::string FetchBatchCache::makeGroup(CDaoDatabase& db, const Group& group) {
    const bool project = group.table == "PM";
    const int keys = project ? 5 : 1;
    const std::string name = "Grouped" + std::to_string(++made_);
    const FamilySql family = FamilyColumns(group.family);
    std::string values = "?,?";
    for (int i = 0; i < family.count; ++i)
        values += ",?";
    CDaoDatabase& memory = this->memory();
    // Declared as the ledger's text columns are, so codes compare the same way in both.
    memory.execute("Create Table " + name +
                       (project ? " (KNO Text, KNO0 Text, KNO1 Text, DW Text, JC Text," : " (KNO Text,") +
                       " MK Text" + family.declarations + ")",
                   platform::dbFailOnError);
    if (project) values += ",?,?,?,?";
    const std::string keyList = project ? kPmKeys : kP0Keys;
    platform::Statement insert(memory, "Insert Into " + name + " Values(" + values + ")");
    if (project) {
        platform::Statement read(db, "Select " + keyList + ",'4'" + family.sums +
                                         " From PM Where MK = '4' And " + group.period + group.flags +
                                         " Group By " + keyList);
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
    } else {
        // The main ledger's sums are already in memory: a formula that needs the table copies them.
        group.sums.ForEach([&](const std::string& code, const double* sums) {
            insert.reset();
            insert.bind(1, code).bind(2, std::string_view("4"));
            for (int i = 0; i < family.count; ++i)
                insert.bind(3 + i, sums[i]);
            insert.step();
        });
    }
    // A formula's account condition is a range of codes: the index finds its rows without a scan,
    // and holding every column it answers without visiting the table.
    memory.execute("Create Index " + name + "Code On " + name + "(" + keyList + ",MK" + family.names + ")",
                   platform::dbFailOnError);
    return name;
}

bool ChooseSumSource(CCaculateChild& calc, const std::string& table, const std::string& period,
                     const std::string& flags, const std::string& column, bool plainCode, SumSource& source) {
    source = {calc.GetSelectedDatabase(), table, period, flags, false};
    auto* batch = dynamic_cast<FetchBatchCache*>(calc.m_pCalculationCache.get());
    if (!batch || !source.db) return true;
    try {
        batch->Grouped(*source.db, table, period, flags, column, plainCode, source);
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
