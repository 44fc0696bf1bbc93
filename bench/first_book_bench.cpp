// The first balance table (106, by default the year) after log-on in a fresh process, against the later
// runs of the same process, and the engine's own first run of the best plan for the same figures:
//
//   bench_first_book <year file> program|engine|engine-mapped [runs] [first month] [last month]
//
// The period defaults to the year (months 1 to 12).
// One measurement per process, as a user's first book after log-on is one. Prints the CPU time (user
// and system) and page faults of the log-on and of every run, and the figures' checksum; the whole
// process, from its start to the answer, is timed from outside (bench/README.md).
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_app.h"
#include "books/book_queries.h"
#include "core/data_access.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "ledger/account_subject.h"
#include "platform/database.h"
#include "platform/heap_setup.h"

namespace {

struct Usage {
    double cpu = 0;
    long minor = 0, major = 0;

    static Usage Now() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
        };
        return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_minflt, u.ru_majflt};
    }
};

void Report(const char* step, const Usage& before, double checksum = 0) {
    const Usage now = Usage::Now();
    std::printf("%-10s cpu %8.1f ms  minor faults %7ld  major faults %5ld  checksum %.2f\n", step,
                (now.cpu - before.cpu) * 1e3, now.minor - before.minor, now.major - before.major, checksum);
}

CKwDataArray Chart(CDaoDatabase* db) {
    CKwDataArray accounts;
    platform::Statement rows(*db, "Select KNO,FZ From Subt Order By KNO");
    while (rows.step()) {
        CZwSubt subject(CZwSubt::ledgerMode);
        subject.SetCode(rows.text(0));
        subject.m_strValue.at(CZwSubt::sFz) = rows.text(1);
        accounts.Add(subject);
    }
    return accounts;
}

// The balance table's figures for the year, as 106 reads them for its default period.
double ProgramRun(CDaoDatabase* db, const std::string& start, const std::string& end) {
    CKwDataArray accounts = Chart(db);
    BalanceSums sums;
    int kinds = 0;
    ZwLoadBalances(CZwBookLine(), false, false, false, false, "", start, end, "P0", db, kinds, accounts,
                   sums);
    double checksum = 0;
    for (int i = 0; i < accounts.GetSize(); ++i)
        if (accounts[i].GetCode().size() == 10)
            for (const std::size_t j : {sumDebit, sumCredit, sumBalance})
                checksum += sums[j][static_cast<std::size_t>(i)];
    return checksum;
}

// The same figures per ledger account by the engine's best plan: one pass over the covering index in
// account order.
std::string Month(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

double EngineRun(platform::Database& db, const std::string& first, const std::string& last) {
    const std::string from = " And TT>='" + first + "' And Cer<>'' Then ";
    platform::Statement rows(db, "Select KNO,Sum(Case When F>0" + from + "MY Else 0 End),Sum(Case When F>0" +
                                     from + "NU Else 0 End),Sum(Case When F<0" + from +
                                     "MY Else 0 End),Sum(Case When F<0" + from +
                                     "NU Else 0 End),Sum(F*MY),Sum(F*NU) From P0 Where +TT<='" + last +
                                     "' And Mk='4' Group By KNO");
    double checksum = 0;
    while (rows.step())
        checksum += rows.real(1) + rows.real(3) + rows.real(5);
    return checksum;
}

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does.
    platform::setUpHeap(argv);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s <year file> program|engine|engine-mapped [runs] [first month] [last month]\n",
                     argv[0]);
        return 2;
    }
    const std::string file = argv[1], side = argv[2];
    const int runs = argc > 3 ? TextToInt(argv[3]) : 3;
    const int firstMonth = argc > 4 ? TextToInt(argv[4]) : 1, lastMonth = argc > 5 ? TextToInt(argv[5]) : 12;
    Usage start = Usage::Now();
    if (side == "engine" || side == "engine-mapped") {
        platform::Database db(file);
        // For scale: the same reads through a memory map of the file instead of the page cache.
        if (side == "engine-mapped") db.execute("PRAGMA mmap_size=1073741824");
        Report("open", start);
        for (int run = 1; run <= runs; ++run) {
            start = Usage::Now();
            const double checksum = EngineRun(db, Month(firstMonth), Month(lastMonth));
            Report(("run " + std::to_string(run)).c_str(), start, checksum);
        }
        return 0;
    }
    bench::App().LogOn(file);
    CDaoDatabase* db = bench::App().GetYearDatabase();
    const CKwMonthArray calendar;
    const std::string first = calendar.GetMonthDate(db, firstMonth, false),
                      last = calendar.GetMonthDate(db, lastMonth, true);
    Report("log-on", start);
    for (int run = 1; run <= runs; ++run) {
        start = Usage::Now();
        const double checksum = ProgramRun(db, first, last);
        Report(("run " + std::to_string(run)).c_str(), start, checksum);
    }
    return 0;
}
