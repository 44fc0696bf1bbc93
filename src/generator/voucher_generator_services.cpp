#include "generator/voucher_generator_services.h"

#include <memory>

#include "generator/pz_maker.h"
#include "generator/pz_maker_choosers.h"

bool GeneratorRunForVoucher(CDaoDatabase* ledger, QWidget* parent, int& kind, std::string& key,
                            std::vector<CPzLine>& lines) {
    CPzMaker maker;
    maker.Init(ledger);
    std::unique_ptr<CDaoDatabase> source;
    if (!maker.OpenCurrentSource(source)) return false;
    kind = maker.CurrentIndex();
    key.clear();
    lines.clear();
    // Only the built-in inventory source has a run; another source yields no lines.
    if (maker.Kinds()[static_cast<std::size_t>(kind)].SourceIndex != 0) return true;
    CPzMakerChooserRun run(maker, source.get(), parent);
    if (run.Run() == 0) return false;
    key = run.KeyText();
    lines = run.Lines();
    return true;
}

bool GeneratorCheckSourceFree(CDaoDatabase* ledger, int kind, const std::string& documents,
                              std::string& mark) {
    CPzMaker maker;
    maker.Init(ledger);
    return maker.CheckSourceFree(kind, documents, mark);
}

bool GeneratorWriteBackSource(CDaoDatabase* ledger, int kind, const std::string& documents,
                              const std::string& month, const std::string& number) {
    CPzMaker maker;
    maker.Init(ledger);
    return maker.WriteBackSource(kind, documents, month, number);
}

bool GeneratorMarkSource(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber) {
    CPzMaker maker;
    maker.Init(ledger);
    return maker.MarkSource(mark, oldMonth, oldNumber, newMonth, newNumber);
}

void GeneratorClearSource(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                          const std::string& number) {
    CPzMaker maker;
    maker.Init(ledger);
    maker.ClearSource(mark, month, number);
}
