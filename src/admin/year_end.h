#pragma once
// Carrying groups of tables from the previous year's file into the open one: finding that file, the
// transfer items all module types offer, and running the chosen ones.
#include <string>
#include <vector>

#include "core/data_access.h"

class CRootApp;
class CStatusText;

// The newest of the ten years before `year` whose file "<folder>/<y>.<extension>" opens as a year
// file for operator 101; "" when there is none.
std::string FindSourceFile(const std::string& folder, int year, const std::string& extension);

struct TransferItem {
    int code = 0;  // module tab index * 1000 + the module's group code
    std::string name;
    std::string tables;  // table names separated by blanks
};

// The items of every module type in the application's order; a shared group (code 100 and above)
// offered by several module types is listed once, under the first.
std::vector<TransferItem> CollectTransferItems(const CRootApp& app);

// True when every listed table is empty in the database.
bool TablesEmpty(CDaoDatabase* db, const std::string& tables);

struct TransferOutcome {
    std::vector<std::string> done;    // the items copied, in order
    std::vector<std::string> failed;  // the items whose copy failed by itself, each with its reason
    std::vector<std::string> notRun;  // the items left when the batch stopped
    std::string stopReason;           // why the batch stopped; "" when every item was tried
    std::string notice;  // after accounts or balances were carried: openings the user must look at
};

// Runs the items' copies, each as one unit of work; a failed item leaves its tables as they were. A
// failure of the file rather than of the item (another program's lock, a full disk, an I/O error, a
// read-only file) would meet every item after it in turn: the batch stops there.
TransferOutcome TransferItems(const CRootApp& app, const std::vector<TransferItem>& items,
                              CDaoDatabase* source, CDaoDatabase* target, CStatusText* status);

// The message the user reads after a transfer that did not go through whole; "" when it did.
std::string TransferReport(const TransferOutcome& outcome);
