// The cost of ordering texts by their GBK bytes: an index-heavy insert and a sorted query of 10^5
// rows under the collation GBK against the engine's NOCASE.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_access.h"

namespace {

// Builds a fresh one-table database for a given collation, fills it from one shared list of names
// and times either the fill or a full sort. Both collations get the same rows in the same order,
// so their figures can be compared directly. The insert case makes a new database for each pass
// with the clock paused, while the query case fills one before its loop.
constexpr int kRows = 100'000;

// Names as lists hold them: Chinese names, codes and Latin names, in no order.
const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        const char* family[] = {"张", "李", "王", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
        const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳"};
        std::vector<std::string> out;
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same list on
        // every run.
        unsigned x = 12345;
        for (int i = 0; i < kRows; ++i) {
            x = x * 1103515245u + 12345u;
            switch (i % 3) {
                case 0:
                    out.push_back(std::string(family[x % 10]) + given[(x >> 8) % 12] + given[(x >> 16) % 12]);
                    break;
                case 1:
                    out.push_back(std::to_string(1000 + x % 9000) + "-" + std::to_string(x % 97));
                    break;
                default:
                    // 100000 is even, so the remainder keeps the parity of x: odd numbers end in
                    // Ltd, even ones in co.
                    out.push_back("Customer " + std::to_string(x % 100000) + (x & 1 ? " Ltd" : " co"));
            }
        }
        return out;
    }();
    return list;
}

std::unique_ptr<CDaoDatabase> table(const char* collation) {
    auto path = std::filesystem::temp_directory_path() / "drov-bench-collation.yqd";
    std::filesystem::remove(path);
    auto db = std::make_unique<CDaoDatabase>(path.string(), CDaoDatabase::OpenMode::Create);
    db->execute(std::string("Create Table T (NA TEXT COLLATE ") + collation + ", KNO TEXT COLLATE " +
                    collation + ", N INTEGER)",
                platform::dbFailOnError);
    // Neither index can be unique: the Chinese names have 10 x 12 x 12 = 1440 combinations for
    // 33,334 rows.
    db->execute("Create Index T_NA On T(NA)", platform::dbFailOnError);
    db->execute("Create Index T_KNO On T(KNO, NA)", platform::dbFailOnError);
    return db;
}

void insertAll(CDaoDatabase& db) {
    platform::Transaction work(db);
    std::int64_t n = 0;
    for (const auto& name : names()) {
        // KNO is the first four bytes: 4821-35 gives 4821, and the Latin names all give Cust,
        // leaving T_KNO to order them by NA.
        db.execute("Insert Into T(NA,KNO,N) Values(?,?,?)", {name, std::string_view(name).substr(0, 4), n});
        ++n;
    }
    work.commit();
}

void BM_IndexedInsert(benchmark::State& state, const char* collation) {
    for (auto _ : state) {
        state.PauseTiming();
        auto db = table(collation);
        state.ResumeTiming();
        insertAll(*db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_IndexedInsert, GBK, "GBK")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_IndexedInsert, NOCASE, "NOCASE")->Unit(benchmark::kMillisecond)->Iterations(5);

// A sort the index is kept out of.
void BM_SortedQuery(benchmark::State& state, const char* collation) {
    auto db = table(collation);
    insertAll(*db);
    for (auto _ : state) {
        // Not Indexed stops the engine from walking T_NA, which would deliver the rows already in
        // order without sorting them.
        platform::Statement st(*db, "Select NA From T Not Indexed Order By NA");
        std::size_t bytes = 0;
        while (st.step())
            bytes += st.text(0).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK_CAPTURE(BM_SortedQuery, GBK, "GBK")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_SortedQuery, NOCASE, "NOCASE")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
