#pragma once
// SQL typed by an administrator, run on the open year file as one unit of work that is kept only
// when the administrator confirms it (asked between a trial run and the run that is kept).
#include <functional>
#include <string>
#include <string_view>

#include "core/data_access.h"

enum class SqlRunResult {
    Committed,  // ran and the administrator kept it
    Declined,   // ran and the administrator rolled it back
    Refused,    // not run: several statements, or a statement that ends the unit of work itself
    Failed,     // the engine refused it, or the commit failed; nothing of it stays
};

struct SqlRunOutcome {
    SqlRunResult result = SqlRunResult::Refused;
    std::string message;  // what was shown to the administrator for a refusal or a failure
};

// True when a second statement follows the first outside literals and comments; a closing ";"
// alone does not count.
bool HoldsSeveralStatements(std::string_view text);

// Runs the text as exactly one statement inside a transaction rolled back at once, asks `confirm` whether
// to keep it, and runs it again in a unit of work that commits.
// Every refusal and failure is shown through the prompt and leaves the file as it was.
SqlRunOutcome RunMaintenanceSql(CDaoDatabase& db, std::string_view text,
                                const std::function<bool()>& confirm);
