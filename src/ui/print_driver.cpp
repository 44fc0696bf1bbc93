/*
 * Connects the print jobs to Qt's printers, with a PDF printer beside the system's so that there
 * is one to use even without any installed. A printer is named by a string and its paper and
 * orientation by a DeviceMode; configure applies both to a QPrinter, for measuring as well as for
 * printing, so the two agree. NameOf and ModeOf go the other way and read the choice back from a
 * QPrinter. When systemPrinters_ is off, the queries here answer for the PDF printer alone.
 */
#include "ui/print_driver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <cmath>

namespace {

// PDF files are written at a printer's usual resolution, so that the pixel arithmetic of the jobs
// keeps its precision.
constexpr int kPdfResolution = 600;
// Identifiers for papers the system knows by no number of its own.
constexpr int kFirstUnnumberedPaper = 0x1000;

// Rounds instead of truncating, so 215.9 mm gives 2159 even if the product falls just below it.
int tenths(qreal millimetres) {
    return static_cast<int>(std::lround(millimetres * 10.0));
}

// The fallback number is used only when the size has no Windows number.
PrinterPaper paperOf(const QPageSize& size, int fallbackId) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const int id = size.windowsId() > 0 ? size.windowsId() : fallbackId;
    return {id, tenths(mm.width()), tenths(mm.height())};
}

// Every standard size Qt knows, then the user-defined size: a PDF page can have any size.
std::vector<PrinterPaper> pdfPapers() {
    std::vector<PrinterPaper> papers;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        // Sizes without a Windows number are skipped, so the fallback of 0 is not used here.
        if (size.isValid() && size.windowsId() > 0) papers.push_back(paperOf(size, 0));
    }
    papers.push_back({kUserDefinedPaper, 0, 0});
    return papers;
}

QPageSize pageSizeOf(const DeviceMode& mode) {
    // 2100 x 2970 becomes 210 x 297 mm. The fuzzy match lets a size that is slightly off still be
    // recognised as a standard one.
    return QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyMatch);
}

// Without a mode the printer keeps its own paper and orientation. Both are set before the margins,
// because the minimum margins are read from the resulting page layout.
void configure(QPrinter& printer, const std::string& name, const DeviceMode* mode) {
    if (name == QtPrinterDriver::kPdfPrinter) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(kPdfResolution);
    } else {
        printer.setPrinterName(QString::fromStdString(name));
    }
    if (mode) {
        // A paper without dimensions, such as the user-defined entry of 0 x 0, leaves the page
        // size alone.
        if ((mode->fields & DeviceMode::kPaperSizeField) && mode->paperWidth > 0 && mode->paperLength > 0)
            printer.setPageSize(pageSizeOf(*mode));
        if (mode->fields & DeviceMode::kOrientationField)
            printer.setPageOrientation(mode->orientation == DeviceMode::kLandscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    }
    // The origin of the drawing is the top-left corner of what the printer can print.
    printer.setFullPage(false);
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
}

}  // namespace

const std::string QtPrinterDriver::kPdfPrinter = "PDF";

// Tries the system's default printer, then the first one available, then PDF, so the answer is not
// empty.
std::optional<std::string> QtPrinterDriver::DefaultPrinter() {
    if (systemPrinters_) {
        QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
            name = QPrinterInfo::availablePrinterNames().first();
        if (!name.isEmpty()) return name.toStdString();
    }
    return kPdfPrinter;
}

// Answers the default paper, upright: A4 for PDF and for a printer that reports no valid default,
// nothing for a printer the system does not know.
std::optional<DeviceMode> QtPrinterDriver::CurrentMode(const std::string& printer) {
    QPageSize size(QPageSize::A4);
    if (printer != kPdfPrinter) {
        if (!systemPrinters_) return std::nullopt;
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
        if (info.isNull()) return std::nullopt;
        if (info.defaultPageSize().isValid()) size = info.defaultPageSize();
    }
    const PrinterPaper paper = paperOf(size, 0);
    return DeviceMode{DeviceMode::kPaperSizeField | DeviceMode::kOrientationField, DeviceMode::kPortrait,
                      paper.id, paper.width, paper.length};
}

std::vector<PrinterPaper> QtPrinterDriver::Papers(const std::string& printer) {
    if (printer == kPdfPrinter) return pdfPapers();
    std::vector<PrinterPaper> papers;
    if (!systemPrinters_) return papers;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
    const QList<QPageSize> sizes = info.supportedPageSizes();
    // The fallback number comes from the position, which keeps it unique within the list: an
    // unnumbered size in third place gets 0x1002.
    for (int i = 0; i < sizes.size(); ++i)
        papers.push_back(paperOf(sizes[i], kFirstUnnumberedPaper + i));
    if (info.supportsCustomPageSizes()) papers.push_back({kUserDefinedPaper, 0, 0});
    return papers;
}

// Sets up a temporary printer just to read its capabilities; nothing is printed.
std::optional<PrinterCaps> QtPrinterDriver::Measure(const std::string& printer, const DeviceMode& mode) {
    if (printer != kPdfPrinter && !systemPrinters_) return std::nullopt;
    QPrinter device(QPrinter::HighResolution);
    configure(device, printer, &mode);
    if (!device.isValid()) return std::nullopt;
    return MeasurePrinter(device);
}

// The caller owns the printer. Unlike Measure, this does not ask whether it is valid.
std::unique_ptr<QPrinter> QtPrinterDriver::CreatePrinter(const std::string& printer, const DeviceMode* mode) {
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    configure(*device, printer, mode);
    return device;
}

bool QtPrinterDriver::RunPrintDialog(QPrinter& printer, PrintRange& range) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    dialog.setMinMax(range.minPage, range.maxPage);
    dialog.setFromTo(range.fromPage, range.toPage);
    // On cancel the range stays as it was.
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.printRange() == QPrinter::PageRange) {
        range.fromPage = printer.fromPage();
        range.toPage = printer.toPage();
    } else {
        // Any choice other than a page range prints everything.
        range.fromPage = range.minPage;
        range.toPage = range.maxPage;
    }
    return true;
}

// The set-up only chooses a printer and its paper: its button says so instead of "Print", and the
// PDF printer is offered beside the system's, so a machine without printers still has one.
bool QtPrinterDriver::RunPrintSetup(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    dialog.setWindowTitle(QStringLiteral("打印机设置"));
    // The button is looked up in the dialog's own button boxes; a dialog without one keeps its
    // text.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("选用此打印机"));
    return dialog.exec() == QDialog::Accepted;
}

// A printer without a name counts as PDF too, so the answer can go back into configure as it is.
std::string QtPrinterDriver::NameOf(const QPrinter& printer) const {
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()) return kPdfPrinter;
    return printer.printerName().toStdString();
}

// The layout gives its page size upright even in landscape, so width and length are not swapped;
// the orientation carries the turn.
DeviceMode ModeOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const PrinterPaper paper = paperOf(layout.pageSize(), kUserDefinedPaper);
    return DeviceMode{
        DeviceMode::kPaperSizeField | DeviceMode::kOrientationField,
        layout.orientation() == QPageLayout::Landscape ? DeviceMode::kLandscape : DeviceMode::kPortrait,
        paper.id, paper.width, paper.length};
}

// The sizes cover the area inside the margins, as the page is turned. Millimetres are cut to whole
// ones: 201.6 gives 201.
PrinterCaps MeasurePrinter(const QPrinter& printer) {
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect pixels = layout.paintRectPixels(dpi);
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    return {printer.logicalDpiX(), printer.logicalDpiY(),        pixels.width(),
            pixels.height(),       static_cast<int>(mm.width()), static_cast<int>(mm.height())};
}
