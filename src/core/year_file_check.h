#pragma once
// The checks a year data file passes before it is opened, and the texts of every refusal of the
// year file's opening (codes -1 to -14).
#include <string>
#include <string_view>

enum YearFileError : int {
    kYearFileNotFound = -1,
    kYearFileEmptyName = -2,
    kYearFileIsFolder = -4,
    kYearFileReadOnly = -5,
    kYearFileSystem = -6,
    kYearFileHidden = -7,
    kYearFileBadYear = -8,
    kYearFileNoSysTab = -9,
    kYearFileWrongYear = -10,
    kYearFileNoOperators = -11,
    kYearFileNoSuchOperator = -12,
    kYearFileCannotOpen = -13,
    kYearFileHeld = -14  // another program held the file beyond the wait: it could not be read
};

struct YearFileCheck {
    int code = 0;           // 0 when the file passed, else a YearFileError
    std::string path;       // the absolute path, completed with the extension when it had none
    std::string folder;     // the folder holding the file, without a trailing slash
    std::string extension;  // the file's extension, or the default one when the name had none
    int year = 0;           // the year the file name gives
};

// Checks the file system side of a year file: the name, its year and the kind of file.
// `extension` completes a name without one. Opening the database is the caller's last check.
YearFileCheck CheckYearFile(std::string_view path, std::string_view extension);

// The message of a refusal. `year` and `extension` fill the proposal of kYearFileWrongYear.
std::string YearFileErrorText(int code, int year = 0, std::string_view extension = {});
