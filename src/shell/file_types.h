#pragma once
// The program's file types for the desktop: a MIME type for the year data file and one for the
// operation log (".SLG"), and a desktop entry that opens data files with the program. The entries
// live in the user's data folder, where the desktop looks for them.
#include <string>

struct FileTypeNames {
    std::string programName;      // names the entry files: "<name>.desktop", "<name>.xml"
    std::string programPath;      // what the desktop runs to open a data file
    std::string productTitle;     // the desktop entry's name
    std::string dataExtension;    // "yqd"
    std::string dataDescription;  // "Quibra财务数据文件"
};

// The MIME type of files with the extension: "application/x-<extension>file", lower case.
std::string MimeTypeOf(const std::string& extension);

// Writes the MIME package and the desktop entry under the data folder. False at the first failure,
// which ends the step; an entry already written stays.
bool RegisterFileTypes(const FileTypeNames& names, const std::string& dataHome);

// $XDG_DATA_HOME, else ~/.local/share; "" when there is neither.
std::string UserDataHome();
