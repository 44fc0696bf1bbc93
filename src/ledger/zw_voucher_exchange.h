#pragma once
// The voucher side's share of the ledger's standard-interface exchange: "凭证.txt" and "余额.txt".
// The voucher store implements it; the application hands it to the ledger module type, which runs it
// in its place among the ledger's files.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

// The chart and calendar of the year being imported, as read from its own files: what the voucher
// and balance lines are checked against before anything is stored.
struct InterchangeChart {
    struct Account {
        bool leaf = true;
        std::string kind;  // FZ: "1" quantities, "2" a foreign currency, else ""
    };
    int year = 0;
    std::vector<int> widths;                       // the code structure of the description
    std::map<std::string, Account> accounts;       // by stored code ("1002-1")
    std::set<std::string> currencies;              // four-digit codes
    std::vector<std::string> firstDays, lastDays;  // of business months 1 to 12, yyyymmdd
    int lastClosedMonth = 0;                       // as the description closes them
};

// What the import read, counted, so the rebuilt year file can be checked against it.
struct InterchangeCounts {
    long vouchers = 0, lines = 0, openings = 0;
};

// The voucher and balance files, read whole and checked; stored only once every file of the folder
// has been checked.
class CZwVoucherTextImport {
  public:
    virtual ~CZwVoucherTextImport() = default;
    virtual InterchangeCounts Counts() const = 0;
    // Stores the openings and the vouchers in one unit of work.
    virtual void Store(CDaoDatabase* db) const = 0;
};

class CZwVoucherTextExchange {
  public:
    virtual ~CZwVoucherTextExchange() = default;

    // Writes the file into the current folder from the year database, whole; throws
    // platform::FileWriteError naming the file when it cannot be.
    virtual void ExportVouchersText(CDaoDatabase* db) = 0;
    virtual void ExportBalancesText(CDaoDatabase* db) = 0;
    // Reads the files the description names from the current folder and checks them against the
    // chart; throws ledger::InterchangeRefusal naming the file and the line. Stores nothing.
    virtual std::unique_ptr<CZwVoucherTextImport> ReadImportFiles(std::string_view description,
                                                                  const InterchangeChart& chart) = 0;
};
