// The voucher generator's run and save over 10^3 and 10^4 chosen purchase documents, through the
// program (the run's set read of the documents' lines, the relations, then the claim of the
// documents and the voucher in one unit of work over the year file and the attached inventory
// file), against the plain set statements giving the same lines and marks. Both files are as the
// program writes them: no statistics.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "bench_app.h"
#include "core/data_access.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_run.h"
#include "generator/pz_maker_source_link.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/heap_setup.h"
#include "platform/scripted_prompt.h"
#include "vouchers/voucher_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLinesPerDocument = 3;
constexpr const char* kMonth = "03";
constexpr const char* kNumber = "0001";

struct Files {
    std::string ledger, inventory, key;
};

std::map<std::int64_t, Files>& Made() {
    static std::map<std::int64_t, Files> files;
    return files;
}

std::string DocumentNumber(std::int64_t i) {
    std::string number = std::to_string(i);
    return std::string(6 - number.size(), '0') + number;
}

// A small ledger and an inventory file of `documents` purchases, all chosen.
Files MakeFiles(std::int64_t documents) {
    const fs::path folder = fs::temp_directory_path() / ("drov-bench-generator-" + std::to_string(documents));
    fs::remove_all(folder);
    fs::create_directories(folder);
    Files files{(folder / "2006.yqd").string(), (folder / "2006.CHD").string(), {}};
    bench::MakeLedgerYearFile(files.ledger, {1000});
    CDaoDatabase ledger(files.ledger);
    {
        CPzMaker maker;
        maker.Init(&ledger);
        const auto leaves = bench::LeafCodes();
        for (auto [rn, relation] :
             {std::pair{0, PzRelation{leaves[0], "A", "01"}}, {6, PzRelation{leaves[1], "K1"}}}) {
            relation.resize(6);
            CPzMakerKno(maker).Insert(0, rn, relation);
        }
        ledger.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','0')",
                       platform::dbFailOnError);
    }
    auto inventory = CreateInventoryFile(files.inventory);
    platform::Transaction work(*inventory);
    inventory->execute("Insert Into GdLib(KNo,Na) Values('A','一库')", platform::dbFailOnError);
    inventory->execute("Insert Into CH(KNO,NA) Values('01','原料'),('01-001','钢')", platform::dbFailOnError);
    inventory->execute("Insert Into Frd(KNO,NA,Yw) Values('K1','甲','0')", platform::dbFailOnError);
    for (std::int64_t i = 1; i <= documents; ++i) {
        const std::string number = DocumentNumber(i);
        inventory->execute(
            "Insert Into GdDir(Yw,GNo,PTT,PT,FNo,TT,CER) Values('0',?,'03','20060310','K1','','')",
            {std::string_view(number)});
        for (int line = 1; line <= kLinesPerDocument; ++line)
            inventory->execute(
                "Insert Into P3(YW,GNO,PTT,CNO,KNO,FNO,F,MY,MYS,TAX,RN,TT,CER) "
                "Values('0',?,'03','A','01-001','K1',1,?,0,0,?,'','')",
                {std::string_view(number), static_cast<double>(i % 97 + line),
                 static_cast<std::int64_t>(line)});
        files.key += number;
    }
    work.commit();
    return files;
}

// Frees the documents and removes the voucher again, untimed.
void Reset(benchmark::State& state, const Files& files, CDaoDatabase& ledger) {
    state.PauseTiming();
    CDaoDatabase inventory(files.inventory);
    for (const char* table : {"GdDir", "P3"})
        inventory.execute(std::string("Update ") + table + " Set TT='',CER=''", platform::dbFailOnError);
    for (const char* table : {"CerDir", "P0", "PzMakerBooked"})
        ledger.execute(std::string("Delete From ") + table + " Where TT='03' And CER='0001'",
                       platform::dbFailOnError);
    state.ResumeTiming();
}

class ChosenRun : public CPzMakerRun {
  public:
    ChosenRun(CPzMaker& maker, CDaoDatabase* source, const std::string& key)
        : CPzMakerRun(maker, source), key_(key) {}

  protected:
    bool ChooseDocuments() override {
        m_strKey = key_;
        return true;
    }

  private:
    const std::string& key_;
};

void BM_GenerateAndSave(benchmark::State& state) {
    const Files& files = Made().at(state.range(0));
    CDaoDatabase ledger(files.ledger);
    platform::ScopedScriptedPrompt prompt;
    double checksum = 0;
    for (auto _ : state) {
        CPzMaker maker;
        maker.Init(&ledger);
        std::unique_ptr<CDaoDatabase> source;
        maker.OpenCurrentSource(source);
        ChosenRun run(maker, source.get(), files.key);
        run.Run();
        const auto link = maker.AttachSource(0, {});
        platform::Transaction work(ledger);
        if (!maker.WriteBackSource(0, files.key, kMonth, kNumber)) {
            state.SkipWithError(("not claimed: " + prompt.lastText()).c_str());
            break;
        }
        CVoucherHead head;
        head.T = "20060310";
        head.TT = kMonth;
        head.CER = kNumber;
        head.OPP = "101";
        head.LY = maker.SourceMark(0);
        InsertVoucherHead(head, &ledger);
        InsertVoucherLines(head, run.Lines(), &ledger);
        work.commit();
        checksum = 0;
        for (const CPzLine& line : run.Lines())
            checksum += line.m_dAmount;
        checksum += static_cast<double>(GetSqlLong(source.get(), "Select Count(*) From P3 Where CER='0001'"));
        source.reset();
        Reset(state, files, ledger);
    }
    state.counters["checksum"] = checksum;
}

// The same answer as set statements: the lines' sums by relation (one warehouse and item, one
// partner, so one sum each side), the claim of heads and lines, the voucher's rows, one commit.
void BM_GenerateAndSaveRaw(benchmark::State& state) {
    const Files& files = Made().at(state.range(0));
    CDaoDatabase ledger(files.ledger);
    const auto leaves = bench::LeafCodes();
    double checksum = 0;
    for (auto _ : state) {
        ledger.execute("Attach Database ? As chd", {std::string_view(files.inventory)});
        // The documents' numbers compare as the inventory file declares its key columns (NOCASE), so
        // the engine matches them on the files' own indexes.
        ledger.execute(
            "Create Temp Table If Not Exists Chosen(Pos Integer Primary Key, No Text Collate NoCase Unique)",
            platform::dbFailOnError);
        ledger.execute("Delete From temp.Chosen", platform::dbFailOnError);
        for (std::size_t at = 0; at + 6 <= files.key.size(); at += 6)
            ledger.execute("Insert Into temp.Chosen(No) Values(?)",
                           {std::string_view(files.key).substr(at, 6)});
        double total = 0;
        {
            platform::Statement sum(
                ledger,
                "Select Total(p.MY) From temp.Chosen c Cross Join chd.P3 p On p.YW='0' And p.GNO=c.No");
            if (sum.step()) total = sum.real(0);
        }
        {
            platform::Transaction work(ledger);
            ledger.execute(
                "Update chd.GdDir Set TT='03',CER='0001' Where Yw='0' And GNO In (Select No From "
                "temp.Chosen) And (CER='' Or CER Is Null)",
                platform::dbFailOnError);
            ledger.execute(
                "Update chd.P3 Set TT='03',CER='0001' Where YW='0' And GNO In (Select No From temp.Chosen)",
                platform::dbFailOnError);
            ledger.execute(
                "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                "Values('20060310','03','0001','101','',0,'1','0','0')",
                platform::dbFailOnError);
            for (const auto& [code, f] : {std::pair{leaves[0], 1}, {leaves[1], -1}})
                ledger.execute(
                    "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                    "Values('20060310','03','0001','0',?,'购进',?,'101','1','0',?,?,0)",
                    {static_cast<std::int64_t>(f > 0 ? 1 : 2), std::string_view(code),
                     static_cast<std::int64_t>(f), total});
            work.commit();
        }
        ledger.execute("Detach Database chd", platform::dbFailOnError);
        checksum = 2 * total;
        CDaoDatabase inventory(files.inventory);
        checksum += static_cast<double>(GetSqlLong(&inventory, "Select Count(*) From P3 Where CER='0001'"));
        Reset(state, files, ledger);
    }
    state.counters["checksum"] = checksum;
}

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does.
    platform::setUpHeap(argv);
    benchmark::Initialize(&argc, argv);
    for (const std::int64_t documents : {1'000, 10'000})
        Made()[documents] = MakeFiles(documents);
    for (auto [name, run] : {std::pair{"BM_GenerateAndSave", &BM_GenerateAndSave},
                             {"BM_GenerateAndSaveRaw", &BM_GenerateAndSaveRaw}}) {
        auto* registered = benchmark::RegisterBenchmark(name, run);
        for (const auto& [documents, files] : Made())
            registered->Arg(documents);
        registered->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
