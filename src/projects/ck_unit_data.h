#pragma once
// Unit data files (*.ckbb): a subordinate organisation reports its posted project and unit rows, summed
// per month, to the organisation above it, which loads them as reported-in rows (JC '1') of the unit
// that reported. The file is a database with eight parameter rows of SYSCSTAB group 9152 and the
// tables PRG and CKDW (empty) and PM (the summaries).
#include <memory>
#include <string>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "core/sys_cs_row.h"

// The parameter rows of a unit data file, and of the dialog that writes or reads one.
namespace unit_data {

inline constexpr int kGroup = 9152;
inline constexpr int kParamCount = 8;
inline constexpr int kManagedMonthItem = 1000;  // the month the management dialog showed last

enum Param : int {
    kKind = 0,
    kUnitCode = 1,  // the reporting organisation's identity code: its unit code at the receiver
    kUnitName = 2,
    kMonth = 3,
    kDate = 4,
    kOperator = 5,
    kOwnEntries = 6,  // "1": the organisation's own rows are in the file
    kReportedIn = 7,  // "1": rows reported in to the organisation are in the file
};

}  // namespace unit_data

using CkUnitDataParams = std::vector<CSysCsRow>;

// Eight rows of group 9152, items 0 to 7, with empty names and values.
CkUnitDataParams EmptyUnitDataParams();

// The reporting organisation's parameters 0 to 5: kind "0", identity code, name, no month yet, today's
// date "%d年%d月%d日" and the operator's name.
void FillOwnUnitDataParams(CkUnitDataParams& params);

// Whether the open year file's identity code is a unit code (digits of the unit code length); shows
// how to enter it when not.
bool CheckOwnUnitCode();

// Writes the unit data file of the report month (parameter 3) with the rows the boxes choose; the
// other parameters are written as given, the two box states into 6 and 7. Every refusal and failure
// is shown; true when the file was written.
bool ReportOutUnitData(CDaoDatabase* db, const std::string& path, CkUnitDataParams& params, bool ownEntries,
                       bool reportedIn);

// What reading a unit data file found.
enum class UnitDataFile { kNotOpened, kNoParameters, kNoPmTable, kUsable };

// Opens a unit data file quietly and reads its parameters (eight rows; eight empty rows when the file
// does not open or has no SysCsTab). The file stays open in `file` when it opened.
UnitDataFile ReadUnitDataParams(const std::string& path, CkUnitDataParams& params,
                                std::unique_ptr<CDaoDatabase>* file = nullptr);

// Loads the file's rows as reported-in rows of the unit `unitCode` up to the file's month, after the
// checks and the question whether to replace. `params` ends as the file's parameters with the unit
// code given. True when the rows were loaded.
// `typedAt`, when given, is the step of the code changes the code was typed at: a code another
// operator recoded since is carried (`params` end with the new code) and one deleted since is refused,
// both told and nothing loaded; followed before the question and again inside the load's unit of work.
// It ends at the step the code was last followed at.
bool LoadUnitData(CDaoDatabase* db, const std::string& path, const std::string& unitCode,
                  CkUnitDataParams& params, code_moves::Step* typedAt = nullptr);
