#pragma once
// Paths that users and older files write the Windows way ("D:\r\2007\1.kvz") meet the Linux file
// system here, in one place for report groups, consolidation and the report data exchange: "\"
// becomes "/", and a path that does not exist as written is looked up component by component without
// regard to case, since the stored texts come from a system where case did not matter.
//
// Both a drive letter and a relative path are read from a base folder, which the callers make the
// account set's folder: "D:\r\1.kvz" and "r\1.kvz" both name <account set>/r/1.kvz. There is no
// drive here, and the account set's folder is where its reports usually lie; the process's working
// folder and the file-system root are nothing the user chose.
#include <string>
#include <string_view>

// The path with "/" separators and no drive letter; "X:\a", "X:a" and "a" become `base` + "/a".
// Without a base a drive letter stands for the root and a relative path stays relative. Case is kept.
std::string LocalPath(std::string_view stored, std::string_view base = {});

// LocalPath, then the existing file or folder whose components match without regard to case when
// the exact path does not exist (the first match in name order); the mapped path when none matches.
std::string FindLocalPath(std::string_view stored, std::string_view base = {});

// The folder of the open account set (its year file's folder); empty when none is open.
std::string AccountSetFolder();
