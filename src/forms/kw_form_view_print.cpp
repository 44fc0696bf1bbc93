// Printing, print preview and page setup of the grid view. A print job of the print engine asks the
// view for the paper, scales and pages and draws each page with the view's own OnDraw.
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <optional>

#include "core/op_log.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "forms/form_page_fields.h"
#include "forms/form_page_setup_dlg.h"
#include "forms/kw_form_view.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "res/form_view_ids.h"
#include "res/print_ids.h"
#include "ui/kw_wait_wnd.h"
#include "ui/print_engine.h"
#include "ui/print_selection.h"

namespace {

// The form's setting as stored now; nothing when the file cannot be read.
std::optional<CPrintSetting> StoredSetting(CDaoDatabase* db, int key, const std::string& mode) {
    // Only database errors are turned into an empty result. The mode is written into the setting
    // after the load, as OnPageSetup also does with the copy it keeps.
    CPrintSetting stored;
    try {
        stored.Load(db, key, mode);
    } catch (const platform::SqlError&) {
        return std::nullopt;
    }
    stored.FieldMode = mode;
    return stored;
}

// Printer pixels per inch times this give pixels per tenth of a millimetre.
constexpr double kTenthMmPerInch = 0.003937824;

// One print job of the grid view, made on the stack for a single command. The engine drives it
// through the overrides: OnPreparePrinting, OnBeginPrinting, then OnPrepareDC and OnPrint for the
// passes, and OnEndPrinting. PreparePages, UseDevice and PrintPage are public because the preview
// runs without that loop and calls them itself.
class CFormViewPrinter : public CKwPrinter {
  public:
    explicit CFormViewPrinter(CKwFormView& view) : view_(view) {}

    // The preparation without the print dialog: paper, margins, scales, page count.
    bool PreparePages(CPrintInfo& info);
    void PrintPage(QPainter& painter, QPaintDevice& device, int page);
    void UseDevice(const QPaintDevice& device, const PrinterCaps& caps);

  protected:
    // The order matters: DoPreparePrinting needs the page range that PreparePages puts into info,
    // and it is not reached when the paper or the row height makes printing impossible.
    bool OnPreparePrinting(CPrintInfo& info) override {
        return PreparePages(info) && DoPreparePrinting(info);
    }
    void OnPrepareDC(CPrintDC& dc, CPrintInfo& info) override;
    void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) override;
    void OnPrint(CPrintDC& dc, CPrintInfo& info) override;
    // The printer's scales stay for later computations; only the device goes.
    void OnEndPrinting(CPrintDC&, CPrintInfo&) override {
        // The resolution and size are handed back unchanged, so that only the device pointer is
        // cleared.
        view_.SetPrinterDevice(nullptr, view_.Geometry().horzRes, view_.Geometry().horzSize);
    }

  private:
    CKwFormView& view_;
    int page_ = 1;  // the page the current pass prints
};

// Selects the paper, warns about narrow margins, gives the view its printer scales and counts the
// pages. Returns false, after telling the operator, when no printer takes the paper or when not
// one row fits on a page.
bool CFormViewPrinter::PreparePages(CPrintInfo& info) {
    CKwWaitWnd wait;
    const CPrintSetting& s = view_.PrintSetting();
    // PageCopies holds the orientation here. With 1 the paper is asked for as PageWidth by
    // PageLength; otherwise the two change places, so a setting of 2100 by 2970 is requested as
    // 2970 by 2100.
    const bool portrait = s.PageCopies == 1;
    CPrinterSelection* printers = Printers();
    PrinterResolution resolution;
    if (!printers || !printers->SelectPaper(portrait ? s.PageWidth : s.PageLength,
                                            portrait ? s.PageLength : s.PageWidth, resolution)) {
        platform::prompt().message("未安装打印机！", platform::Icon::Stop);
        return false;
    }
    const int ox = printers->MinMarginX();
    const int oy = printers->MinMarginY();
    // Each margin is compared with the printer's smallest one on its axis. The words of the narrow
    // sides are joined into one message, so left and top together give "左上边纸边距太小！". This only
    // warns; the job goes on.
    const std::pair<bool, const char*> sides[] = {
        {s.PageLeft < ox, "左"}, {s.PageTop < oy, "上"}, {s.PageRight < ox, "右"}, {s.PageBottom < oy, "下"}};
    std::string narrow;
    for (const auto& [small, word] : sides)
        if (small) narrow += word;
    if (!narrow.empty()) platform::prompt().message(narrow + "边纸边距太小！", platform::Icon::Stop);

    // At 600 pixels per inch the first two scales are about 2.363 pixels per tenth of a
    // millimetre, and the third is 6 pixels per hundredth of an inch. They are set before the
    // layout and the row count, which are asked for in printer terms.
    view_.SetPrinterScales(resolution.x * kTenthMmPerInch, resolution.y * kTenthMmPerInch,
                           resolution.y * 0.01, ox, oy);
    view_.PreparePrintLayout();
    // Zero rows must stop the job: the first row of a page is the page number less one times this
    // count, so every page would start at row 0.
    const int rows = view_.GetRowsPerPage(true);
    if (rows == 0) {
        platform::prompt().message("行距太大，或纸张太小！", platform::Icon::Stop);
        return false;
    }
    info.SetMinPage(1);
    info.SetMaxPage(view_.GetPageCount(true));
    printers->SetPrintOrientation(s.PageCopies == 0 ? 1 : 0);
    return true;
}

// Turns the engine's pass into a page number and keeps it for OnPrint. A page below 1 or beyond
// the last one ends the job.
void CFormViewPrinter::OnPrepareDC(CPrintDC&, CPrintInfo& info) {
    const PrintRange& r = info.range;
    page_ = view_.PrintedPage(info.currentPage, r.fromPage, r.toPage, r.minPage, r.maxPage);
    if (page_ < 1 || page_ > r.maxPage) {
        info.continuePrinting = false;
        return;
    }
    // With 20 rows to a page, page 3 starts at body row 40, rows being counted from 0.
    view_.SetPrintFirstRow((page_ - 1) * view_.GetRowsPerPage(true));
}

void CFormViewPrinter::OnBeginPrinting(CPrintDC& dc, CPrintInfo&) {
    UseDevice(dc.Device(), dc.Caps());
}

// Replaces the scales PreparePages took from the selected paper with those of the device really
// painted on, and keeps the margin offsets found there. The view holds only a pointer to the
// device, so it must be cleared before the device goes.
void CFormViewPrinter::UseDevice(const QPaintDevice& device, const PrinterCaps& caps) {
    // The pages are laid out for the device they are painted on.
    const CFormViewGeometry& geo = view_.Geometry();
    view_.SetPrinterScales(caps.logPixelsX * kTenthMmPerInch, caps.logPixelsY * kTenthMmPerInch,
                           caps.logPixelsY * 0.01, geo.offsetX, geo.offsetY);
    view_.SetPrinterDevice(&device, caps.horzRes, caps.horzSize);
}

void CFormViewPrinter::OnPrint(CPrintDC& dc, CPrintInfo&) {
    PrintPage(dc.Painter(), dc.Device(), page_);
}

// Works out the first row itself instead of relying on OnPrepareDC, since the preview comes here
// without it. The same row goes to the view and to the drawing context.
void CFormViewPrinter::PrintPage(QPainter& painter, QPaintDevice& device, int page) {
    const int first = (page - 1) * view_.GetRowsPerPage(true);
    view_.SetPrintFirstRow(first);
    CPainterFormDC dc(painter, &device, true, first, view_.Geometry().GetPenUnit(true));
    dc.SetOverlay(view_.IsOverlayPrinting());
    view_.OnDraw(dc);
}

}  // namespace

// The pass comes first here but last in ParityPage. Callers take a result below 1 as the end of
// the printing.
int CKwFormView::PrintedPage(int pass, int from, int to, int minPage, int maxPage) const {
    return ParityPage(0, from, to, minPage, maxPage, pass);
}

bool CKwFormView::Print(int command) {
    CFormViewPrinter job(*this);
    return job.Print(command);
}

// Does by hand what the engine does for a real job: prepare the pages, take over the device, paint
// every pass. Either early return happens before a device is set, so nothing has to be undone
// there.
void CKwFormView::PrintPreview() {
    CFormViewPrinter job(*this);
    CPrintInfo info;
    if (!job.PreparePages(info)) return;
    CPrinterSelection* printers = printerSelection();
    std::unique_ptr<QPrinter> printer = printers ? printers->CreatePrinter() : nullptr;
    if (!printer) return;
    job.UseDevice(*printer, MeasurePrinter(*printer));
    const int pages = info.range.maxPage;
    QPrintPreviewDialog preview(printer.get(), this);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // The dialog may ask for painting more than once, so each request starts again at pass 1.
    // Capturing locals by reference holds because exec returns only after the dialog is closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* device) {
        QPainter painter(device);
        for (int pass = 1; pass <= pages; ++pass) {
            const int page = PrintedPage(pass, 1, pages, 1, pages);
            if (page < 1) break;
            // A printer begins on its first page, so a new page is started only between pages;
            // doing it on pass 1 would put a blank sheet in front.
            if (pass > 1) device->newPage();
            job.PrintPage(painter, *device, page);
        }
    });
    preview.exec();
    // The printer is destroyed on return, so the view must not keep the pointer to it.
    SetPrinterDevice(nullptr, m_Geo.horzRes, m_Geo.horzSize);
}

void CKwFormView::OnPageSetup() {
    CPrintSetting& setting = m_Geo.setting;
    // Widths dragged on the screen go into the setting before the copy is taken, so the dialog
    // starts from them and they do not count as a change.
    setting.Widths.assign(m_Geo.widths.begin(), m_Geo.widths.end());
    CPrintSetting copy = setting;
    CFormPageSetupDlg dialog(&copy, m_nPrintKey, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok && !(copy == setting)) {
        setting = copy;
        UpdateScrollSizes(true);
    }
    // The row height may have changed, and a caret keeps the height it was created with, so it is
    // made anew. This also runs after a cancelled dialog.
    if (m_bEditable && m_bHasFocus) {
        DestroyCaret();
        CreateCaret(m_Geo.GetAreaHeight(m_Cur.area, false));
        ShowCaretIfVisible(true);
    }
    if (!ok) return;
    setting = copy;
    ApplyColumnWidths();
    CDaoDatabase* db = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
    // Without a year database the new set-up still applies to this window but is not stored.
    if (!db) return;
    try {
        // Another operator may have saved this form's set-up since it was read: that is not undone.
        if (m_nLoadedPrintKey != m_nPrintKey || m_LoadedSetting.FieldMode != setting.FieldMode) {
            m_LoadedSetting.Load(db, m_nPrintKey, setting.FieldMode);
            m_LoadedSetting.FieldMode = setting.FieldMode;
            m_nLoadedPrintKey = m_nPrintKey;
        }
        const std::string mode = setting.FieldMode;
        // m_LoadedSetting is the base the save is checked against. The result becomes the next
        // base, so a second set-up in the same window is compared with what was just stored.
        m_LoadedSetting = setting.SaveOver(db, m_nPrintKey, mode, m_LoadedSetting);
        m_LoadedSetting.FieldMode = mode;
    } catch (const StoreRefusal& refusal) {
        // Another operator's setting stays: the window takes it, so that a page set-up made again
        // starts from it and is saved over it.
        std::string told = std::string("页面设置未能保存：") + refusal.what();
        if (const std::optional<CPrintSetting> stored = StoredSetting(db, m_nPrintKey, setting.FieldMode)) {
            TakeStoredSetting(*stored);
            told += "\n窗口已换用现存的页面设置，可重新设置。";
        }
        platform::prompt().message(told, platform::Icon::Stop);
        return;
    } catch (const platform::SqlError& error) {
        // The window goes on using the new setting although it was not stored.
        platform::prompt().message("页面设置未能保存：" + platform::saveFailureReason(error),
                                   platform::Icon::Stop);
        return;
    }
    ShareStoredSetting();
    if (m_pDoc) CKwOpLog(res::kLogFormPageSetup, "设置了“" + m_pDoc->GetTitle() + "”的页面属性");
    viewport()->update();
}
