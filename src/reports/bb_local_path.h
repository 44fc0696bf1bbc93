#pragma once
// Paths that users and older files write the Windows way ("D:\r\2007\1.kvz") meet the Linux file
// system here, in one place for report groups, consolidation and the report data exchange: "\"
// becomes "/", a drive letter drops out (the rest is read from the drive's root, or from the given
// folder), and a path that does not exist as written is looked up component by component without
// regard to case, since the stored texts come from a system where case did not matter.
#include <string>
#include <string_view>

// The path with "/" separators and no drive letter; "X:\a" becomes `driveRoot` + "/a" ("/a" for an
// empty root), "X:a" becomes `driveRoot` + "/a" as well. Case is kept.
std::string LocalPath(std::string_view stored, std::string_view driveRoot = {});

// LocalPath, then the existing file or folder whose components match without regard to case when
// the exact path does not exist (the first match in name order); the mapped path when none matches.
std::string FindLocalPath(std::string_view stored, std::string_view driveRoot = {});
