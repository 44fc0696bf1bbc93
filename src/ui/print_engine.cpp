/*
 * Runs a print job from paper choice to last page. Print gets a page range and a printer device
 * from OnPreparePrinting, builds a CPrintDC on that device and prints the pages between
 * OnBeginPrinting and OnEndPrinting, with the main window disabled meanwhile. One CPrintInfo
 * passes through these virtual steps and carries the range, the current page and the flag that
 * ends the job. The base steps print a single page of fields, whose places in tenths of a
 * millimetre are turned into pixels from what the device reports.
 */
#include "ui/print_engine.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QWidget>
#include <algorithm>

#include "core/print_helpers.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "res/print_ids.h"
#include "ui/dialog_host.h"
#include "ui/print_fonts.h"
#include "ui/print_scan.h"
#include "ui/print_selection.h"

namespace {

constexpr int kPaperSizeItem = 0;
constexpr const char* kPaperSizeName = "纸张尺寸";
// Printer pixels per tenth of a millimetre times this give a height in hundredths of an inch.
constexpr double kHundredthInchPerTenthMm = 2.5394735772853;

QWidget* mainWindow() {
    return ui::dialogHost().MainWindow();
}

// Keeps the main window disabled while pages are printed, so no command starts meanwhile.
class MainWindowLock {
  public:
    MainWindowLock() : window_(mainWindow()) {
        if (window_) window_->setEnabled(false);
    }
    ~MainWindowLock() { Release(); }
    MainWindowLock(const MainWindowLock&) = delete;
    MainWindowLock& operator=(const MainWindowLock&) = delete;
    // Clears the pointer, so the destructor does nothing after an explicit release and still
    // enables the window on a path that skipped it.
    void Release() {
        if (window_) window_->setEnabled(true);
        window_ = nullptr;
    }

  private:
    QWidget* window_;
};

}  // namespace

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

namespace {

std::string MainWindowTitle() {
    QWidget* window = mainWindow();
    return window ? window->windowTitle().toStdString() : platform::applicationTitle();
}

}  // namespace

std::string PrintDocumentName() {
    return platform::gbkLeft(MainWindowTitle(), 31);
}

// Tries the active document window's caption, then the application title, then the main window's
// title, moving on while the text is blank.
std::string PrintDocumentTitle() {
    QString caption;
    if (QWidget* window = mainWindow())
        if (const auto* area = window->findChild<QMdiArea*>())
            if (const QMdiSubWindow* active = area->activeSubWindow()) caption = active->windowTitle();
    if (caption.trimmed().isEmpty()) caption = QString::fromStdString(platform::applicationTitle());
    if (caption.trimmed().isEmpty()) caption = QString::fromStdString(MainWindowTitle());
    return caption.trimmed().toStdString();
}

std::string PrintFileProposal() {
    QString caption = QString::fromStdString(PrintDocumentTitle());
    // Characters that other file systems refuse in a name are written as "_", so the file can be copied
    // anywhere.
    for (QChar& c : caption)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20) c = u'_';
    return caption.trimmed().toStdString() + ".pdf";
}

CKwPrinter::CKwPrinter() = default;
CKwPrinter::~CKwPrinter() = default;

CPrinterSelection* CKwPrinter::Printers() const {
    return printerSelection();
}

bool CKwPrinter::SelectPaper(int width, int length) const {
    PrinterResolution resolution;
    CPrinterSelection* printers = Printers();
    if (!printers || !printers->SelectPaper(width, length, resolution)) {
        platform::prompt().message("未安装打印机！", platform::Icon::Stop);
        return false;
    }
    return true;
}

bool CKwPrinter::Print(int commandId) {
    // Owns the printer device and is declared before the CPrintDC built on it, so the device is
    // destroyed last.
    CPrintInfo info;
    info.direct = commandId == res::kCmdPrintDirect;
    // An override may answer true without having set a device, hence the second test. Leaving here
    // or at the file choice calls neither OnBeginPrinting nor OnEndPrinting.
    if (!OnPreparePrinting(info) || !info.printer) return false;
    if (info.printToFile && !ChooseOutputFile(info)) return false;

    QPrinter& printer = *info.printer;
    // A PDF is titled by the document it shows (the main window's title names the year file's
    // path); a job on a printer's queue has the short name.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    printer.setDocName(QString::fromStdString(pdf ? PrintDocumentTitle() : PrintDocumentName()));
    CPrintDC dc(printer);
    OnBeginPrinting(dc, info);
    MainWindowLock lock;
    if (!dc.StartDoc()) {
        // The window is enabled before the message appears, and OnEndPrinting still runs because
        // OnBeginPrinting already has.
        lock.Release();
        OnEndPrinting(dc, info);
        platform::prompt().message("无法启动打印作业。");
        return false;
    }
    const bool completed = RunPages(dc, info);
    // RunPages answers false only when a new page could not be started; the job is then aborted
    // before the document is closed.
    if (!completed) printer.abort();
    dc.EndDoc();
    lock.Release();
    OnEndPrinting(dc, info);
    return completed;
}

bool CKwPrinter::ChooseOutputFile(CPrintInfo& info) const {
    const auto path = platform::prompt().chooseSaveFile("印出到文件", PrintFileProposal(),
                                                        "打印机文件 (*.pdf);;所有文件 (*)");
    if (!path) return false;
    info.printer->setOutputFileName(QString::fromStdString(*path));
    return true;
}

// Prints from fromPage to toPage, backwards when the range is reversed: 5 to 3 gives step -1,
// prints 5, 4 and 3, and stops when currentPage reaches 2. With kNoEnd as the end, only a cleared
// continuePrinting or a failed new page stops the loop.
bool CKwPrinter::RunPages(CPrintDC& dc, CPrintInfo& info) {
    const PrintRange& range = info.range;
    auto clamp = [&](int page) {
        // std::clamp needs its lower bound not above the upper one, so a maximum below the minimum
        // is raised to it.
        return std::clamp(page, range.minPage, std::max(range.minPage, range.maxPage));
    };
    const int start = clamp(range.fromPage);
    const int end = clamp(range.toPage);
    const int step = end >= start ? 1 : -1;
    bool firstPage = true;
    for (info.currentPage = start; end == CPrintInfo::kNoEnd || info.currentPage != end + step;
         info.currentPage += step) {
        // Asked before the page is started, so a job that ends here leaves no blank page behind.
        // OnPrepareDC runs again once the page exists, so an override must bear two calls for the
        // same page.
        OnPrepareDC(dc, info);
        if (!info.continuePrinting) break;
        info.drawRect = QRect(0, 0, dc.Caps().horzRes, dc.Caps().vertRes);
        // The document's first page starts with the document; each further one is a new page.
        if (!firstPage && !info.printer->newPage()) return false;
        firstPage = false;
        OnPrepareDC(dc, info);
        OnPrint(dc, info);
        // Lets the windows repaint between pages while key and mouse input stays held back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool CKwPrinter::OnPreparePrinting(CPrintInfo& info) {
    if (!SelectPaper(m_nPaperWidth, m_nPaperLength)) return false;
    info.SetMinPage(1);
    info.SetMaxPage(1);
    return DoPreparePrinting(info);
}

bool CKwPrinter::DoPreparePrinting(CPrintInfo& info) {
    PrintRange& range = info.range;
    if (range.maxPage < range.minPage) range.maxPage = range.minPage;
    // The full range is set before the dialog, so direct and file jobs, which skip it, print every
    // page. An untouched default maximum thus reaches RunPages as kNoEnd.
    range.fromPage = range.minPage;
    range.toPage = range.maxPage;
    CPrinterSelection* printers = Printers();
    if (!printers) return false;
    info.printer = printers->CreatePrinter();
    if (!info.printer) return false;
    // A printer that writes files has no dialog: its output file is asked for instead.
    if (printers->WritesFiles()) {
        info.printToFile = true;
        return true;
    }
    if (info.direct) return true;
    return printers->RunPrintDialog(*info.printer, range);
}

void CKwPrinter::OnPrepareDC(CPrintDC&, CPrintInfo&) {}

void CKwPrinter::OnBeginPrinting(CPrintDC&, CPrintInfo&) {}

void CKwPrinter::OnPrint(CPrintDC& dc, CPrintInfo&) {
    for (const CPrintField& field : m_Fields)
        DrawField(dc, field);
}

void CKwPrinter::OnEndPrinting(CPrintDC&, CPrintInfo&) {}

// Parses text such as "2100 2970": the length is read from where the width ended. A missing row or
// unreadable width changes nothing; an unreadable length keeps the old length beside the new
// width.
void CKwPrinter::ReadPaperSize(int group, CDaoDatabase* db) {
    CSysCsRow row;
    if (CSysCsRow(db).Read(group, kPaperSizeItem, row) <= 0) return;
    std::size_t end = 0;
    const auto width = ScanInt(row.CsVal, &end);
    if (!width) return;
    m_nPaperWidth = *width;
    if (const auto length = ScanInt(std::string_view(row.CsVal).substr(end))) m_nPaperLength = *length;
}

void CKwPrinter::SavePaperSize(int group, CDaoDatabase* db) const {
    CSysCsRow row;
    row.Set(group, kPaperSizeItem, kPaperSizeName,
            std::to_string(m_nPaperWidth) + " " + std::to_string(m_nPaperLength));
    CSysCsRow(db).Replace(row);
}

void CKwPrinter::DrawField(CPrintDC& dc, const CPrintField& field) const {
    const PrinterCaps& caps = dc.Caps();
    // Pixels per tenth of a millimetre: 4724 pixels over 200 mm give 2.362. A reported size of 0
    // gives factor 0 instead of a division by zero.
    const double px = caps.horzSize > 0 ? caps.horzRes * 0.1 / caps.horzSize : 0.0;
    const double py = caps.vertSize > 0 ? caps.vertRes * 0.1 / caps.vertSize : 0.0;

    KwLogFont font;
    GetDefaultLogFont(font);
    // With 2.362 pixels per tenth of a millimetre, a height of 20 becomes 119.96 and is cut to
    // 119. The positive result makes MakeDeviceFont fit the whole line height, not just the
    // characters.
    font.lfHeight = static_cast<int>(field.fontHeight * py * kHundredthInchPerTenthMm);
    font.lfWeight = field.weight;
    font.lfItalic = static_cast<std::uint8_t>(field.italic);
    font.lfUnderline = static_cast<std::uint8_t>(field.underline);
    font.lfFaceName = field.face;
    const int x = static_cast<int>(field.x * px);
    const int y = static_cast<int>(field.y * py);

    const QFont previous = dc.SelectFont(MakeDeviceFont(font, font.lfHeight, &dc.Device()));
    // Must follow SelectFont, since the line height is measured in the font just selected.
    const int lineHeight = dc.GetTextExtent("A").height();
    std::vector<std::string> lines;
    const int count = field.SplitLines(lines);
    // Moves the first line up by half of the added lines: three lines of 40 pixels at y 500 go to
    // 460, 500 and 540. SplitLines gives at least one line, so the shift is never negative.
    int top = y - (count - 1) * lineHeight / 2;
    for (const std::string& line : lines) {
        dc.TextOut(x, top, line);
        top += lineHeight;
    }
    dc.SelectFont(previous);
}
