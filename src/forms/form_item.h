#pragma once
// One form of a module as the template list and the document template know it: its number, texts,
// permission and image. Documents receive a copy of the item they open.
#include <string>

struct CFormItem {
    int nForm = 0;         // the form number of the form key
    std::string strName;   // the list text, the document title and the log text
    std::string strTitle;  // the function description; the name when given empty
    int nNoNew = 0;        // 1: only existing data can be opened, never a new document
    std::string strRight;  // the four-digit permission code
    int nIconId = 0;       // the item's image in the template list
    int nEnabled = 0;      // set by AddFormItem and by the list from the permission; 0 cannot open
    int nUserMark = 0;     // 0 a built-in form the module declares, 1 a user form of the year file

    bool IsUserForm() const { return nUserMark != 0; }
    bool IsEnabled() const { return nEnabled != 0; }
    bool RefusesNew() const { return nNoNew != 0; }
};
