#pragma once
// A report key as the catalogue tree walks it: the report number as text followed by each level of
// the sub-table number ("3\1" of report 5 is {"5", "3", "1"}).
#include <string>
#include <string_view>
#include <vector>

using ReportKeyPath = std::vector<std::string>;

// Nothing for a number below 0.
ReportKeyPath SplitReportKey(int number, std::string_view subNo);
// -1 and an empty sub-table number for an empty path.
void JoinReportKey(const ReportKeyPath& path, int& number, std::string& subNo);
// The key path of the texts of a tree path below its root: each text cut to what stands between its
// leading "(" and the first ")". The depth (0 the root alone, 1 a mother table, 2 and more a
// sub-table), or -1 for an empty path or a text without ")" after its first character.
int ReportPathFromTexts(const std::vector<std::string>& texts, ReportKeyPath& path);
// The number in an item text "(12)name": 12; 0 when there is none.
int ReportItemNumber(std::string_view text);
