#pragma once
// The storage side of user forms: a whole form (definition and print setting) read from one year
// file or structure database and written into another under a number of the caller's choice, the
// user forms of a module, and the choice of a free number for a new copy.
#include <string>
#include <utility>
#include <vector>

#include "core/data_access.h"
#include "core/print_setting.h"
#include "forms/form_definition.h"

// A form as the template list moves it between files.
struct CFormCopy {
    CFormDef def;
    CPrintSetting print;
};

// The definition with columns, heading blocks and notes, and the print setting stored under the
// form number as text. False when the form has no list row there.
bool LoadFormCopy(CDaoDatabase* db, int flag, int form, CFormCopy& out);
// Stores the form under (flag, form) with the open mark and its print setting under the new number,
// in one unit of work.
void StoreFormCopy(CDaoDatabase* db, const CFormCopy& copy, int form, int openMark);
// Stores the form under the lowest free number from `first` up, chosen inside the unit of work that
// stores it, so two copies made at once take two numbers. Answers the number.
int StoreFormCopyAtFreeNumber(CDaoDatabase* db, const CFormCopy& copy, int first);
// The title of a copy: "复件_" in front unless it is there already.
std::string CopyTitle(const std::string& title);
// Whether the list table holds a row for the form key.
bool IsFormListed(CDaoDatabase* db, int flag, int form);
// The lowest number from `first` up that no list row of the module uses: an imported built-in form
// can sit on the number after the last user form.
int FreeFormNumber(CDaoDatabase* db, int flag, int first);
// The module's user forms (open mark not 0) by number: number and title without the per-page mark.
std::vector<std::pair<int, std::string>> ReadUserForms(CDaoDatabase* db, int flag);
// The form keys of a structure database in key order.
std::vector<std::pair<int, int>> ReadFormKeys(CDaoDatabase* db);
