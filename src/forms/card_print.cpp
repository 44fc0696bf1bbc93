/*
 * Prints or previews a card as a single page. PreparePrinting picks paper and orientation and sets
 * first printer scales; UseDevice then replaces them with those of the actual device before
 * PrintPage runs the caller's draw function on it. A print job goes through the CKwPrinter
 * overrides, whereas PreviewCard calls the same three steps itself. Both change the layout's
 * printer scales and offsets but not its screen scales.
 */
#include "forms/card_print.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <string>

#include "core/print_helpers.h"
#include "forms/card_layout.h"
#include "forms/form_page_draw.h"
#include "platform/prompt.h"
#include "ui/kw_wait_wnd.h"
#include "ui/print_engine.h"
#include "ui/print_selection.h"

namespace {

class CCardPrinter : public CKwPrinter {
  public:
    // The layout and the draw function are held by reference, so both must outlive the job;
    // PrintCard and PreviewCard keep it within their own call.
    CCardPrinter(CCardLayout& layout, bool overlay, const CardPageDraw& draw)
        : layout_(layout), overlay_(overlay), draw_(draw) {}

    bool Prepare(CPrintInfo& info) {
        // The wait window is destroyed when this returns, before DoPreparePrinting goes on.
        CKwWaitWnd wait;
        return layout_.PreparePrinting(info);
    }
    // The page is laid out for the device it is painted on.
    void UseDevice(const PrinterCaps& caps) {
        layout_.SetPrinterResolution(caps.logPixelsX, caps.logPixelsY);
    }
    void PrintPage(QPainter& painter, QPaintDevice& device) {
        CPainterFormDC dc(painter, &device, true, 0, GetPrintScale(&device));
        // The draw function receives only the context, so overlay printing has to be set on it
        // first.
        dc.SetOverlay(overlay_);
        draw_(dc);
    }

  protected:
    bool OnPreparePrinting(CPrintInfo& info) override { return Prepare(info) && DoPreparePrinting(info); }
    void OnBeginPrinting(CPrintDC& dc, CPrintInfo&) override { UseDevice(dc.Caps()); }
    void OnPrint(CPrintDC& dc, CPrintInfo&) override { PrintPage(dc.Painter(), dc.Device()); }

  private:
    CCardLayout& layout_;
    bool overlay_;
    const CardPageDraw& draw_;
};

}  // namespace

bool CCardLayout::PreparePrinting(CPrintInfo& info) {
    CPrinterSelection* printers = printerSelection();
    PrinterResolution resolution;
    const bool turned = landscape != 0;
    // The layout holds the paper turned for landscape, while the printer is given the upright
    // sheet and the orientation separately: 2970 x 2100 goes out as 2100 x 2970.
    if (!printers || !printers->SelectPaper(turned ? paperLength : paperWidth,
                                            turned ? paperWidth : paperLength, resolution)) {
        platform::prompt().message("未安装打印机！", platform::Icon::Stop);
        return false;
    }
    printers->SetPrintOrientation(landscape);
    printOffsetX = printers->MinMarginX();
    printOffsetY = printers->MinMarginY();
    const std::pair<bool, const char*> sides[] = {{printMargins.left < printOffsetX, "左"},
                                                  {printMargins.top < printOffsetY, "上"},
                                                  {printMargins.right < printOffsetX, "右"},
                                                  {printMargins.bottom < printOffsetY, "下"}};
    std::string narrow;
    for (const auto& [small, word] : sides)
        if (small) narrow += word;
    // Narrow margins only bring a message that names the sides together; the job goes on.
    if (!narrow.empty()) platform::prompt().message(narrow + "边纸边距太小！", platform::Icon::Stop);
    SetPrinterResolution(resolution.x, resolution.y);
    info.SetMinPage(1);
    info.SetMaxPage(1);
    return true;
}

bool PrintCard(CCardLayout& layout, int command, bool overlay, const CardPageDraw& draw) {
    CCardPrinter job(layout, overlay, draw);
    return job.Print(command);
}

void PreviewCard(CCardLayout& layout, bool overlay, const CardPageDraw& draw, QWidget* parent) {
    CCardPrinter job(layout, overlay, draw);
    CPrintInfo info;
    if (!job.Prepare(info)) return;
    CPrinterSelection* printers = printerSelection();
    std::unique_ptr<QPrinter> printer = printers ? printers->CreatePrinter() : nullptr;
    if (!printer) return;
    job.UseDevice(MeasurePrinter(*printer));
    QPrintPreviewDialog preview(printer.get(), parent);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // The signal comes again whenever the preview needs its pages anew, and the local painter ends
    // the document each time. Job can be captured by reference because exec returns before it is
    // gone.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&job](QPrinter* device) {
        QPainter painter(device);
        job.PrintPage(painter, *device);
    });
    preview.exec();
}
