#pragma once
// What the voucher window, the voucher store and the voucher list need of the generator: the run,
// and the marks of a generated voucher's source documents, claimed with its first save, moved with
// its renumbering and cleared with its deletion.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "ledger/voucher_class.h"
#include "vouchers/voucher_generator_hooks.h"

class QWidget;
class CPzMakerRun;
class CPzMaker;

// Runs the generator in use from the voucher window: opens its data file, lets the user choose the
// documents and builds the lines. False when it could not run or nothing was chosen; the result's
// kind is the generator in use, its key the chosen documents.
bool GeneratorRunForVoucher(CDaoDatabase* ledger, QWidget* parent, VoucherGeneratorResult& result);

// The marks of a generated voucher in its documents, for the voucher store and list (see
// VoucherGeneratorHooks): each on a catalogue of its own built on the year file.
// A file that cannot be opened is refused for documents to claim (the user told) and handed back by
// name for a voucher's mark, for the caller to ask whether to go on without the marks.
VoucherSourceAccess GeneratorAttachSource(CDaoDatabase* ledger, int kind, const std::string& mark);
bool GeneratorClaimSource(CDaoDatabase* ledger, int kind, const std::string& documents,
                          const std::string& month, const std::string& number, std::string& mark);
bool GeneratorMarkSource(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber);
bool GeneratorClearSource(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                          const std::string& number);
// Without the data file: the year file's record of what the voucher booked follows it alone.
void GeneratorMoveRecord(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber);

// For a rename of the voucher class `oldCode`: nothing when no voucher of the class carries marks of a
// data source; else the data file attached, ready to move the marks inside the rename's unit of
// work; else (missing, unreadable, another account set's, or held by another program) a refusal
// naming the file. Nobody is told here.
VoucherClassMarksAccess GeneratorClassMarks(CDaoDatabase* ledger, const std::string& oldCode);

// The hooks the voucher window and list run the generator through.
VoucherGeneratorHooks GeneratorVoucherHooks();
