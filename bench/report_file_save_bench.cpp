// A report window's 保存 of a report file against writing the file once, and a mother's 保存 with a
// column deleted over 10 to 10,000 sub-table files: the record adds one stamp and one move a file, each
// looked up by its key, so the save stays near the write and the mother's grows with its files, not
// faster.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/zw_app.h"
#include "fixtures/account_set.h"
#include "fixtures/report_frame.h"
#include "platform/scripted_prompt.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;

// Every third cell gets a caption, the character 0x01 and a formula, the rest stay as SizedSheet
// made them. As i steps by 3, the second argument of yjm takes only 1, 4, 7 and 10: cell 15 gets
// yjm(6602,4).
CKwbbData Sheet() {
    CKwbbData sheet = test::SizedSheet(60, 12);
    for (std::size_t i = 0; i < sheet.aCells.size(); i += 3)
        sheet.aCells[i] = "项目" + std::to_string(i) + "\x01yjm(6602," + std::to_string(i % 12 + 1) + ")";
    return sheet;
}

// The account set is built on the application, so app is declared first: members are destroyed in
// reverse order, and set goes before the app it was given.
struct Program {
    CZwApp app;
    std::unique_ptr<test::AccountSet> set;
    Program() {
        app.SetProgramNames();
        app.RegisterModuleTypes();
        set = std::make_unique<test::AccountSet>(app, 2006);
        if (!set->logOn("101")) throw std::runtime_error("log-on refused");
    }
    std::string Path(const std::string& name) const { return set->folder() + "/" + name; }
    // Answers null when the lookup by index yields no CBbDataType, since dynamic_cast passes a
    // null pointer through as null.
    CKwbbDoc* Open(const std::string& name) {
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        return reports ? reports->OpenReportDocument(Path(name), 0, -1, "", false) : nullptr;
    }
};

// The baseline for the window's save: the sheet is built before the loop, so only SaveFile is
// timed, from the second pass on over an existing file.
void WriteTheFileOnce(benchmark::State& state) {
    Program program;
    const CKwbbData sheet = Sheet();
    for (auto _ : state)
        if (!sheet.SaveFile(program.Path("once.KVZ"))) state.SkipWithError("not written");
}
// Wall-clock time also counts waiting for the disk, which CPU time would leave out.
BENCHMARK(WriteTheFileOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void SaveInTheWindow(benchmark::State& state) {
    platform::ScopedScriptedPrompt prompt;
    Program program;
    if (!Sheet().SaveFile(program.Path("w.KVZ"))) throw std::runtime_error("not written");
    CKwbbDoc* doc = program.Open("w.KVZ");
    if (!doc) throw std::runtime_error("not opened");
    int n = 0;
    for (auto _ : state) {
        // The counter gives the text a new value on each pass (1, 2, 3...), so no save repeats the
        // contents of the one before.
        doc->SetLayerText(1, 0, std::to_string(++n), 0);
        doc->CountChange(true, 0, 0);
        if (!test::ReportFrameOf(doc)->DocCommands().DoFileSave()) state.SkipWithError("not saved");
    }
}
BENCHMARK(SaveInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mother's window deletes a column and saves, adjusting every sub-table file.
void SaveAMotherWithSubTables(benchmark::State& state) {
    platform::ScopedScriptedPrompt prompt;
    Program program;
    for (auto _ : state) {
        // The save under test changes the files, so each pass rebuilds the mother and her folder
        // with the clock stopped; an argument of 10 gives m/0.WMX to m/9.WMX.
        state.PauseTiming();
        fs::remove_all(program.Path("m"));
        fs::create_directories(program.Path("m"));
        if (!Sheet().SaveFile(program.Path("m.KVZ"))) throw std::runtime_error("not written");
        for (int i = 0; i < state.range(0); ++i)
            if (!test::SizedSheet(60, 12).SaveFile(program.Path("m/" + std::to_string(i) + ".WMX")))
                throw std::runtime_error("not written");
        CKwbbDoc* doc = program.Open("m.KVZ");
        // A copy by value, taken before the deletion, because the undo step needs the sheet as it
        // was.
        const CKwbbData before = doc->m_dataMain;
        doc->DeleteRowsCols(1, 0, 1, 0);
        doc->PushStructureUndo(before, {1, 0, -1, 0});
        state.ResumeTiming();
        if (!test::ReportFrameOf(doc)->DocCommands().DoFileSave()) state.SkipWithError("not saved");
        state.PauseTiming();
        // The window goes before the next pass rewrites m.KVZ and opens it again, so windows don't
        // pile up. The clock is started again last, so that the next pass's PauseTiming finds it
        // running.
        CKwbbChildFrm* frame = test::ReportFrameOf(doc);
        frame->close();
        delete frame;
        state.ResumeTiming();
    }
}
BENCHMARK(SaveAMotherWithSubTables)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// Written out instead of BENCHMARK_MAIN because Qt needs a QApplication before the first widget is
// made, and it must outlive the benchmarks that open report windows.
int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
