/*
 * Holds the run's printer as a device name plus an optional device mode. Selecting paper asks the
 * driver for the current mode, writes the best matching paper into it, measures the result and
 * derives the margins; CreatePrinter then hands name and mode back to the driver. The installed
 * instance is reached through printerSelection.
 */
#include "ui/print_selection.h"

#include <QPrinter>

#include "core/root_app.h"
#include "platform/installed_service.h"

namespace {

platform::InstalledService<CPrinterSelection>& selections() {
    static platform::InstalledService<CPrinterSelection> s;
    return s;
}

}  // namespace

CPrinterSelection::CPrinterSelection(std::unique_ptr<PrinterDriver> driver) : driver_(std::move(driver)) {}

CPrinterSelection::~CPrinterSelection() = default;

bool CPrinterSelection::SelectPaper(int width, int length, PrinterResolution& resolution) {
    if (!deviceName_) {
        deviceName_ = driver_->DefaultPrinter();
        if (!deviceName_) return false;
        mode_ = driver_->CurrentMode(*deviceName_);
    }
    int w = width;
    int l = length;
    // The old mode is replaced even by none when the printer cannot be read or measured; the
    // answer is still true, and CreatePrinter then passes no mode.
    mode_ = SetPrinterPaper(*deviceName_, w, l, resolution);
    return true;
}

std::optional<DeviceMode> CPrinterSelection::SetPrinterPaper(const std::string& device, int& width,
                                                             int& length, PrinterResolution& resolution) {
    resolution = {};
    std::optional<DeviceMode> mode = driver_->CurrentMode(device);
    if (!mode) return std::nullopt;
    const std::vector<PrinterPaper> papers = driver_->Papers(device);
    // With no papers listed, the mode comes back as read, the resolution stays 0 and the margins
    // keep their earlier values.
    if (papers.empty()) return mode;

    if (const auto paper = ChoosePaper(papers, width, length)) {
        mode->fields |= DeviceMode::kPaperSizeField;
        mode->orientation = DeviceMode::kPortrait;
        mode->paperSize = paper->id;
        mode->paperWidth = paper->width;
        mode->paperLength = paper->length;
    }
    // When no paper qualified, this is the size already in the printer's current mode.
    const int chosenWidth = mode->paperWidth;
    const int chosenLength = mode->paperLength;

    const std::optional<PrinterCaps> caps = driver_->Measure(device, *mode);
    if (!caps) return std::nullopt;
    resolution = {caps->logPixelsX, caps->logPixelsY};
    // A paper 2100 wide with a printable width of 200 gives (2100 - 2000) / 2 = 50, or 5 mm.
    minMarginX_ = (chosenWidth - 10 * caps->horzSize) / 2;
    minMarginY_ = (chosenLength - 10 * caps->vertSize) / 2;
    // The application object keeps the margins too, for the printing of the modules.
    if (CRootApp* app = CRootApp::Instance()) app->SetMinMargins(minMarginX_, minMarginY_);
    width = chosenWidth;
    length = chosenLength;
    return mode;
}

void CPrinterSelection::SetPrintOrientation(int flag) {
    if (!mode_) return;
    mode_->fields |= DeviceMode::kOrientationField;
    // A flag of 0x10000 has zero low bits and so means portrait.
    mode_->orientation = (flag & 0xFFFF) != 0 ? DeviceMode::kLandscape : DeviceMode::kPortrait;
}

bool CPrinterSelection::WritesFiles() const {
    return deviceName_ && driver_->WritesFiles(*deviceName_);
}

std::unique_ptr<QPrinter> CPrinterSelection::CreatePrinter() {
    if (!deviceName_) {
        deviceName_ = driver_->DefaultPrinter();
        if (!deviceName_) return nullptr;
    }
    return driver_->CreatePrinter(*deviceName_, mode_ ? &*mode_ : nullptr);
}

bool CPrinterSelection::PrintSetup() {
    const std::unique_ptr<QPrinter> printer = CreatePrinter();
    // Cancelling returns before the name and mode are replaced.
    if (!printer || !driver_->RunPrintSetup(*printer)) return false;
    deviceName_ = driver_->NameOf(*printer);
    mode_ = ModeOf(*printer);
    return true;
}

CPrinterSelection* printerSelection() {
    return selections().installed();
}

CPrinterSelection* installPrinterSelection(CPrinterSelection* selection) {
    return selections().install(selection);
}
