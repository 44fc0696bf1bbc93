// The report on paper: page setup (57605, dialog 831), print (57607, 57608), preview (57609), the
// print modes by row and by column (43325, 43326) and the calculator on the selection (43002, F12).
// A print job of the print engine asks the document for the pages and draws each page's blocks of
// cells with the view's own cell painting.
//
// The sheet keeps its paper as laid out (a landscape sheet with the paper's length across); the
// printer is given the paper upright and turned, so the printed page has the laid-out size and the
// page walk and the printable rectangle both read the stored size as it is.
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <string>

#include "platform/prompt.h"
#include "reports/bb_page_setup_dlg.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/print_ids.h"
#include "res/report_ids.h"
#include "ui/calc_dlg.h"
#include "ui/print_engine.h"
#include "ui/print_selection.h"

namespace {

constexpr int kTypingUndo = 1;

// Printer pixels per tenth of a millimetre.
double FactorOf(int resolution, int size) {
    return size > 0 ? resolution * 0.1 / size : 0.0;
}

int PenUnitOf(const PrinterCaps& caps) {
    return caps.horzSize > 0 ? std::max(1, caps.horzRes / (caps.horzSize * 4)) : 1;
}

// Why a sheet gives no page: no cells, fixed rows or columns taking every one, or no room on paper.
std::string NothingToPrint(const CKwbbDoc& doc) {
    const CKwbbData& sheet = doc.m_dataMain;
    CBbRect body;
    if (sheet.nRowNum <= 0 || sheet.nColNum <= 0) return "报表没有行、栏，没有可打印的内容！";
    if (!doc.GetSheetLengthWidth(body))
        return "固定参照行、栏占满了整张报表，没有可打印的内容！\n请在“打印页面设置”中减少固定行数或固定栏数"
               "。";
    return "页边距和固定参照行、栏占满了纸张，没有打印正文的地方！\n请在“打印页面设置”中调整页边距、固定行数"
           "、"
           "固定栏数或打印比例。";
}

class CKwbbPrinter : public CKwPrinter {
  public:
    explicit CKwbbPrinter(CKwbbView& view) : view_(view), doc_(view.Document()) {}

    // Paper, margin warnings and the page count, without the print dialog.
    bool PreparePages(CPrintInfo& info);
    void UseDevice(const PrinterCaps& caps);
    void PrintPage(QPainter& painter, const PrinterCaps& caps, int index) {
        view_.PrintPage(painter, caps, printable_, index, pages_);
    }
    int Pages() const { return pages_; }

  protected:
    bool OnPreparePrinting(CPrintInfo& info) override {
        return PreparePages(info) && DoPreparePrinting(info);
    }
    void OnBeginPrinting(CPrintDC& dc, CPrintInfo&) override { UseDevice(dc.Caps()); }
    void OnPrint(CPrintDC& dc, CPrintInfo& info) override {
        PrintPage(dc.Painter(), dc.Caps(), info.currentPage - 1);
    }

  private:
    CKwbbView& view_;
    CKwbbDoc& doc_;
    int pages_ = 0;
    int minMarginX_ = 0;
    int minMarginY_ = 0;
    QRect printable_;
};

bool CKwbbPrinter::PreparePages(CPrintInfo& info) {
    const CKwbbData& sheet = doc_.m_dataMain;
    const bool landscape = sheet.IsLandscape();
    CPrinterSelection* printers = Printers();
    PrinterResolution resolution;
    const int width = landscape ? sheet.sizePaper.y : sheet.sizePaper.x;
    const int length = landscape ? sheet.sizePaper.x : sheet.sizePaper.y;
    if (!printers || !printers->SelectPaper(width, length, resolution)) {
        platform::prompt().message("未安装打印机！", platform::Icon::Stop);
        return false;
    }
    // The printer's minimum margins are those of the upright paper; a turned page swaps them.
    minMarginX_ = landscape ? printers->MinMarginY() : printers->MinMarginX();
    minMarginY_ = landscape ? printers->MinMarginX() : printers->MinMarginY();
    const CBbRect& bound = sheet.rectBound;
    const std::pair<bool, const char*> sides[] = {{bound.left < minMarginX_, "左"},
                                                  {bound.top < minMarginY_, "上"},
                                                  {bound.right < minMarginX_, "右"},
                                                  {bound.bottom < minMarginY_, "下"}};
    const char* narrow = nullptr;
    for (const auto& [small, word] : sides)
        if (small) narrow = word;
    if (narrow) platform::prompt().message(std::string(narrow) + "边纸边距太小！", platform::Icon::Stop);

    const CBbPair pages = doc_.CountPages(sheet.nLpFact);
    if (pages.x * pages.y == 0) {
        platform::prompt().message(NothingToPrint(doc_), platform::Icon::Stop);
        return false;
    }
    doc_.m_nPagesAcross = pages.x;
    doc_.m_nPagesDown = pages.y;
    doc_.m_nFirstPageCol = 0;
    doc_.m_nFirstPageRow = 0;
    doc_.m_nLastPageCol = pages.x - 1;
    doc_.m_nLastPageRow = pages.y - 1;
    pages_ = pages.x * pages.y;
    info.SetMinPage(1);
    info.SetMaxPage(pages_);
    printers->SetPrintOrientation(landscape ? 1 : 0);
    return true;
}

void CKwbbPrinter::UseDevice(const PrinterCaps& caps) {
    doc_.m_dPrintFactorX = FactorOf(caps.horzRes, caps.horzSize);
    doc_.m_dPrintFactorY = FactorOf(caps.vertRes, caps.vertSize);
    printable_ = view_.GetPrintableRect(caps, minMarginX_, minMarginY_);
}

// One band of columns or rows of a printed page, and whether it closes the page's edge.
struct Band {
    int first = 0;
    int end = 0;
    bool closes = false;
};

// The bands across (or down) a page: fixed leading part, the page's body part and fixed trailing
// part; printed one body column (row) per strip, the three repeat for every body column (row).
std::vector<Band> PageBands(int leading, int first, int end, int trailingFirst, int count, bool perStrip) {
    const bool closesBody = trailingFirst >= count;
    std::vector<Band> bands;
    const auto strip = [&](int from, int to) {
        if (leading > 0) bands.push_back({0, leading, false});
        bands.push_back({from, to, closesBody});
        if (!closesBody) bands.push_back({trailingFirst, count, true});
    };
    if (!perStrip) {
        strip(first, end);
    } else {
        for (int index = first; index < end; ++index)
            strip(index, index + 1);
    }
    return bands;
}

}  // namespace

QRect CKwbbView::GetPrintableRect(const PrinterCaps& caps, int minMarginX, int minMarginY) const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const CBbRect& bound = sheet.rectBound;
    const int width = sheet.sizePaper.x - bound.left - bound.right;
    const int height = sheet.sizePaper.y - bound.top - bound.bottom;
    if (width <= 0 || height <= 0) return {};
    const double fx = FactorOf(caps.horzRes, caps.horzSize);
    const double fy = FactorOf(caps.vertRes, caps.vertSize);
    return QRect(static_cast<int>((bound.left - minMarginX) * fx),
                 static_cast<int>((bound.top - minMarginY) * fy), static_cast<int>(width * fx),
                 static_cast<int>(height * fy));
}

void CKwbbView::PrintPage(QPainter& painter, const PrinterCaps& caps, const QRect& printable, int index,
                          int count) {
    const CKwbbData& sheet = m_doc.m_dataMain;
    CBbRect body;
    if (printable.isEmpty() || !m_doc.GetSheetLengthWidth(body) || m_doc.m_nPagesAcross <= 0 ||
        m_doc.m_nPagesDown <= 0)
        return;
    // Page order "先栏后行" numbers the pages along a row of pages first.
    const bool acrossFirst = (sheet.nPrintMode & 1) != 0;
    const int pageColumn =
        m_doc.m_nFirstPageCol + (acrossFirst ? index % m_doc.m_nPagesAcross : index / m_doc.m_nPagesDown);
    const int pageRow =
        m_doc.m_nFirstPageRow + (acrossFirst ? index / m_doc.m_nPagesAcross : index % m_doc.m_nPagesDown);
    const CBbRect page = m_doc.GetPageRect(pageColumn, pageRow);
    if (page.right <= page.left || page.bottom <= page.top) return;

    CBbPrintPass pass;
    pass.factorX = FactorOf(caps.horzRes, caps.horzSize);
    pass.factorY = FactorOf(caps.vertRes, caps.vertSize);
    pass.scale = sheet.nLpFact > 0 ? sheet.nLpFact : 100;
    pass.penUnit = PenUnitOf(caps);
    pass.pageNumber = index + 1;
    pass.pageCount = count;
    CKwbbGeometry geometry(sheet, false, false, pass.factorX, pass.factorY);
    geometry.SetZoom(pass.scale);

    const std::vector<Band> columns =
        PageBands(body.left, page.left, page.right, body.right, sheet.nColNum, m_doc.m_bPrintByCol);
    const std::vector<Band> rows =
        PageBands(body.top, page.top, page.bottom, body.bottom, sheet.nRowNum, m_doc.m_bPrintByRow);
    painter.save();
    painter.setClipRect(printable.adjusted(0, 0, 2 * pass.penUnit, 2 * pass.penUnit));
    int y = printable.top();
    for (const Band& rowBand : rows) {
        int x = printable.left();
        for (const Band& columnBand : columns) {
            PrintBlock(painter, {columnBand.first, rowBand.first, columnBand.end, rowBand.end}, {x, y},
                       columnBand.closes, rowBand.closes, pass);
            x += geometry.ColumnX(columnBand.end) - geometry.ColumnX(columnBand.first);
        }
        y += geometry.RowY(rowBand.end) - geometry.RowY(rowBand.first);
    }
    painter.restore();
}

bool CKwbbView::Print(int command) {
    CKwbbPrinter job(*this);
    return job.Print(command);
}

void CKwbbView::PrintPreview() {
    CKwbbPrinter job(*this);
    CPrintInfo info;
    if (!job.PreparePages(info)) return;
    CPrinterSelection* printers = printerSelection();
    std::unique_ptr<QPrinter> printer = printers ? printers->CreatePrinter() : nullptr;
    if (!printer) return;
    job.UseDevice(MeasurePrinter(*printer));
    if (m_onPreview) m_onPreview(true);
    QPrintPreviewDialog preview(printer.get(), this);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&job](QPrinter* device) {
        QPainter painter(device);
        const PrinterCaps caps = MeasurePrinter(*device);
        job.UseDevice(caps);
        for (int index = 0; index < job.Pages(); ++index) {
            if (index > 0) device->newPage();
            job.PrintPage(painter, caps, index);
        }
    });
    preview.exec();
    if (m_onPreview) m_onPreview(false);
}

void CKwbbView::OnPageSetup() {
    CKwbbData& sheet = m_doc.m_dataMain;
    if (IsEmptySheet()) return;
    const bool landscape = sheet.IsLandscape();
    CBbPageSetupDlg dialog(this);
    dialog.m_bColumnsFirst = (sheet.nPrintMode & 1) != 0;
    dialog.m_bLandscape = landscape;
    dialog.m_arrColBreaks = sheet.aColBreaks;
    dialog.m_arrRowBreaks = sheet.aRowBreaks;
    dialog.m_rectBound = sheet.rectBound;
    dialog.m_rectStatic = sheet.rectStatic;
    dialog.m_nPaperWidth = landscape ? sheet.sizePaper.y : sheet.sizePaper.x;
    dialog.m_nPaperLength = landscape ? sheet.sizePaper.x : sheet.sizePaper.y;
    dialog.m_nScale = sheet.nLpFact;
    dialog.m_nRows = sheet.nRowNum;
    dialog.m_nCols = sheet.nColNum;
    dialog.m_arrRowHeight = sheet.aRowHeight;
    dialog.m_arrColWidth = sheet.aColWidth;
    if (dialog.exec() != QDialog::Accepted) return;
    sheet.nPrintMode = (dialog.m_bColumnsFirst ? 1 : 0) + (dialog.m_bLandscape ? 2 : 0);
    sheet.aColBreaks = dialog.m_arrColBreaks;
    sheet.aRowBreaks = dialog.m_arrRowBreaks;
    sheet.rectBound = dialog.m_rectBound;
    sheet.rectStatic = dialog.m_rectStatic;
    sheet.sizePaper = dialog.m_bLandscape ? CBbPair{dialog.m_nPaperLength, dialog.m_nPaperWidth}
                                          : CBbPair{dialog.m_nPaperWidth, dialog.m_nPaperLength};
    sheet.nLpFact = dialog.m_nScale;
    ++m_doc.m_nChangeCount[bb::kChangeOther];
}

void CKwbbView::OnCalculator() {
    setFocus();
    m_doc.ClampSelection();
    CKwbbData& sheet = m_doc.m_dataMain;
    const bool writable = !IsEmptySheet() && !m_doc.m_bReadOnly;
    // The calculator sends its result into a field; the cell takes it from there.
    QLineEdit field;
    CCalcDlg dialog(writable ? &field : nullptr, m_doc.GetSelSumExpression(), this);
    if (dialog.exec() != QDialog::Accepted || !writable) return;
    const std::size_t index = sheet.CellIndex(sheet.ptCur.x, sheet.ptCur.y);
    if (index >= sheet.aCells.size()) return;
    m_doc.CloseTypingUndo();
    CBbUndoEntry entry;
    entry.m_nKind = kTypingUndo;
    entry.m_strText = sheet.aCells[index];
    m_doc.PushUndo(entry, true, true, true);
    m_doc.SetLayerText(sheet.ptCur.x, sheet.ptCur.y, dialog.Result(), m_doc.m_nEditMode);
    // Typing that follows goes into an undo step of its own.
    m_doc.CloseTypingUndo();
    MoveCurrentCell(sheet.ptCur.x, sheet.ptCur.y);
}

void CKwbbView::RegisterPrintCommands() {
    const auto sheet = [this](CommandState& state) { state.Enable(!IsEmptySheet()); };
    Commands().On(
        res::kCmdPageSetup, [this] { OnPageSetup(); }, sheet);
    Commands().On(
        res::kCmdPrint, [this] { Print(res::kCmdPrint); }, sheet);
    Commands().On(res::kCmdPrintDirect, [this] { Print(res::kCmdPrintDirect); });
    Commands().On(
        res::kCmdPrintPreview, [this] { PrintPreview(); }, sheet);
    Commands().On(
        res::kCmdPrintByRow, [this] { m_doc.TogglePrintByRow(); },
        [this](CommandState& state) { state.SetCheck(m_doc.m_bPrintByRow); });
    Commands().On(
        res::kCmdPrintByCol, [this] { m_doc.TogglePrintByCol(); },
        [this](CommandState& state) { state.SetCheck(m_doc.m_bPrintByCol); });
    Commands().On(res::kCmdCalculator, [this] { OnCalculator(); });
}
