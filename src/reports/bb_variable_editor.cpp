/*
 * Holds one replaceable editor callback in a function-local static, built on first use; until one
 * is set, the getter returns an empty std::function.
 */
#include "reports/bb_variable_editor.h"

namespace {

ReportVariableEditor& Editor() {
    static ReportVariableEditor editor;
    return editor;
}

}  // namespace

void SetReportVariableEditor(ReportVariableEditor editor) {
    Editor() = std::move(editor);
}

const ReportVariableEditor& GetReportVariableEditor() {
    return Editor();
}
