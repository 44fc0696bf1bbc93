/*
 * The application's printing calls all go through one printer selection, created at first use and
 * owned by the application.
 */
#include "shell/kw_app.h"
#include "ui/print_driver.h"
#include "ui/print_selection.h"

CPrinterSelection& CKwApp::Printers() {
    if (!m_pPrinters) m_pPrinters = std::make_unique<CPrinterSelection>(std::make_unique<QtPrinterDriver>());
    return *m_pPrinters;
}

void CKwApp::InstallPrinters() {
    if (!m_pPrintersInstalled) m_pPrintersInstalled = std::make_unique<ScopedPrinterSelection>(Printers());
}

// The minimum margins follow the chosen paper only on success; when the selection fails, false is
// returned and the old margins stay.
bool CKwApp::SelectPaper(int width, int length, PrinterResolution& resolution) {
    CPrinterSelection& printers = Printers();
    if (!printers.SelectPaper(width, length, resolution)) return false;
    SetMinMargins(printers.MinMarginX(), printers.MinMarginY());
    return true;
}

void CKwApp::SetPrintOrientation(int flag) {
    Printers().SetPrintOrientation(flag);
}

void CKwApp::OnPrintSetup() {
    Printers().PrintSetup();
}
