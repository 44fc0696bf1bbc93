#pragma once
// The fourth level of the form view chain and the base of the module views: the layout, cells and
// read-only state of the form document, body cells in their column formats, the total line under
// the body with its caption and cell borders, print preview (also for overlay printing) with the
// frame's bars out of the way, reading the data again, and reopening the form for File/New and
// File/Open.
#include <string_view>
#include <vector>

#include "forms/form_totals.h"
#include "forms/kw_third_view.h"

class QListWidget;

class CForthView : public CThirdView {
    Q_OBJECT

  public:
    explicit CForthView(CKwDoc* doc, QWidget* parent = nullptr);

    // Works out the total line of the page drawn and draws it.
    virtual void ComputeTotals(CFormDC& dc);
    virtual void GetTotalCaption(CFormDC& dc);
    virtual void DrawTotals(CFormDC& dc);
    virtual void DrawFormFootLines(int column, CFormDC& dc);
    // Asked first for every cell drawn; non-zero when the module view drew the cell itself.
    virtual int DrawOwnCell(CFormDC& /*dc*/, int /*row*/, int /*column*/, std::string_view /*area*/) {
        return 0;
    }
    virtual void DrawTotalFrame(CFormDC& dc);
    // The total line on screen drawn again at once (after a cell changed).
    virtual void RefreshTotals();
    // Adds one body row to the sums of the total line; a module view leaves rows out.
    virtual void AddRowToTotals(int row, std::vector<double>& sums);
    // An editable view shows the main frame's info box at each layout reset.
    virtual bool UsesInfoBox() { return true; }
    // Formats the shown totals with their columns' decimals and draws them.
    virtual void FormatTotal(std::vector<std::string>& texts, CFormDC& dc);

    void ResetLayout() override;
    const CFormDef* GetFormDef() override;
    void DrawCellText(CFormDC& dc, int row, int column, std::string_view area) override;

    // The list of the main frame's info box, where module views write their findings (null when
    // the program has no main frame).
    QListWidget* GetInfoBoxList() const;
    // Reads the document's data again and shows it.
    void Refresh();
    // Print preview; overlay preview first turns overlay printing on.
    void OnPrintPreview(bool overlay);
    virtual void OnEndPrintPreview();
    // File/New (open false) and File/Open: the document closes and its form opens again.
    void ReopenForm(bool open);

  protected:
    void DrawExtra(CFormDC& dc) override;
    void PrepareTitleAreas(CFormDC& dc) override;
    bool HasTotalLine() const { return Geometry().AreaRows(FormArea::kFormFoot) > 0; }

  private:
    void RegisterViewCommands();
    // The bars hidden during a preview, as they were before it.
    struct BarStates {
        bool toolBar = false;
        bool templateBox = false;
        bool infoBox = false;
        bool statusBar = false;
    };
    BarStates HideBars();
    void RestoreBars(const BarStates& states);

    // The columns of the total line being worked out.
    std::vector<KwTotalColumn> m_TotalColumns;
    BarStates m_SavedBars;
};
