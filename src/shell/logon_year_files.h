#pragma once
// The year files below an account-set group folder, as the log-on dialog finds them: sub-folders
// first, depth first in name order, then the folder's own files. Symbolic links to folders are not
// followed, so a link back up the tree cannot make the search endless.
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The smallest and the largest year among the files "<year>.<extension>" below the folder, whose
// title is exactly the decimal text of a year a year file can have (1990 on); none without such files.
std::optional<std::pair<int, int>> ScanYearRange(const std::string& folder, const std::string& extension);

// The paths of every file "<year>.<extension>" below the folder, in search order.
std::vector<std::string> FindYearFiles(const std::string& folder, int year, const std::string& extension);
