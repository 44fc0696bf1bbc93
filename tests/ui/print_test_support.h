#pragma once
// Shared pieces of the printing tests: a settings database, a PDF-only printer installed for the
// test, a printer driver with papers of the test's choosing, and reading a printed PDF back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/pdf_text.h"
#include "common/temp_folder.h"
#include "core/data_access.h"
#include "platform/scripted_prompt.h"
#include "ui/print_selection.h"

namespace test {

// A temporary folder with a database that has SysCsTab.
struct SettingsDb {
    TempFolder dir{"print"};
    CDaoDatabase db{dir.file("Drov.PST"), CDaoDatabase::OpenMode::Create};
    SettingsDb();
};

// Installs a printer selection that only has the PDF printer, and a scripted prompt, for one test.
struct PdfPrinting {
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    platform::ScopedScriptedPrompt prompt;
};

// A driver whose one printer has the papers and printable area the test gives.
class FakeDriver : public QtPrinterDriver {
  public:
    FakeDriver() : QtPrinterDriver(false) {}
    std::optional<std::string> DefaultPrinter() override { return printer; }
    std::optional<DeviceMode> CurrentMode(const std::string&) override { return mode; }
    std::vector<PrinterPaper> Papers(const std::string&) override { return papers; }
    std::optional<PrinterCaps> Measure(const std::string&, const DeviceMode& measured) override {
        measuredModes.push_back(measured);
        return caps;
    }
    bool WritesFiles(const std::string&) override { return true; }
    std::unique_ptr<QPrinter> CreatePrinter(const std::string&, const DeviceMode* m) override {
        return QtPrinterDriver::CreatePrinter(kPdfPrinter, m);
    }
    // The print setup "chooses" the printer named here and turns the page.
    bool RunPrintSetup(QPrinter& device) override {
        if (!setupChooses) return false;
        device.setPageOrientation(QPageLayout::Landscape);
        return true;
    }
    std::string NameOf(const QPrinter&) const override { return setupChooses.value_or(""); }
    std::optional<std::string> setupChooses;

    std::optional<std::string> printer = "测试打印机";
    std::optional<DeviceMode> mode = DeviceMode{0, DeviceMode::kPortrait, 9, 2100, 2970};
    std::vector<PrinterPaper> papers;
    std::optional<PrinterCaps> caps = PrinterCaps{600, 600, 4724, 6803, 200, 288};
    std::vector<DeviceMode> measuredModes;
};

// The text of each page of a PDF file in pdftotext's reading order.
inline std::vector<std::string> PdfPages(const std::string& path) {
    return PdfPageTexts(path, PdfLayout::Reflowed);
}

}  // namespace test
