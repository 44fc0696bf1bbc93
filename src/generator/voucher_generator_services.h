#pragma once
// What the voucher store and the voucher list need of the generator, each operation on a catalogue
// of its own built on the year file: checking and writing the marks of a generated voucher's source
// documents, following its renumbering and clearing them when it is deleted.
#include <string>

#include "core/data_access.h"

// True when the documents are still free; `mark` becomes the generator's source-mark letter.
bool GeneratorCheckSourceFree(CDaoDatabase* ledger, int kind, const std::string& documents,
                              std::string& mark);
void GeneratorWriteBackSource(CDaoDatabase* ledger, int kind, const std::string& documents,
                              const std::string& month, const std::string& number);
void GeneratorMarkSource(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber);
void GeneratorClearSource(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                          const std::string& number);
