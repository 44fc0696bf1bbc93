#pragma once
// The grid view at the root of every form view: it owns the page model of a form (areas, columns,
// note fields, margins, fonts and colours through CFormViewGeometry), paints the table lines, the
// cells and the selection on the screen and on printed pages, scrolls by body rows, keeps its own
// caret, prints and previews through the print engine, and runs the page setup of the form.
//
// Cell contents come through the virtual hooks. A view made with a document lays itself out from
// the document's form and draws the document's cells; without one it shows the default layout.
// Subclasses replace the hooks with their own behaviour; one that replaces ResetView or ResetLayout
// calls ResetView() again at the end of its constructor, since the base constructor cannot reach
// an override.
#include <QAbstractScrollArea>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_definition.h"
#include "forms/form_page_draw.h"
#include "forms/form_view_geometry.h"
#include "forms/kw_doc.h"
#include "shell/command_router.h"

class CKwDoc;
class QMenu;
class QTimer;
class QPaintDevice;

// The widths of texts on the screen, or on the printer a job prints on.
class CFormViewMetrics : public FormTextMetrics {
  public:
    int TextWidth(std::string_view text, const KwLogFont& font, bool printing) const override;
    const QPaintDevice* printer = nullptr;  // set while a job prints
};

// A cell position of the view: area, row, column and the caret's byte index in the cell's text.
struct KwCellPos {
    int caret = 0;
    int row = 0;
    int column = 0;
    std::string area = "TEXT";
    bool operator==(const KwCellPos&) const = default;
};

class CKwFormView : public QAbstractScrollArea, public CommandTarget, public KwDocView {
    Q_OBJECT

  public:
    // The view of a document (may be null: the default layout with no contents).
    explicit CKwFormView(CKwDoc* doc, QWidget* parent = nullptr);
    ~CKwFormView() override;

    CKwDoc* GetDocument() const { return m_pDoc; }
    CFormViewGeometry& Geometry() { return m_Geo; }
    const CFormViewGeometry& Geometry() const { return m_Geo; }
    CPrintSetting& PrintSetting() { return m_Geo.setting; }
    const CFormDef& ViewDefinition() const { return m_Def; }

    // ---- The hooks, in slot order.
    virtual void ResetLayout();
    virtual void InsertRow(int count);
    virtual void DrawExtra(CFormDC& dc);
    virtual void DrawCellText(CFormDC& dc, int row, int column, std::string_view area);
    virtual bool GetCellText(int row, int column, std::string_view area, KwCellText& cell, int flag);
    virtual void SetCellText(int row, int column, std::string_view area, const std::string& text);
    virtual bool CanEditCell(int row, int column, std::string_view area);
    virtual void OnCellChanged(const std::string& text, int row, int column, std::string_view area);
    virtual void InsertRows(int first, int last, int count);
    virtual void OnEnterCell(int row, int column, std::string_view area);
    virtual void OnLeaveCell(int row, int column, std::string_view area);
    virtual int GetRowsPerPage(bool printing) const;
    virtual int GetColumnTextX(int column, bool printing, std::string_view area, int row,
                               bool fromNoteList) const;
    virtual int GetColumnX(int column, bool printing, std::string_view area, int row) const;
    virtual int GetAreaRowY(int row, const FormDevice& device, std::string_view area) const;
    virtual void DrawSelection(CFormDC& dc);
    virtual void DrawTableLines(CFormDC& dc);
    virtual void DrawAreaText(int row, CFormDC& dc, std::string_view text, std::string_view alignment,
                              std::string_view area);
    // Aligned ("LEFT", "MID", "RIGHT") inside the cell (row, position) of the area, clipped to it; or
    // "PERCENT": at the place `position` thousandths of the usable width, unclipped.
    virtual void DrawCell(int row, int position, CFormDC& dc, std::string_view text, std::string_view mode,
                          std::string_view area, int yOffset);
    virtual void ResetView();
    virtual void FreeColumnWidths();
    virtual void AppendRowIfFilled();
    virtual bool CanAddRows();
    virtual void PreparePrintLayout();
    // The page a print job draws in its pass `pass` over the range from..to (clamped to
    // minPage..maxPage), 0 when the job stops there; here every page of the range in turn.
    virtual int PrintedPage(int pass, int from, int to, int minPage, int maxPage) const;

    // ---- Hooks of the page drawing.
    // Title, notes and heading blocks; the default is LayoutTitleAreas.
    virtual void PrepareTitleAreas(CFormDC& dc);
    virtual void PrepareNoteField(CFormHeadNote& /*note*/) {}
    virtual std::int32_t GetCellColor(int row, int column, std::string_view area);

    // ---- Painting a page.
    virtual void OnDraw(CFormDC& dc);
    void LayoutTitleAreas(CFormDC& dc);
    void DrawHeadingBlocks(CFormDC& dc, const CFormDef& def, std::string_view area,
                           std::string_view alignment);
    void DrawBlockText(CFormDC& dc, const KwRect& box, std::string_view text, int lineHeight,
                       std::string_view alignment);
    void DrawCellFrame(int row, int column, std::string_view area, bool on);

    // ---- Geometry for the device in use.
    KwRect GetCellRect(int row, int column, std::string_view area, const FormDevice& device) const;
    int GetRowTop(int row, const FormDevice& device, std::string_view area) const;
    int GetScrollTop() const;
    FormDevice ScreenDevice() const { return {false, GetScrollTop()}; }
    int GetPageCount(bool printing) const { return m_Geo.GetPageCount(printing); }
    void SetAreaRows(int body, int heading, int underBody, int head, int foot);
    int DefineColumns(const std::vector<int>& widths) { return m_Geo.DefineColumns(widths); }
    void DefineNoteCells(std::string_view area, int row, const std::vector<CKwPairArray::Pair>& fields) {
        m_Geo.DefineNoteCells(area, row, fields);
    }
    void ApplyColumnWidths() { m_Geo.ApplyColumnWidths(); }

    // The frame's initial update: scroll sizes for the client, everything repainted.
    virtual void OnInitialUpdate() { UpdateScrollSizes(true); }

    // ---- Scrolling.
    void UpdateScrollSizes(bool repaint);
    void OnVScroll(ScrollAction action, int thumb = 0);
    void EnsureRowVisible();

    // ---- Current cell, selection and caret.
    const KwCellPos& CurrentCell() const { return m_Cur; }
    const KwCellPos& Anchor() const { return m_Anchor; }
    void SetCurrentCell(const KwCellPos& cell) { m_Cur = cell; }
    void SetAnchor(const KwCellPos& cell) { m_Anchor = cell; }
    bool IsEditable() const { return m_bEditable; }
    void SetEditable(bool on) { m_bEditable = on; }
    void ShowCaretIfVisible(bool show);
    // Places the caret on the current cell at its caret index.
    virtual void PlaceCaret();
    bool IsCaretShown() const { return m_bCaretShown; }
    // The caret's box in the viewport.
    QRect CaretRect() const;
    static constexpr int kCaretWidth = 2;

    // ---- Printing and page setup.
    bool IsOverlayPrinting() const { return m_bOverlay; }
    void SetOverlayPrinting(bool on) { m_bOverlay = on; }
    // Print (57607 with the print dialog, 57608 direct); true when the pages were printed.
    bool Print(int command);
    void PrintPreview();
    // The page setup command: dialog 850 on a copy of the print setting.
    void OnPageSetup();
    // The stored print setting of this window's form becomes what the window shows and what its next
    // page set-up compares with.
    void TakeStoredSetting(const CPrintSetting& stored);
    // The other windows of this program on the same form and mode take the setting just stored.
    void ShareStoredSetting() const;
    // The print-setting key: a module number; the mode text lives in the setting.
    int PrintKey() const { return m_nPrintKey; }
    void SetPrintKey(int key, const std::string& mode);
    // The printer's scales and page of a print job (set by the job).
    void SetPrinterScales(double sx, double sy, double fontScale, int offsetX, int offsetY);
    void SetPrinterDevice(const QPaintDevice* device, int horzRes, int horzSize);
    void SetPrintFirstRow(int row) { m_nPrintFirstRow = row; }

    // ---- KwDocView.
    bool HasUnsavedEdits() const override { return m_bChanged; }
    void ClearUnsavedEdits() override { m_bChanged = false; }

    // Hands the client size to the layout.
    void UpdateClientSize();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The layout of a document: its displayed columns, heading rows and note fields.
    void LayoutFromDocument();
    // The view's definition copy: the document's, else the stored form of the print key.
    void LoadViewDefinition();
    void CreateCaret(int height);
    // Moves the caret to a point of the viewport.
    void SetCaretPos(int x, int y);
    void DestroyCaret();
    void HideCaret();
    void ShowCaret();
    void RegisterCommands();

    CKwDoc* m_pDoc;  // not owned
    CFormViewMetrics m_Metrics;
    CFormViewGeometry m_Geo{m_Metrics};
    CFormDef m_Def;
    bool m_bLayoutReady = false;

    bool m_bEditable = false;
    bool m_bChanged = false;
    bool m_bMouseSelect = false;
    int m_nCapture = 0;
    std::string m_strCellType;
    int m_nCellWidth = 0;
    int m_nCellParam = 0;
    KwCellPos m_Cur;
    KwCellPos m_Anchor;
    KwCellPos m_Entered;
    std::string m_strEnteredText;
    std::unique_ptr<QMenu> m_pMenu;
    int m_nPrintKey = 0;
    // The stored print setting as read (or last saved) for key m_nLoadedPrintKey: the page set-up's
    // save compares it with what is stored then.
    CPrintSetting m_LoadedSetting;
    int m_nLoadedPrintKey = -1;
    bool m_bCaretShown = false;
    bool m_bHasFocus = false;
    bool m_bOverlay = false;
    int m_nPrintFirstRow = 0;

  private:
    QWidget* m_pCaret = nullptr;
    QTimer* m_pBlink = nullptr;
    int m_nCaretHeight = 0;
};

// The view factory of a document template whose documents show in the grid view: the editing view
// (CSecondView), a child of `parent`, registered with the document.
QWidget* MakeFormView(CKwDoc& document, QWidget* parent);
