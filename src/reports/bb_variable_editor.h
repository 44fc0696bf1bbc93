#pragma once
// The report window edits its report's variables with the system's variable table dialog, which
// belongs to a later module: the application hands it in.
#include <functional>
#include <optional>
#include <string>

#include "core/var_table.h"

class QWidget;

using ReportVariableEditor = std::function<std::optional<CKwVarTable>(
    const CKwVarTable& table, const std::string& databaseName, QWidget*)>;

void SetReportVariableEditor(ReportVariableEditor editor);
const ReportVariableEditor& GetReportVariableEditor();
