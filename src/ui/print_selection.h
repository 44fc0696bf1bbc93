#pragma once
// The application's one printer for the whole run: the selected printer's name (none until a
// printer is first needed) and its settings (the device mode), which every paper selection replaces.
// The application object owns one and installs it for the run; the toolkit's print jobs select
// their paper on it and print through it.
#include <memory>
#include <optional>
#include <string>

#include "ui/print_driver.h"

// Pixels per inch of a printer, horizontally and vertically.
struct PrinterResolution {
    int x = 0;
    int y = 0;
};

class CPrinterSelection {
  public:
    explicit CPrinterSelection(std::unique_ptr<PrinterDriver> driver);
    ~CPrinterSelection();
    CPrinterSelection(const CPrinterSelection&) = delete;
    CPrinterSelection& operator=(const CPrinterSelection&) = delete;

    // Selects the paper closest to width × length (tenths of a millimetre, upright) on the printer,
    // fetching the default printer first when none is selected yet. False only when no printer is
    // installed; otherwise the device mode is replaced, and when the printer could be measured the
    // resolution and the minimum margins are set.
    bool SelectPaper(int width, int length, PrinterResolution& resolution);
    // Builds the device mode for the paper on the printer; none when the printer cannot be found or
    // measured. On return width and length hold the size of the paper chosen.
    std::optional<DeviceMode> SetPrinterPaper(const std::string& device, int& width, int& length,
                                              PrinterResolution& resolution);
    // Sets the device mode's orientation: landscape when the low 16 bits of the flag are not 0.
    // Without a device mode nothing happens.
    void SetPrintOrientation(int flag);

    // Half the difference between paper and printable area, tenths of a millimetre.
    int MinMarginX() const { return minMarginX_; }
    int MinMarginY() const { return minMarginY_; }
    const std::optional<std::string>& DeviceName() const { return deviceName_; }
    const std::optional<DeviceMode>& Mode() const { return mode_; }

    // True when the selected printer only writes files.
    bool WritesFiles() const;
    // The device a job paints on: the selected printer with the device mode (the driver's defaults
    // without one), or the default printer when none was selected yet; none when there is no printer.
    std::unique_ptr<QPrinter> CreatePrinter();
    bool RunPrintDialog(QPrinter& printer, PrintRange& range) {
        return driver_->RunPrintDialog(printer, range);
    }
    // The print setup command: the user chooses the printer, which with its settings becomes the
    // application's. False when cancelled or when there is no printer.
    bool PrintSetup();

    PrinterDriver& Driver() { return *driver_; }

  private:
    std::unique_ptr<PrinterDriver> driver_;
    std::optional<std::string> deviceName_;
    std::optional<DeviceMode> mode_;
    int minMarginX_ = 0;
    int minMarginY_ = 0;
};

// The installed printer selection; none before the application installs its own.
CPrinterSelection* printerSelection();
// Installs a selection (not owned; nullptr removes it). Answers the previous one.
CPrinterSelection* installPrinterSelection(CPrinterSelection* selection);

// Installs a selection for the lifetime of the object (the application's run, a test).
class ScopedPrinterSelection {
  public:
    explicit ScopedPrinterSelection(CPrinterSelection& selection)
        : previous_(installPrinterSelection(&selection)) {}
    ~ScopedPrinterSelection() { installPrinterSelection(previous_); }
    ScopedPrinterSelection(const ScopedPrinterSelection&) = delete;
    ScopedPrinterSelection& operator=(const ScopedPrinterSelection&) = delete;

  private:
    CPrinterSelection* previous_;
};
