#pragma once
// What the voucher store and the voucher list need of the generator, each operation on a catalogue
// of its own built on the year file: checking and writing the marks of a generated voucher's source
// documents, following its renumbering and clearing them when it is deleted.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

class QWidget;
class CPzMakerRun;
class CPzMaker;

// Runs the generator in use from the voucher window: opens its data file, lets the user choose the
// documents and builds the lines. False when it could not run or nothing was chosen; `kind` is the
// generator in use, `key` the chosen documents.
bool GeneratorRunForVoucher(CDaoDatabase* ledger, QWidget* parent, int& kind, std::string& key,
                            std::vector<CPzLine>& lines);

// True when the documents are still free; `mark` becomes the generator's source-mark letter.
bool GeneratorCheckSourceFree(CDaoDatabase* ledger, int kind, const std::string& documents,
                              std::string& mark);
bool GeneratorWriteBackSource(CDaoDatabase* ledger, int kind, const std::string& documents,
                              const std::string& month, const std::string& number);
bool GeneratorMarkSource(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber);
void GeneratorClearSource(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                          const std::string& number);
