#pragma once
// Making the data file of a new accounting year in an account-set folder: the system tables and every
// module type's tables, then either the default rows (the folder's first year file) or the system
// rows carried over from an existing year file, with the business-month calendar moved to the new year.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

class CRootApp;

// The path of a year's file in a folder; the folder may end in "/" or not.
std::string YearFilePath(std::string_view folder, std::string_view year, std::string_view extension);

// The years of the folder's year files, sorted: files "<four characters>.<extension>" that open as
// year files for operator 101.
std::vector<std::string> ListYearFiles(const std::string& folder, const std::string& extension);

// The folder as a year file's folder: "\" read as "/", absolute, none of * : ? " < > | after the
// root, no empty level, ending in "/"; every missing level is created. None when the folder is
// unusable or cannot be made.
std::optional<std::string> MakeYearFolder(std::string_view path);

// The year whose file a new year copies from: the newest when it is older than the new year, else
// the oldest when that is newer, else the newest year before the new one. `years` sorted, not empty.
std::string ChooseSourceYear(const std::vector<std::string>& years, std::string_view newYear);

// Carries the year information of the source into the new, empty target: the SYSTAB row (month
// closing starts over), the system tables and every module type's copy, the calendar moved by the
// difference of the years; the form-settings groups 9000 and 6 are dropped. False when the source
// has no SYSTAB row or a step fails; `reason` then receives why, for the user, and `targetFailed`
// whether the failure was the target's (a full disk, a failed write) rather than the source's.
bool CopyYearInfo(CRootApp& app, CDaoDatabase* source, CDaoDatabase* target, int newYear,
                  std::string* reason = nullptr, bool* targetFailed = nullptr);

enum class NewYearFileError { None, CannotCreate, CannotOpenSource, CannotCopy };

struct NewYearFileOutcome {
    NewYearFileError error = NewYearFileError::None;
    std::string file;    // the file the outcome speaks of: the new one, or the source that failed
    std::string reason;  // why it failed (a full disk, another program's lock, ...); may be ""
};

// Creates "<folder><year>.<extension>" (the folder as MakeYearFolder gives it) from the folder's
// existing years. A file that fails halfway is removed again, so the year can be created anew; an
// existing file of that name is never touched.
NewYearFileOutcome BuildYearFile(CRootApp& app, const std::string& folder, const std::string& year,
                                 const std::vector<std::string>& existingYears);
