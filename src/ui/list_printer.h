#pragma once
// Prints a list as a ruled table: a title, the page head, a heading row and as many body rows as fit,
// and the page foot, on as many pages as the items need. The list's settings are loaded afresh for
// each print from the database the list names.
#include <QFont>
#include <array>
#include <string>
#include <vector>

#include "ui/list_print_layout.h"
#include "ui/list_print_settings.h"
#include "ui/print_engine.h"

// One column of a list as printing reads it.
struct ListPrintColumn {
    int width = 0;  // screen pixels
    std::string heading;
    int format = 0;  // the low two bits: 0 left, 1 right, 2 centre, 3 left
};

// What a list gives its printer: columns in order, items and their texts.
class CListPrintSource {
  public:
    virtual ~CListPrintSource() = default;
    // False past the last column.
    virtual bool GetPrintColumn(int index, ListPrintColumn& column) const = 0;
    virtual int GetPrintItemCount() const = 0;
    virtual std::string GetPrintItemText(int item, int column) const = 0;
};

class CListPrinter : public CKwPrinter {
  public:
    CListPrinter() = default;

    // The owner sets the list number and the title here before printing.
    CListPrintSettings m_Settings;

    // The list to print and the database that keeps its settings (both borrowed for the job).
    void SetList(const CListPrintSource* list) { list_ = list; }
    void SetDatabase(CDaoDatabase* db) { db_ = db; }

  protected:
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnPrepareDC(CPrintDC&, CPrintInfo&) override {}
    void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) override;
    void OnPrint(CPrintDC& dc, CPrintInfo& info) override;
    void OnEndPrinting(CPrintDC&, CPrintInfo&) override {}

  private:
    struct Column {
        int width = 0;
        std::string heading;
        int align = 0;
    };

    void ReadColumns();
    bool WarnSmallMargins() const;
    // Draws the lines of a page head or foot from `top` down; answers the bottom of the last band.
    int DrawPageLines(CPrintDC& dc, const std::vector<std::string>& lines, int band, int top,
                      const CPrintInfo& info) const;
    void DrawTable(CPrintDC& dc, const CPrintInfo& info, int top) const;
    void SelectBand(CPrintDC& dc, int band) const;
    // Draws the text of a band or cell: clipped to the rectangle, on white, its top at `y`.
    void DrawText(CPrintDC& dc, int x, int y, const QRect& rect, std::string_view text) const;

    const CListPrintSource* list_ = nullptr;
    CDaoDatabase* db_ = nullptr;
    std::vector<Column> columns_;
    std::vector<std::string> headLines_;
    std::vector<std::string> footLines_;
    int items_ = 0;
    int rowsPerPage_ = 0;
    int pageCount_ = 1;
    ListPageMeasures pixels_;     // the page in printer pixels, once printing began
    std::array<QFont, 4> fonts_;  // the bands' fonts on the printer
    int penWidth_ = 1;
};
