#pragma once
// The texts the operation-log viewer shows: the cells of an entry, the generated head items of a
// work period, and the conditions its query dialog narrows the work periods by.
#include <string>

#include "core/op_log.h"

// The text of column `code` (2-11 time parts, 20-23 operator, code, operation, note) for an entry.
std::string LogCellText(int code, const CLogEntry& entry);

// The generated text of a head item named `note` for the work period; `fallback` for other names.
std::string LogHeadText(const std::string& note, const CKwOpLog& task, const std::string& fallback);

// The work periods of the time selection (yyyymm followed by a day, two blanks or nothing) and, when
// given, of one computer.
std::string LogPeriodCondition(const std::string& time, const std::string& computer);

// The entries of an operator text and of an operation ("<code> <name>") or, without one, of every
// operation of the module; without the leading " And ".
std::string LogEntryCondition(const std::string& operatorText, const std::string& operation, int module);
