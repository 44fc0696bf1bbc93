#pragma once
// The editing grid: the second level of the form view chain. On top of the grid view's layout and
// painting it edits cells in place (a current cell, an anchor and a caret of its own, no edit
// control), takes typed characters and committed input-method text, moves with the keys and the
// mouse, drags grid lines, copies and pastes tab-separated blocks, undoes and redoes single-cell
// edits, and carries the multi-cell commands of the form window's Edit menu with find and replace.
//
// Every step that a module view may want to change is virtual; the higher view levels derive from
// this class.
#include <QPoint>

class QMenu;
#include <string>
#include <string_view>

#include "forms/form_edit_model.h"
#include "forms/form_find.h"
#include "forms/form_undo.h"
#include "forms/kw_form_view.h"

// The result of a hit test: row, column and hit name ("TEXT", "TEXTH", "FORMHEADL", "OUTCLIENT", ...).
struct KwHit {
    int row = 0;
    int column = 0;
    std::string name = "OUTCLIENT";
};

class CSecondView : public CKwFormView {
    Q_OBJECT

  public:
    explicit CSecondView(CKwDoc* doc, QWidget* parent = nullptr);
    ~CSecondView() override;

    // ---- Cells and the caret.
    // Makes a cell of "TEXT", "HEAD" or "FOOT" current (any other area is ignored). A mouse position
    // (x, y not both 0, page coordinates) places the caret under it; `collapse` ends a selection.
    virtual void MoveToCell(int row, int column, int caret, std::string_view area, int x = 0, int y = 0,
                            bool collapse = true);
    virtual KwHit HitTest(int x, int y) const;
    // True when the hit was a row, column or table header and a selection was made.
    virtual bool SelectByHeader(const KwHit& hit, bool extend);
    // phase "DOWN", "MOVE" or "UP"; x, y in page coordinates.
    virtual void DragLine(int x, int y, std::string_view phase, const KwHit& hit);
    // True when the caret could move one character inside the current cell's text.
    virtual bool CaretStep(int key, bool extend);
    // Current cell's value type and the in-cell editing state of its text.
    CFormEditModel CurrentEditor();
    // The value type the typed text of a cell is checked against. Note fields come as a bare
    // "STRING", whose empty character class would refuse every character: they take any character
    // up to their edit length.
    static KwCellType CellTypeOf(const KwCellText& cell, std::string_view area);
    // Typed text (a whole character, or an input method's committed string) at the caret.
    virtual bool TypeText(std::string_view text);
    // Backspace (true) or Delete (false) of one character.
    virtual void DeleteChar(bool backspace);
    // Reads the current cell's text and type again and makes it the entered cell.
    void LoadCurrentCell();
    // Selects the whole text of the current note field, as an edit field does when it is entered,
    // so that typing replaces a proposed value even when it fills the field. Body cells keep the
    // caret at the start.
    void SelectNoteText();
    // The same for any cell, body cells too: a click that enters a cell selects what it holds.
    void SelectCellText();
    bool HasSelection() const;
    bool HasCellSelection() const;  // anchor and current cell differ
    int BodyRowsFitting() const { return GetRowsPerPage(false); }

    // Where the caret of the current cell stands, in page coordinates.
    int CaretX(int caret);
    int EditTextStart(int row, int column, std::string_view area) const;

    // ---- Clipboard, delete, undo.
    virtual bool Copy();
    virtual void Cut();
    virtual void Paste();
    virtual void Delete();
    virtual void DeleteInCell();
    // Several selected cells: emptied, or, for whole body rows, removed.
    virtual void DeleteBlock();
    CFormUndoItem CurrentUndoState();
    void PushUndo(const CFormUndoItem& before);
    void UndoRedo(bool undo);
    const CFormUndoStacks& UndoStacks() const { return m_Undo; }
    // The clipboard text of the selection ("" without one).
    std::string SelectedClipboardText();
    // A clipboard text pasted at the current cell.
    void PasteText(const std::string& text);

    // Enables the context menu's items by their command ids (the action's data) as the view's own
    // update rules say; items of commands it has no rule for stay as they are. The grid shows no
    // menu of its own, the higher view levels extend and show it.
    virtual void UpdateContextMenuStates(QMenu& menu);

    // ---- Commands of the Edit menu.
    void SetPrintMode(bool direct) { m_bPrintDirect = direct; }
    bool IsPrintDirect() const { return m_bPrintDirect; }
    bool IsDeleting() const { return m_bDeleting; }
    bool GetSelectedBlock(KwCellBlock& block) const;
    std::string GetSelectedText();
    void OverlayPrint();
    void SelectAll();
    void PasteMany(const std::string& text);
    void PasteColumn();
    void InsertBlankRow(bool after);
    void Calculator();
    // Find (with the dialog), and the search itself with the current find state.
    void OnFind();
    void FindNext();
    void OnReplace();
    // The search from a start cell within the range; true when a cell was found and made current.
    bool SearchFrom(int column, int row, const KwCellBlock& range);
    // Replace over the range, starting at its first cell; answers the number of cells changed.
    int ReplaceInRange(const KwCellBlock& range);

    // ---- Find state, set by the find dialog.
    std::string m_strFindText;
    std::string m_strReplaceFind;
    std::string m_strReplaceWith;
    bool m_bWholeCell = false;
    KwCellBlock m_FindRange;

    // ---- Hooks of the initial update.
    virtual void OnViewReady1() {}
    virtual void OnViewReady2() {}
    void OnInitialUpdate() override;
    void ResetView() override;

    // The input method asks where the caret is, so its candidate window sits beside it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab and Shift+Tab move between cells, never out of the view.
    bool focusNextPrevChild(bool) override { return false; }

    // Draws the current cell's own text (as typed, left-aligned, scrolled so that the caret stays
    // inside the cell) and its selected characters.
    virtual void DrawEditCell(CFormDC& dc);
    void PlaceCaret() override;
    // The input method's text being composed, shown at the caret until it is committed.
    void DrawPreedit(CFormDC& dc);
    // Keeps the caret of the current cell inside it by scrolling its text.
    void UpdateEditScroll();

    // Key handling of the grid; false for a key it does not take.
    virtual bool OnGridKey(int key, Qt::KeyboardModifiers modifiers);
    void MoveVertical(bool down);
    void MoveHorizontal(bool right, bool keepCaret);
    void MoveEnter();
    void PageRows(bool down);
    void MoveHomeEnd(bool end, bool control);
    void AppendRowIfFilled() override;
    // Nearest row in the direction with note fields; -1 when none.
    int NoteRowWithFields(std::string_view area, int from, int step) const;
    int LastShownRow() const;
    QPoint PagePoint(const QPoint& viewportPoint) const;
    int CaretFromX(int row, int column, std::string_view area, int x);
    void StoreCellText(const CFormEditModel& editor);
    void RegisterEditCommands();
    bool ClipboardHasText() const;
    void Repaint();

    CFormUndoStacks m_Undo;
    bool m_bPrintDirect = false;
    bool m_bDeleting = false;
    // Line drag: hit at the press, start point and last tracker position.
    KwHit m_DragHit;
    QPoint m_DragStart;
    QPoint m_DragLast;
    std::string m_strPreedit;
    // GBK bytes of the current cell's text scrolled out at its left edge.
    int m_nEditFirst = 0;
    // The modifiers of the key or button being handled.
    Qt::KeyboardModifiers m_Modifiers;
};
