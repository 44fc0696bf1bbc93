#pragma once
// The commands of the ledger's set-up menu "设置(&S)" that the application runs: one row per command
// with the permission that enables it and the function that runs it. A command whose dialog is not
// built yet has no function; nothing on the route handles it, so its item stays disabled.
#include <span>
#include <string>
#include <string_view>

#include "core/data_access.h"

struct LedgerSetupCommand {
    int id;
    std::string_view permission;    // the four-character code the operator must hold; "": everyone
    bool noDocument;                // enabled only while no document window is open
    void (*run)(CDaoDatabase* db);  // runs the command on the open year file
};

std::span<const LedgerSetupCommand> LedgerSetupCommands();
// The commands of the sub-menu "分项目、单位核算" of the project and unit ledger's set-up menu.
std::span<const LedgerSetupCommand> ProjectSetupCommands();

// Whether an operator with these permission codes may run the command.
bool IsSetupCommandAllowed(const LedgerSetupCommand& command, std::string_view permissionCodes,
                           bool documentOpen);

// The file name the report-out of project and unit accounting proposes: "<unit>_<month>.ckbb", the
// month two digits.
std::string ReportOutFileName(std::string_view unitName, int month);
