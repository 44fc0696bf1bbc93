#pragma once
// The currency file of the standard interface, "货币.txt": one currency a line, TAB-separated
// code, name and the "is home currency" flag (always 0: the home currency is not kept in Wbt);
// GB18030 with CR LF.
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "ledger/currency_store.h"

inline constexpr const char* kCurrencyTextFile = "货币.txt";

// Writes every currency to "货币.txt" in the current folder, whole: throws platform::FileWriteError
// naming the file when it cannot be (the old file kept).
void ExportCurrencies(CDaoDatabase* db);
// The foreign currencies of the currency file the description names, read whole and checked: a code
// that is not 1 to 9999 or comes twice is refused with ledger::InterchangeRefusal naming the file and
// the line. Home-currency lines are left out. No section and no file of the usual name: no currencies.
std::vector<CStr3Rec> ReadCheckedCurrencies(std::string_view description);
