#pragma once
// What the voucher window needs of the voucher generator, which sits above the vouchers: the
// application fills these in; while one is empty its part does nothing (the generator command finds
// nothing to run, a save or delete touches no source file).
#include <functional>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

class QWidget;

struct VoucherGeneratorResult {
    int kind = 0;     // the generator kind in use
    std::string key;  // the chosen source documents
    std::vector<CPzLine> lines;
};

struct VoucherGeneratorHooks {
    // Runs the generator in use on the year file: false when it could not run or nothing was chosen.
    std::function<bool(CDaoDatabase* ledger, QWidget* parent, VoucherGeneratorResult& result)> run;
    // True when the documents are still free; `mark` becomes the voucher's source mark.
    std::function<bool(CDaoDatabase* ledger, int kind, const std::string& key, std::string& mark)>
        checkSourceFree;
    // Writes the voucher's month and number into the documents: false when nothing was written.
    std::function<bool(CDaoDatabase* ledger, int kind, const std::string& key, const std::string& month,
                       const std::string& number)>
        writeBackSource;
    // Moves the marks to the voucher's new month and number: false when they could not be moved.
    std::function<bool(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                       const std::string& oldNumber, const std::string& newMonth,
                       const std::string& newNumber)>
        markSource;
    std::function<void(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                       const std::string& number)>
        clearSource;
};

void SetVoucherGeneratorHooks(VoucherGeneratorHooks hooks);
const VoucherGeneratorHooks& GetVoucherGeneratorHooks();
