// The voucher generator's run and save of 1000 chosen purchase documents, and the deletion of a
// generated voucher from the voucher list, beside 10^3 and 10^5 documents booked earlier (five lines
// each): through the program (the run's set read of the documents' lines, the relations, then the
// claim of the documents and the voucher in one unit of work over the year file and the attached
// inventory file), against the plain set statements giving the same lines and marks. Both files are
// as the program leaves them once it has used them: no statistics. And the record of what the
// generated vouchers booked, built from the marks of 10^3, 10^4 and 10^5 booked documents, as a year
// file made before the record (or a new year's) builds it at its first attachment.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench_app.h"
#include "core/data_access.h"
#include "generator/booked_record.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_run.h"
#include "generator/pz_maker_source_link.h"
#include "generator/voucher_generator_services.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/heap_setup.h"
#include "platform/scripted_prompt.h"
#include "vouchers/voucher_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLinesPerDocument = 5;
constexpr std::int64_t kChosen = 1'000;
constexpr std::int64_t kPerVoucher = 100;  // documents an earlier generated voucher booked
constexpr const char* kMonth = "03";
constexpr const char* kNumber = "0001";
constexpr const char* kBookedMonth = "02";
constexpr const char* kDeleted = "5000";  // the first earlier generated voucher

// The chosen documents' lines that carry the voucher's mark, found through the index: a count over
// all lines would time the file's size, not the generator.
constexpr const char* kMarkedLines = "Select Count(*) From P3 Where YW='0' And GNO<='001000' And CER='0001'";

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

// `booked` purchases of February, booked by generated vouchers 02/5000, 02/5001, ... of 100 documents
// each, with the marks in the inventory file and the record in the year file as the program leaves
// them; and 1000 free purchases of March (000001 to 001000), the ones chosen.
void AddDocuments(CDaoDatabase& inventory, std::int64_t booked) {
    const std::string count = std::to_string(booked + kChosen), chosen = std::to_string(kChosen),
                      per = std::to_string(kPerVoucher);
    inventory.execute(
        "Insert Into GdDir(Yw,GNo,PTT,PT,FNo,TT,CER) With Recursive n(i) As (Select 1 Union All Select i+1 "
        "From n Where i<" +
            count + ") Select '0',Substr('00000'||i,-6),Iif(i<=" + chosen + ",'03','02'),Iif(i<=" + chosen +
            ",'20060310','20060210'),'K1',Iif(i<=" + chosen + ",'','" + kBookedMonth + "'),Iif(i<=" + chosen +
            ",'',Cast(5000+(i-" + chosen + "-1)/" + per + " As Text)) From n",
        platform::dbFailOnError);
    inventory.execute(
        "Insert Into P3(YW,GNO,PTT,CNO,KNO,FNO,F,MY,MYS,TAX,RN,TT,CER) With Recursive l(r) As (Select 1 "
        "Union All Select r+1 From l Where r<" +
            std::to_string(kLinesPerDocument) +
            ") Select '0',d.GNo,d.PTT,'A','01-001','K1',1,(d.rowid % 97)+l.r,0,0,l.r,d.TT,d.CER From GdDir d "
            "Cross Join l",
        platform::dbFailOnError);
}

// With the inventory file attached as "chd".
void AddGeneratedVouchers(CDaoDatabase& ledger) {
    const auto leaves = bench::LeafCodes();
    ledger.execute(
        "Insert Into PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St,PT,FNo) Select TT,CER,'1','0',GNo,'','',PT,FNo "
        "From chd.GdDir Where Yw='0' And CER<>''",
        platform::dbFailOnError);
    ledger.execute(
        "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Select Distinct '20060228',TT,CER,?,'',0,'1',"
        "'0','0' From chd.GdDir Where Yw='0' And CER<>''",
        {std::string_view(CurrentOperatorCode())});
    for (const auto& [code, f] : {std::pair{leaves[0], 1}, {leaves[1], -1}})
        ledger.execute(
            "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) Select '20060228',p.TT,p.CER,'0',?1,"
            "'购进',?2,'101','1','0',?3,Total(p.MY),0 From chd.P3 p Where p.YW='0' And p.CER<>'' Group By "
            "p.TT,p.CER",
            {static_cast<std::int64_t>(f > 0 ? 1 : 2), std::string_view(code), static_cast<std::int64_t>(f)});
    ledger.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9132,0,'生成凭证的单据记录','2')",
                   platform::dbFailOnError);
}

// A small ledger and an inventory file of `booked` booked purchases and the chosen ones.
Files MakeFiles(std::int64_t booked) {
    const fs::path folder = fs::temp_directory_path() / ("drov-bench-generator-" + std::to_string(booked));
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
    {
        auto inventory = CreateInventoryFile(files.inventory);
        platform::Transaction work(*inventory);
        inventory->execute("Insert Into GdLib(KNo,Na) Values('A','一库')", platform::dbFailOnError);
        inventory->execute("Insert Into CH(KNO,NA) Values('01','原料'),('01-001','钢')",
                           platform::dbFailOnError);
        inventory->execute("Insert Into Frd(KNO,NA,Yw) Values('K1','甲','0')", platform::dbFailOnError);
        AddDocuments(*inventory, booked);
        work.commit();
    }
    ledger.execute("Attach Database ? As chd", {std::string_view(files.inventory)});
    {
        platform::Transaction work(ledger);
        AddGeneratedVouchers(ledger);
        work.commit();
    }
    ledger.execute("Detach Database chd", platform::dbFailOnError);
    for (std::int64_t i = 1; i <= kChosen; ++i)
        files.key += DocumentNumber(i);
    return files;
}

// Frees the documents and removes the voucher again, untimed. The reset stands for the run not having
// been made, not for a change another program made: its own journal entries go and the inventory
// file's journal sequence is put back, so the next attachment hears what the run left, as the run
// after a run meets it.
void Reset(benchmark::State& state, const Files& files, CDaoDatabase& ledger) {
    state.PauseTiming();
    CDaoDatabase inventory(files.inventory);
    const std::int64_t heard = GetSqlLong(
        &inventory, "Select Coalesce((Select seq From sqlite_sequence Where name='PzMakerMarkJournal'),0)");
    const std::int64_t recorded = GetSqlLong(&ledger, "Select Coalesce(Max(Seq),0) From PzMakerJournal");
    for (const char* table : {"GdDir", "P3"})
        inventory.execute(std::string("Update ") + table + " Set TT='',CER='' Where TT='03' And CER='0001'",
                          platform::dbFailOnError);
    for (const char* table : {"CerDir", "P0", "PzMakerBooked"})
        ledger.execute(std::string("Delete From ") + table + " Where TT='03' And CER='0001'",
                       platform::dbFailOnError);
    inventory.execute("Delete From PzMakerMarkJournal Where Seq>?", {heard});
    inventory.execute("Update sqlite_sequence Set seq=? Where name='PzMakerMarkJournal'", {heard});
    ledger.execute("Delete From PzMakerJournal Where Seq>?", {recorded});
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
        checksum += static_cast<double>(GetSqlLong(source.get(), kMarkedLines));
        source.reset();
        Reset(state, files, ledger);
    }
    state.counters["checksum"] = checksum;
}

// Puts the deleted voucher 02/5000 back as it was, untimed: its head, lines, record and marks.
void RestoreDeleted(benchmark::State& state, const Files& files, CDaoDatabase& ledger) {
    state.PauseTiming();
    const auto leaves = bench::LeafCodes();
    const std::string first = DocumentNumber(kChosen + 1), last = DocumentNumber(kChosen + kPerVoucher);
    {
        CDaoDatabase inventory(files.inventory);
        platform::Transaction work(inventory);
        for (const char* table : {"GdDir", "P3"})
            inventory.execute(std::string("Update ") + table +
                                  " Set TT=?1,CER=?2 Where Yw='0' And GNo Between ?3 "
                                  "And ?4",
                              {std::string_view(kBookedMonth), std::string_view(kDeleted),
                               std::string_view(first), std::string_view(last)});
        work.commit();
    }
    platform::Transaction work(ledger);
    ledger.execute(
        "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values('20060228',?1,?2,?3,'',0,'1','0','0')",
        {std::string_view(kBookedMonth), std::string_view(kDeleted),
         std::string_view(CurrentOperatorCode())});
    for (const auto& [code, f] : {std::pair{leaves[0], 1}, {leaves[1], -1}})
        ledger.execute(
            "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
            "Values('20060228',?1,?2,'0',?3,'购进',?4,"
            "'101','1','0',?5,1,0)",
            {std::string_view(kBookedMonth), std::string_view(kDeleted),
             static_cast<std::int64_t>(f > 0 ? 1 : 2), std::string_view(code), static_cast<std::int64_t>(f)});
    for (std::int64_t i = kChosen + 1; i <= kChosen + kPerVoucher; ++i)
        ledger.execute(
            "Insert Into PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St,PT,FNo) "
            "Values(?1,?2,'1','0',?3,'','','20060210',"
            "'K1')",
            {std::string_view(kBookedMonth), std::string_view(kDeleted),
             std::string_view(DocumentNumber(i))});
    work.commit();
    state.ResumeTiming();
}

// Deleting a generated voucher from the voucher list: the file attached (its marks put right), the
// voucher and its documents' marks in one unit of work.
void BM_DeleteGenerated(benchmark::State& state) {
    const Files& files = Made().at(state.range(0));
    CDaoDatabase ledger(files.ledger);
    platform::ScopedScriptedPrompt prompt;
    for (auto _ : state) {
        const VoucherSourceAccess access = GeneratorAttachSource(&ledger, -1, "1");
        if (!access.attachment) {
            state.SkipWithError(("not attached: " + prompt.lastText()).c_str());
            break;
        }
        platform::Transaction work(ledger);
        if (!DeleteVoucher(kBookedMonth, kDeleted, &ledger, true) ||
            !GeneratorClearSource(&ledger, "1", kBookedMonth, kDeleted)) {
            state.SkipWithError(("not deleted: " + prompt.lastText()).c_str());
            break;
        }
        work.commit();
        RestoreDeleted(state, files, ledger);
    }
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
        checksum += static_cast<double>(GetSqlLong(&inventory, kMarkedLines));
        Reset(state, files, ledger);
    }
    state.counters["checksum"] = checksum;
}

// The record built from the marks, in the unit of work of the first attachment; rolled back, untimed.
void BM_BuildRecord(benchmark::State& state) {
    const Files& files = Made().at(state.range(0));
    CDaoDatabase ledger(files.ledger);
    platform::ScopedScriptedPrompt prompt;
    CPzMaker maker;
    maker.Init(&ledger);
    const CPzMakerSourceLink link(ledger, files.inventory);
    long booked = 0;
    for (auto _ : state) {
        platform::Transaction work(ledger);
        ledger.execute("Delete From SysCsTab Where Cs=9132", platform::dbFailOnError);
        BuildBookedRecord(ledger, maker);
        state.PauseTiming();
        booked = GetSqlLong(&ledger, "Select Count(*) From PzMakerBooked Where St='' And CER<>''");
        work.rollback();
        state.ResumeTiming();
    }
    state.counters["booked"] = static_cast<double>(booked);
}

// The booked counts whose files are made: all three, or those YQ_BENCH_SIZES lists ("1000,100000"),
// since making 10^5 booked documents takes longer than a run under an instruction counter should.
std::vector<std::int64_t> BookedSizes() {
    const char* listed = std::getenv("YQ_BENCH_SIZES");
    if (!listed || !*listed) return {1'000, 10'000, 100'000};
    std::vector<std::int64_t> sizes;
    for (std::string_view rest = listed; !rest.empty();) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        if (std::int64_t size = 0; std::from_chars(rest.data(), rest.data() + comma, size).ec == std::errc{})
            sizes.push_back(size);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does.
    platform::setUpHeap(argv);
    benchmark::Initialize(&argc, argv);
    for (const std::int64_t booked : BookedSizes()) {
        Made()[booked] = MakeFiles(booked);
        // The files as the program leaves them once it has used them.
        CDaoDatabase ledger(Made()[booked].ledger);
        CPzMaker maker;
        maker.Init(&ledger);
        platform::ScopedScriptedPrompt prompt;
        if (!maker.AttachSource(0, {})) return 1;
    }
    for (auto [name, run] : {std::pair{"BM_GenerateAndSave", &BM_GenerateAndSave},
                             {"BM_GenerateAndSaveRaw", &BM_GenerateAndSaveRaw},
                             {"BM_DeleteGenerated", &BM_DeleteGenerated}}) {
        auto* registered = benchmark::RegisterBenchmark(name, run);
        for (const std::int64_t documents : {1'000, 100'000})
            if (Made().contains(documents)) registered->Arg(documents);
        registered->Unit(benchmark::kMillisecond);
    }
    auto* build = benchmark::RegisterBenchmark("BM_BuildRecord", BM_BuildRecord);
    for (const auto& [documents, files] : Made())
        build->Arg(documents);
    build->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
