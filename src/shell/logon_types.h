#pragma once
// What the log-on carries between its steps, its dialogs and the dialogs it opens.
#include <string>
#include <vector>

// An operator of OPR: code, name and password.
struct CStr3Rec {
    std::string code;
    std::string name;
    std::string password;
    bool operator==(const CStr3Rec&) const = default;
};
using CStr3RecArray = std::vector<CStr3Rec>;

// A year file and its operator with the dialogs' remembered choices: what the log-on pre-selects,
// and what its dialog hands back.
struct LogOnChoice {
    std::string file;
    std::string operatorCode;
    std::string rootFolder;
    int dialogMode = 1;  // 1 the open-data-file dialog, 0 the log-on dialog
    int listStyle = 1;   // view mode of the log-on dialog's file list: details until one is chosen
};

// What the new-year-file dialog created last: its folder, ending in "/", and the year as typed.
// The folder is empty when nothing was created.
struct NewYearFileResult {
    std::string folder;
    std::string year;
};

// The account set chosen in the account-set search: its folder and year file.
struct AccountSetChoice {
    std::string folder;
    std::string file;
};
