/*
 * Moves cell states between the undo and redo stacks as edits are made, undone and redone.
 */
#include "forms/form_undo.h"

bool CFormUndoStacks::Push(const CFormUndoItem& before, const CFormUndoItem& after) {
    if (after == before) return false;
    if (!m_Undo.empty() && m_Undo.back() == before) return false;
    m_Undo.push_back(before);
    m_Redo.clear();
    return true;
}

std::optional<CFormUndoItem> CFormUndoStacks::Pop(bool undo) {
    std::vector<CFormUndoItem>& stack = undo ? m_Undo : m_Redo;
    if (stack.empty()) return std::nullopt;
    CFormUndoItem top = stack.back();
    stack.pop_back();
    return top;
}

// Pop leaves the opposite stack alone, so this call must follow it for the step to be reversible.
void CFormUndoStacks::PushOther(bool undo, const CFormUndoItem& present, const CFormUndoItem& popped) {
    if (present == popped) return;
    (undo ? m_Redo : m_Undo).push_back(present);
}
