// An account renamed while 10^3 report cells (among 10^4) name it, each in a formula: the report
// tables are read once per text column, only the named cells are written. And a rename carrying 10^3
// report files beside the year file, against writing those files once each with a sync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/ledger_code_places.h"
#include "ledger/ledger_schema.h"
#include "reports/bb_code_places.h"
#include "reports/bb_data_type.h"
#include "reports/sized_sheet.h"

namespace {

// Fills a temporary year file, and for the file cases a folder of report files around it, then
// times account renames or plain file writes over them. The fixtures build everything in their
// constructors, ahead of the timed loop, and remove it in their destructors. A timed rename pass
// goes from 6602 to 6610 and back, so the next pass finds the chart with the codes it started
// with. The write cases replace the same number of files per pass, so their rates can be read
// against the rename's.
constexpr int kCells = 10000;
constexpr int kNamingCells = 1000;

struct YearFile {
    std::string path;
    std::unique_ptr<CDaoDatabase> db;
    explicit YearFile(
        std::string at = (std::filesystem::temp_directory_path() / "drov-bench-code-references.yqd").string())
        : path(std::move(at)) {
        std::filesystem::remove(path);
        db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
        UpdateLedgerSchema(db.get());
        CBbDataType().CreateTables(db.get());
        db->execute(
            "CREATE TABLE KWVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
            platform::dbFailOnError);
        db->execute(
            "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('6602','销售费用',1,'0','0','','0',1,0,'','',''),('6602-1','工资',2,'0','0','','0',1,0,'','',''"
            ")",
            platform::dbFailOnError);
        // One transaction spans the 10,000 inserts, so they share a single commit instead of
        // paying for one per row.
        platform::Transaction fill(*db);
        platform::Statement insert(*db, "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(1,'1',?,?,?)");
        for (int i = 0; i < kCells; ++i) {
            // With 10000 / 1000 = 10, cells 0, 10, 20 and so on name 6602-1, a child of the
            // renamed account. The codes 16602 and 66021 contain the digits 6602 but are other
            // accounts, so a match on bare digits would hit places that must stay as they are.
            const std::string formula = i % (kCells / kNamingCells) == 0
                                            ? "yjm(6602-1," + std::to_string(i % 12 + 1) + ")+fj(16602)"
                                            : "yjm(1001," + std::to_string(i % 12 + 1) + ")+fj(66021)";
            // Both coordinates come from one counter, with nx running from 1 to 60: i = 125 gives
            // nx 6 and ny 3, so no two cells share a place.
            insert.bind(1, static_cast<std::int64_t>(i % 60 + 1))
                .bind(2, static_cast<std::int64_t>(i / 60 + 1))
                .bind(3, std::string_view(formula));
            insert.step();
            insert.reset();
        }
        fill.commit();
    }
    ~YearFile() {
        db.reset();
        std::filesystem::remove(path);
    }
};

bool Rename(CDaoDatabase* db, const std::string& from, const std::string& to) {
    CZwSubtEditInput input;
    input.sLevel = to;
    // The name equals the one stored for 6602, so of the two fields set here the code is the one
    // that changes.
    input.sName = "销售费用";
    std::string code;
    bool focus = false;
    return CZwSubtEdit(CZwSubt::ledgerMode, db).SaveChanged(from, input, code, focus);
}

// Each iteration renames the account and back: two commands, each carrying 10^3 formulas.
void RenameAccountNamedInReportCells(benchmark::State& state) {
    YearFile file;
    // Google Benchmark may enter this function several times while settling the iteration count,
    // so registration is repeated within one process.
    RegisterLedgerCodePlaces();
    RegisterReportCodePlaces();
    for (auto _ : state) {
        if (!Rename(file.db.get(), "6602", "6610") || !Rename(file.db.get(), "6610", "6602"))
            state.SkipWithError("the rename was refused");
    }
    state.counters["renames"] =
        benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenameAccountNamedInReportCells)->Unit(benchmark::kMillisecond);

constexpr int kReportFiles = 1000;

// An account set's folder: the year file and 10^3 report files naming 6602 in a fetch formula and a
// variable, ten to a folder.
struct AccountSetWithFiles {
    std::string folder = (std::filesystem::temp_directory_path() / "drov-bench-report-files").string();
    std::unique_ptr<YearFile> year;
    std::string bytes;  // one report file as saved
    std::vector<std::string> paths;

    AccountSetWithFiles() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        year = std::make_unique<YearFile>(folder + "/year.yqd");
        CKwbbData sheet = test::SizedSheet(20, 8);
        // Byte 1 separates the three parts of the cell. The escape ends where it does because y is
        // no hex digit; a part starting with 0-9 or a-f, such as fj(...), would be drawn into it,
        // so split the literal there.
        sheet.aCells[20] = "销售费用\x01yjm(6602,12)+yjm(6602-1,12)\x01yjm(6602,12)>=0";
        sheet.varTable.m_vars.push_back({"#fy", "yjm(6602,12)", 4, "费用"});
        for (int i = 0; i < kReportFiles; ++i) {
            // Integer division puts ten files in each folder: file 37 becomes 3/37.KVZ.
            // WriteFilesOnce relies on this grouping and on the order of paths.
            const std::string below = folder + "/" + std::to_string(i / 10);
            std::filesystem::create_directories(below);
            paths.push_back(below + "/" + std::to_string(i) + ".KVZ");
            if (!sheet.SaveFile(paths.back())) throw std::runtime_error("report file not saved");
        }
        // The files were saved from the same sheet, so the bytes of the first serve as the content
        // for the rest.
        std::ifstream in(paths.front(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~AccountSetWithFiles() {
        // The year file lies inside the folder, so its connection closes before the folder is
        // removed.
        year.reset();
        std::filesystem::remove_all(folder);
    }
};

// Each iteration renames the account and back: two commands, each rewriting the 10^3 files.
void RenameCarryingReportFiles(benchmark::State& state) {
    AccountSetWithFiles set;
    RegisterLedgerCodePlaces();
    RegisterReportCodePlaces();
    for (auto _ : state) {
        if (!Rename(set.year->db.get(), "6602", "6610") || !Rename(set.year->db.get(), "6610", "6602"))
            state.SkipWithError("the rename was refused");
    }
    state.counters["files"] = benchmark::Counter(2.0 * kReportFiles * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
// Wall time is used because waiting for the disk costs little CPU time.
BENCHMARK(RenameCarryingReportFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same 2 x 10^3 files written once each beside themselves, synced, renamed over.
// `foldersToo`: each folder synced once after its files, as a rename that lasts a power cut needs.
void WriteFilesOnce(benchmark::State& state, bool foldersToo) {
    AccountSetWithFiles set;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round)
            for (std::size_t i = 0; i < set.paths.size(); ++i) {
                const std::string& path = set.paths[i];
                const std::string temporary = path + ".new";
                const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                // Synced before the rename below: otherwise a power cut could leave the final name
                // on a file whose content never reached the disk.
                if (fd < 0 || ::write(fd, set.bytes.data(), set.bytes.size()) < 0 || ::fsync(fd) != 0)
                    state.SkipWithError("the file was not written");
                ::close(fd);
                std::filesystem::rename(temporary, path);
                // Paths are in folder order, so i = 9, 19, 29 are the last files of folders 0, 1,
                // 2. The last folder is synced too because kReportFiles is a multiple of ten.
                if (!foldersToo || (i + 1) % 10 != 0) continue;
                const int folder =
                    ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
                if (folder < 0 || ::fsync(folder) != 0) state.SkipWithError("the folder was not synced");
                ::close(folder);
            }
    }
    state.counters["files"] = benchmark::Counter(2.0 * kReportFiles * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void WriteReportFilesOnceWithASync(benchmark::State& state) {
    WriteFilesOnce(state, false);
}
BENCHMARK(WriteReportFilesOnceWithASync)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteReportFilesOnceWithASyncAndFolderSyncs(benchmark::State& state) {
    WriteFilesOnce(state, true);
}
BENCHMARK(WriteReportFilesOnceWithASyncAndFolderSyncs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
