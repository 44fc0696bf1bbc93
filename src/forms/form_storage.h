#pragma once
// The remembered parameters of a form: group 9000 of the settings database, one row per text under
// (module, form number), kept in the order written. The definition tables are CFormDef's own.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/loaded_copy.h"

// Empties the list, reads the stored texts in order and answers their number.
int LoadFormSettings(CDaoDatabase* settings, int flag, int form, std::vector<std::string>& texts);
// Replaces the stored texts in one unit of work. Throws std::length_error, writing nothing, for more
// than 1000 texts: the three-digit index in front of each could not keep them in order.
void SaveFormSettings(CDaoDatabase* settings, int flag, int form, const std::vector<std::string>& texts);

// A form's stored rows (list row, columns, heading blocks, notes) as a window read them, so that its
// save can read them again inside its unit of work and refuse when another operator saved meanwhile.
LoadedCopy ReadStoredForm(CDaoDatabase* db, int flag, int form);
// "文档模板“title”（模板号flag，序号form）", the way messages name a form.
std::string FormDisplayName(const std::string& title, int flag, int form);
