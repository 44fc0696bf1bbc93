#pragma once
// The subject text file of the standard interface, "会计科目.txt": one account per line, seven
// TAB-separated fields, GB18030 with CR LF. Codes are written without separators, each level
// zero-padded to the width its longest code has (the code structure).
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "ledger/account_subject.h"

inline constexpr const char* kSubjectTextFile = "会计科目.txt";

// The greatest length each level of the codes in Subt has; answers the number of levels.
int GetSubjectLevelWidths(std::vector<int>& widths, CDaoDatabase* db);
// "1001-1-12" with widths 4,2,2 gives "10010112"; a level longer than its width keeps its rightmost digits.
std::string JoinSubjectCode(std::string_view code, const std::vector<int>& widths);
// Writes the chart of accounts to "会计科目.txt" in the current folder, whole: throws
// platform::FileWriteError naming the file when it cannot be (the old file kept).
void ExportSubjectsToText(CDaoDatabase* db);

// The widths of the "科目结构" value of the description's "[科目]" section; answers their number,
// 0 when a width is not 1 to 10 or there is none.
int ReadSubjectStructure(std::string_view description, std::vector<int>& widths);
// The digits cut into levels by the widths, each without leading zeros, joined by "-":
// "10010102" with 4,2,2 gives "1001-1-2"; a shorter text gives fewer levels, a longer one nothing (its
// digits beyond the last level would be lost).
std::string FormatSubjectCode(std::string_view digits, const std::vector<int>& widths);
// The refusal of a code with more digits than the levels hold, naming the structure; empty when it fits.
std::string CodeBeyondStructure(std::string_view digits, const std::vector<int>& widths);
// The accounts of the subject file the description names, read whole and checked: a code that is no
// account code or is longer than the structure, a code twice, an account whose parent is missing, a currency
// not among `currencies` (four-digit codes) is refused with ledger::InterchangeRefusal naming the file and
// the line.
std::vector<CZwSubt> ReadCheckedSubjects(std::string_view description,
                                         const std::set<std::string>& currencies);
