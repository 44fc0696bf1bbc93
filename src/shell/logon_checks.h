#pragma once
// The checks both log-on dialogs run when the user confirms a file and an operator: the operator
// really found, the password rule and the data version.
#include <string>
#include <string_view>

#include "core/data_file.h"
#include "platform/sql_error.h"
#include "shell/logon_types.h"

// Opens the year file for exactly that operator, with messages. A code that OPR does not hold is
// refused, not replaced by the default operator: nobody is logged on as someone else. An empty code
// takes the default operator.
bool OpenForOperator(CKwDataFile& file, const std::string& path, const std::string& operatorCode,
                     const std::string& extension);

// The password rule: the password must match exactly, except that the operator the log-on began with
// (same name and password) may change files with an empty password.
bool IsPasswordAccepted(const CKwDataFile& file, const CStr3Rec& previous, std::string_view typed);

enum class LogOnRefusal { None, WrongPassword, DataVersion, Unreadable };

// The checks after the chosen file has been opened, with their messages. A wrong password leaves the
// file open; otherwise the file is closed once its data version has been read (or could not be, as
// another program held the file: Unreadable).
LogOnRefusal CheckLogOnChoice(CKwDataFile& file, const CStr3Rec& previous, std::string_view typedPassword);

// Why a log-on could not read or write the year file, for the user: a table the year file lacks makes
// it a damaged file (no retry will mend it), anything else is told as the engine's failure.
std::string LogOnFailureReason(const platform::SqlError& error);
