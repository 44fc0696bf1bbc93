#pragma once
// The spreadsheet view of a report document: the working sheet as a grid with column letters across
// the top and row numbers down the left, scrolled by whole columns and rows. It draws the cells with
// their backgrounds, lines, aligned texts with inline font changes and spans, keeps the current cell
// with its caret, and turns mouse and keys into selections and typing into the cell's current layer.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <functional>
#include <string>

#include "reports/kwbb_doc.h"
#include "reports/kwbb_geometry.h"
#include "shell/command_router.h"

class QMenu;
class QPainter;
struct PrinterCaps;

// One printed block of cells: where the sheet is drawn on paper and which edges close it.
struct CBbPrintPass {
    double factorX = 0.0;  // printer pixels per tenth of a millimetre
    double factorY = 0.0;
    int scale = 100;  // print scale in percent
    int penUnit = 1;  // pixels of a thin line
    int pageNumber = 0;
    int pageCount = 0;
    int lastColumn = -1;  // the block's closing column and row; -1 where the block does not close
    int lastRow = -1;
    int firstColumn = 0;
    int firstRow = 0;
};

class CKwbbView : public QAbstractScrollArea, public CommandTarget {
    Q_OBJECT

  public:
    // What a mouse point hits.
    enum HitKind {
        kHitNothing = 0,
        kHitHeading = 1,
        kHitBorder = 2,
        kHitHiddenBorder = 3,
        kHitCell = 10,
        kHitCurrentCell = 11
    };

    explicit CKwbbView(CKwbbDoc& document, QWidget* parent = nullptr);
    ~CKwbbView() override;

    CKwbbDoc& Document() const { return m_doc; }
    // The pane's place in the frame's splitter: only the first pane row shows column headings and only
    // the first pane column row headings.
    void SetPane(int row, int column);
    int PaneRow() const { return m_nPaneRow; }
    int PaneColumn() const { return m_nPaneCol; }
    // Sets the first shown column or row without telling the other panes.
    void SetFirstCell(int column, int row);
    // Every pane of the frame repaints (this one alone without a frame).
    void RedrawAllPanes();
    CKwbbGeometry Geometry() const;
    int FirstColumn() const { return m_nFirstCol; }
    int FirstRow() const { return m_nFirstRow; }
    // Scrolls so that the column or row is the first shown (kept inside the sheet).
    void ScrollToColumn(int column);
    void ScrollToRow(int row);
    // The sheet pixel shown at the viewport's top-left corner.
    QPoint ScrollPosition() const;

    // Makes the cell current (the caret at the end of its text when `caretAtEnd`).
    void MoveCurrentCell(int column, int row);
    // The cell (or heading) under a viewport point: kind, and the column and row (-1 for a heading).
    int HitTest(const QPoint& point, int& column, int& row) const;
    // A heading border under a viewport point: kHitBorder or kHitHiddenBorder with the column (row -1)
    // or the row (column -1) whose size it sets; kHitNothing elsewhere.
    int HitTestBorder(const QPoint& point, int& column, int& row);
    // A heading border dragged: phase 0 grabs, 1 moves, 2 lets go and applies the size.
    void DragBorder(int phase, const QPoint& point);
    // Keys and typed text as the events deliver them; true when handled.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnChar(const QString& text);
    // Brings the current cell into the shown area.
    void EnsureCellVisible();
    // The text of the current cell's layer being edited.
    std::string CurrentText() const;
    // What the current cell shows: the edited layer's text; in a sub-table a cell that keeps a
    // mother text takes no sub-table text, so it shows that text as the other cells do.
    std::string ShownCurrentText() const;
    // The caret rectangle in viewport pixels (empty when there is none).
    QRect CaretRect() const;

    // Fills the format bar's boxes and keeps them and the status text in step with the current cell.
    std::function<void()> m_onSelectionChanged;
    // Told when this pane scrolled, so that the panes of its splitter column (or row) follow.
    std::function<void(CKwbbView& pane)> m_onScrolled;
    // Repaints every pane of the frame.
    std::function<void()> m_redrawAll;
    // The status bar pane texts ("%s栏,%d行" goes to pane 2).
    std::function<void(int pane, const std::string& text)> m_setStatusText;

    // Applies a zoom in percent; a changed zoom counts as a change of the report.
    void SetZoom(int zoom);
    // Applies a font face or size to the current cell or area through its inline codes.
    void ApplyFontFace(const std::string& face);
    void ApplyFontSize(int size);
    // The texts "%s栏,%d行" of the current cell.
    std::string CurrentCellText() const;

    // ---- Clipboard (kwbb_view_clipboard.cpp). The cells of an area go out as rows of TAB-separated
    // texts of the edit layer without font codes, each row ended by a line feed.
    // True when text was put on the clipboard: an area, or a non-empty text selection.
    bool OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    // Empties the selected text, or the edit layer of every cell of the selected area.
    void ClearSelection();
    // The items of the right-click menu with their states.
    void FillContextMenu(QMenu& menu);

    // ---- Paper (kwbb_view_print.cpp). Print (57607, 57608 without the dialog) and preview (57609)
    // use the page setup of the sheet (57605, dialog 831).
    bool Print(int command);
    void PrintPreview();
    void OnPageSetup();
    // Told before a preview opens and after it closed (the frame hides and shows its format bar).
    std::function<void(bool previewing)> m_onPreview;
    // The rectangle on paper the cells go to, in printer pixels from the printable area's corner;
    // empty when the margins leave no room.
    QRect GetPrintableRect(const PrinterCaps& caps, int minMarginX, int minMarginY) const;
    // Draws page `index` (from 0) of `count` with the printer's capabilities.
    void PrintPage(QPainter& painter, const PrinterCaps& caps, const QRect& printable, int index, int count);
    // Draws the cells of `block` with the block's top-left cell at `place` (kwbb_view_paint.cpp).
    void PrintBlock(QPainter& painter, const CBbRect& block, const QPoint& place, bool closeRight,
                    bool closeBottom, CBbPrintPass pass);
    // Every pane of the frame with new scroll sizes (a zoom changes how many rows make a page).
    std::function<void()> m_updateAllPanes;
    // Sets the bars' ranges and page steps (as many columns and rows as fit the pane).
    void UpdateScrollBars();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // ---- Commands (kwbb_view_commands.cpp).
    void RegisterCommands();
    void OnInsertRowsCols();
    void OnCalculate();
    void OnStyle(int id, char on, char off);
    void OnAlign(int value);
    void OnLines(int sides, bool sideColours, int inner);
    void Replay(bool fromUndo);
    void RegisterClipboardCommands();
    // ---- Format and structure dialogs (kwbb_view_format.cpp).
    void RegisterFormatCommands();
    void OnFontDialog();
    void OnLineDialog();
    void OnAlignDialog();
    void OnNumFormatDialog();
    void OnRowColSizeDialog();
    void OnDeleteRowsCols();
    void OnVariableTable();
    void OnPasswords();
    // Applies lines or alignment to the target and records the undo step when something changed.
    void ApplyBorders(const CKwbbDoc::BorderChange& change);
    void ApplyAlignment(int horizontal, int vertical, bool applyHorizontal, bool applyVertical);
    // Audit (F7) and consolidation (F8) of the open sub-table (kwbb_view_checks.cpp).
    void RegisterCheckCommands();
    void OnAudit();
    void OnSum();
    // Rows and columns, no further areas, and an area or a text selection.
    bool CanCopy() const;
    // The report module type's copy of the last copied area with its font codes.
    std::string* ClipCells() const;

    // ---- Painting (kwbb_view_paint.cpp).
    void DrawHeaders(QPainter& painter, const CKwbbGeometry& geometry) const;
    void DrawHeaderCell(QPainter& painter, const QRect& rect, const QString& text, bool selected) const;
    void DrawCells(QPainter& painter, const CKwbbGeometry& geometry) const;
    void DrawCellText(QPainter& painter, const CKwbbGeometry& geometry, int column, int row) const;
    void DrawCellLines(QPainter& painter, const CKwbbGeometry& geometry, int column, int row) const;
    void DrawCurrentCell(QPainter& painter, const CKwbbGeometry& geometry) const;

    // ---- Input (kwbb_view_input.cpp).
    void ClickSelect(int kind, int column, int row, Qt::KeyboardModifiers modifiers, const QPoint& point);
    void DragSelect(const QPoint& point);
    void MoveVertical(int key, Qt::KeyboardModifiers modifiers);
    void MoveHorizontal(int key, Qt::KeyboardModifiers modifiers);
    void CollapseSelection(int key, Qt::KeyboardModifiers modifiers);
    void DeleteChar(bool before);
    void HomeEnd(bool home, Qt::KeyboardModifiers modifiers);
    void Page(bool down, Qt::KeyboardModifiers modifiers);
    // The caret index nearest to an x inside the current cell (viewport pixels).
    int CaretIndexAt(int x) const;
    // The width in pixels of the first `printable` bytes of the current cell's text.
    int TextWidth(const std::string& text, int printable) const;
    bool IsEmptySheet() const;
    // The next shown row or column from `from` in the direction (+1/-1); -1 when none.
    int NextShownRow(int from, int step) const;
    int NextShownColumn(int from, int step) const;
    void SelectionChanged();
    void ApplyBorderDrag();
    void ShowDragSize(int phase);
    void RegisterPrintCommands();
    void OnCalculator();
    // The columns (rows) that fit the pane from `first` on, forward or back; at least one.
    int ColumnsThatFit(int first, bool forward) const;
    int RowsThatFit(int first, bool forward) const;
    void OnScrollAction(bool horizontal, int action);

    CKwbbDoc& m_doc;
    int m_nPaneRow = 0;
    int m_nPaneCol = 0;
    int m_nFirstCol = 0;
    int m_nFirstRow = 0;
    int m_nHitKind = kHitNothing;
    QPoint m_ptHitCell{-1, -1};
    QPoint m_ptMouse;
    bool m_bCapture = false;
    QBasicTimer m_timer;
    int m_nDragBorder = -1;  // viewport x of a dragged column border, y of a row border; -1 none
    int m_nDragOffset = 0;
    bool m_bFocus = false;
    // Set while cells are drawn on paper.
    const CBbPrintPass* m_pPrint = nullptr;
};
