#include "generator/voucher_generator_services.h"

#include "generator/pz_maker.h"

bool GeneratorCheckSourceFree(CDaoDatabase* ledger, int kind, const std::string& documents,
                              std::string& mark) {
    CPzMaker maker;
    maker.Init(ledger);
    return maker.CheckSourceFree(kind, documents, mark);
}

void GeneratorWriteBackSource(CDaoDatabase* ledger, int kind, const std::string& documents,
                              const std::string& month, const std::string& number) {
    CPzMaker maker;
    maker.Init(ledger);
    maker.WriteBackSource(kind, documents, month, number);
}

void GeneratorMarkSource(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber) {
    CPzMaker maker;
    maker.Init(ledger);
    maker.MarkSource(mark, oldMonth, oldNumber, newMonth, newNumber);
}

void GeneratorClearSource(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                          const std::string& number) {
    CPzMaker maker;
    maker.Init(ledger);
    maker.ClearSource(mark, month, number);
}
