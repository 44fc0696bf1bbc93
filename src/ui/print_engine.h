#pragma once
// A print job that is not a view: it owns a paper size and print fields, runs the whole print loop
// (print dialog or output file, document and pages) and in its base form prints one page on which
// every field is drawn at its place. Subclasses change the page count and contents through the
// virtual operations. Lengths on paper are tenths of a millimetre; drawing is in printer pixels.
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ui/print_dc.h"
#include "ui/print_driver.h"
#include "ui/print_field.h"

class QPrinter;
class CPrinterSelection;

// The print-job record: page range, current page, flags and the drawing rectangle.
struct CPrintInfo {
    // "No last page": the job decides in OnPrepareDC when to stop.
    static constexpr int kNoEnd = 0xFFFF;

    bool direct = false;           // no print dialog (print direct)
    bool continuePrinting = true;  // cleared by OnPrepareDC to end the job
    bool printToFile = false;      // the output goes to a file the user chooses
    PrintRange range{1, kNoEnd, 1, kNoEnd};
    int currentPage = 1;
    QRect drawRect;
    std::unique_ptr<QPrinter> printer;  // the printer device, once prepared

    CPrintInfo();
    ~CPrintInfo();
    void SetMinPage(int page) { range.minPage = page; }
    void SetMaxPage(int page) { range.maxPage = page; }
};

class CKwPrinter {
  public:
    CKwPrinter();
    virtual ~CKwPrinter();
    CKwPrinter(const CKwPrinter&) = delete;
    CKwPrinter& operator=(const CKwPrinter&) = delete;

    // Runs the job: command 57608 prints direct, any other shows the print dialog. True when the
    // document was printed to its end.
    bool Print(int commandId);

    // Paper size stored as the row (group, 0) "纸张尺寸" with "width length".
    void ReadPaperSize(int group, CDaoDatabase* db);
    void SavePaperSize(int group, CDaoDatabase* db) const;

    // Draws one field at its place in its font.
    void DrawField(CPrintDC& dc, const CPrintField& field) const;

    int m_nPaperWidth = 2100;
    int m_nPaperLength = 2970;
    std::vector<CPrintField> m_Fields;

  protected:
    // Selects the paper, sets the page range to 1..1 and runs the standard preparation.
    virtual bool OnPreparePrinting(CPrintInfo& info);
    // The print dialog (or the output file of a file printer) and the printer device.
    virtual bool DoPreparePrinting(CPrintInfo& info);
    virtual void OnPrepareDC(CPrintDC& dc, CPrintInfo& info);
    virtual void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info);
    // Draws every field.
    virtual void OnPrint(CPrintDC& dc, CPrintInfo& info);
    virtual void OnEndPrinting(CPrintDC& dc, CPrintInfo& info);

    // The application's printer; null when none is installed.
    CPrinterSelection* Printers() const;
    // Selects the paper of the given upright size; shows "未安装打印机！" and answers false when
    // there is no printer.
    bool SelectPaper(int width, int length) const;

  private:
    bool ChooseOutputFile(CPrintInfo& info) const;
    bool RunPages(CPrintDC& dc, CPrintInfo& info);
};

// The document name of a job: the main window's title cut to 31 GBK bytes.
std::string PrintDocumentName();
// The title of the printed document: the active document window's caption, else the program's title.
std::string PrintDocumentTitle();
// The file name proposed for printing to a file: the active document window's caption (else the program's
// title) and ".pdf".
std::string PrintFileProposal();
