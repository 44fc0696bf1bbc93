#pragma once
// Undo and redo of single-cell edits in the grid view: a record is the state of one cell (caret,
// row, column, area, whole text) before an edit; the view keeps two stacks of them. A record refers
// to its cell by place, not by content.
#include <optional>
#include <string>
#include <vector>

class CFormUndoItem {
  public:
    CFormUndoItem() = default;
    CFormUndoItem(int caret, int row, int column, std::string area, std::string text)
        : m_nCaret(caret),
          m_nRow(row),
          m_nColumn(column),
          m_strArea(std::move(area)),
          m_strText(std::move(text)) {}
    virtual ~CFormUndoItem() = default;
    CFormUndoItem(const CFormUndoItem&) = default;
    CFormUndoItem& operator=(const CFormUndoItem&) = default;
    bool operator==(const CFormUndoItem& other) const {
        return m_nCaret == other.m_nCaret && m_nRow == other.m_nRow && m_nColumn == other.m_nColumn &&
               m_strArea == other.m_strArea && m_strText == other.m_strText;
    }

    int m_nCaret = 0;
    int m_nRow = 0;
    int m_nColumn = 0;
    std::string m_strArea;
    std::string m_strText;
};

class CFormUndoStacks {
  public:
    // After a single-cell edit: `before` is pushed unless the edit changed nothing (`after` equals
    // it) or the top of the undo stack already is that state. A push empties the redo stack.
    bool Push(const CFormUndoItem& before, const CFormUndoItem& after);
    bool CanUndo() const { return !m_Undo.empty(); }
    bool CanRedo() const { return !m_Redo.empty(); }
    // Takes the top record of the undo (or redo) stack; none when it is empty.
    std::optional<CFormUndoItem> Pop(bool undo);
    // The present state of a popped record's cell goes onto the other stack, unless it equals it.
    void PushOther(bool undo, const CFormUndoItem& present, const CFormUndoItem& popped);
    const std::vector<CFormUndoItem>& UndoStack() const { return m_Undo; }
    const std::vector<CFormUndoItem>& RedoStack() const { return m_Redo; }

  private:
    std::vector<CFormUndoItem> m_Undo;
    std::vector<CFormUndoItem> m_Redo;
};
