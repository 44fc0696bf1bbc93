#pragma once
// The printer driver as the print services see it: which printers there are, their papers, what a
// device context with given settings reports, and the printer device a job paints on. The program
// uses the system's printers through Qt; where none is installed, a PDF printer stands in, which
// writes every job to a file the user chooses. Tests give the selection a driver of their own.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/print_paper_choice.h"

#include <QPrinter>

// What a device context of the printer reports (the device capabilities the jobs read).
struct PrinterCaps {
    int logPixelsX = 0;  // pixels per inch
    int logPixelsY = 0;
    int horzRes = 0;  // printable area in device pixels
    int vertRes = 0;
    int horzSize = 0;  // printable area in whole millimetres
    int vertSize = 0;
};

// The settings a job prints with: the printer's device mode, reduced to what the jobs change.
struct DeviceMode {
    static constexpr int kOrientationField = 1;
    static constexpr int kPaperSizeField = 2;
    static constexpr int kPortrait = 1;
    static constexpr int kLandscape = 2;

    int fields = 0;  // which of orientation and paper size are set
    int orientation = kPortrait;
    int paperSize = 0;    // the printer's paper identifier
    int paperWidth = 0;   // tenths of a millimetre, the paper upright
    int paperLength = 0;  // tenths of a millimetre
    bool operator==(const DeviceMode&) const = default;
};

// Pages a job prints, as the print dialog leaves them.
struct PrintRange {
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
};

class PrinterDriver {
  public:
    virtual ~PrinterDriver() = default;

    // The default printer's name; none when no printer is installed.
    virtual std::optional<std::string> DefaultPrinter() = 0;
    // The printer's current settings; none when the printer cannot be found or gives none.
    virtual std::optional<DeviceMode> CurrentMode(const std::string& printer) = 0;
    // The papers the printer offers, upright, in the printer's order.
    virtual std::vector<PrinterPaper> Papers(const std::string& printer) = 0;
    // What a device context made with the mode reports; none when it cannot be made.
    virtual std::optional<PrinterCaps> Measure(const std::string& printer, const DeviceMode& mode) = 0;
    // True for a printer that only writes files: jobs ask for the file instead of showing the dialog.
    virtual bool WritesFiles(const std::string& printer) = 0;
    // The device a job paints on, set up with the mode (the printer's own settings without one).
    virtual std::unique_ptr<QPrinter> CreatePrinter(const std::string& printer, const DeviceMode* mode) = 0;
    // The print dialog for the device; false when the user does not confirm it.
    virtual bool RunPrintDialog(QPrinter& printer, PrintRange& range) = 0;
    // The print setup: the user chooses a printer and its paper; false when cancelled.
    virtual bool RunPrintSetup(QPrinter& printer) = 0;
    // The name and settings of the printer a device was set up for.
    virtual std::string NameOf(const QPrinter& printer) const = 0;
};

// The driver over Qt's printer support. With `systemPrinters` false it offers only the PDF printer,
// so that a run never reaches a real printer (tests).
class QtPrinterDriver : public PrinterDriver {
  public:
    // The name of the printer that writes PDF files.
    static const std::string kPdfPrinter;

    explicit QtPrinterDriver(bool systemPrinters = true) : systemPrinters_(systemPrinters) {}

    std::optional<std::string> DefaultPrinter() override;
    std::optional<DeviceMode> CurrentMode(const std::string& printer) override;
    std::vector<PrinterPaper> Papers(const std::string& printer) override;
    std::optional<PrinterCaps> Measure(const std::string& printer, const DeviceMode& mode) override;
    bool WritesFiles(const std::string& printer) override { return printer == kPdfPrinter; }
    std::unique_ptr<QPrinter> CreatePrinter(const std::string& printer, const DeviceMode* mode) override;
    bool RunPrintDialog(QPrinter& printer, PrintRange& range) override;
    bool RunPrintSetup(QPrinter& printer) override;
    std::string NameOf(const QPrinter& printer) const override;

  private:
    bool systemPrinters_;
};

// What a printer device reports about its printable area.
PrinterCaps MeasurePrinter(const QPrinter& printer);
// The paper and orientation a printer device is set up with.
DeviceMode ModeOf(const QPrinter& printer);
