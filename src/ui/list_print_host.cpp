/*
 * Runs the print commands of a list: printing and page setup open the settings database named in
 * the request, hand it to a print job or a dialog and release it on return. PrintSetup needs no
 * database, as it goes to the application's printer selection. Callers reach the current host
 * through listPrintHost, and installListPrintHost swaps it.
 */
#include "ui/list_print_host.h"

#include <memory>

#include "platform/installed_service.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "ui/list_print_setup_dialog.h"
#include "ui/list_printer.h"
#include "ui/print_selection.h"

namespace ui {
namespace {

platform::InstalledServiceWithDefault<ListPrintHost>& hosts() {
    // Built at first use, so a host can be installed even during static initialisation elsewhere.
    static platform::InstalledServiceWithDefault<ListPrintHost> s;
    return s;
}

// The database that keeps the list's settings, opened for one job; none (and the user told) when it
// cannot be opened.
std::unique_ptr<CDaoDatabase> openSettingsDatabase(const std::string& name) {
    try {
        return std::make_unique<CDaoDatabase>(name, CDaoDatabase::OpenMode::Existing);
    } catch (const platform::SqlError&) {
        platform::prompt().message("打开数据库：" + name + " 失败！");
        return nullptr;
    }
}

}  // namespace

void ListPrintHost::PrintList(const ListPrintRequest& request, const CListPrintSource& list) {
    // Declared before the job, so it is destroyed after it: the job is given only the raw pointer.
    const auto db = openSettingsDatabase(request.databaseName);
    if (!db) return;
    CListPrinter job;
    job.m_Settings.listNumber = request.printNumber;
    job.m_Settings.title = request.title;
    job.SetList(&list);
    job.SetDatabase(db.get());
    job.Print(res::kCmdPrint);
}

void ListPrintHost::PageSetup(const ListPrintRequest& request) {
    const auto db = openSettingsDatabase(request.databaseName);
    if (!db) return;
    CListPageSetupDlg dialog;
    dialog.m_Settings.listNumber = request.printNumber;
    dialog.m_Settings.title = request.title;
    dialog.SetDatabase(db.get());
    dialog.exec();
}

void ListPrintHost::PrintSetup() {
    CPrinterSelection* printers = printerSelection();
    if (printers == nullptr) {
        platform::prompt().message("未安装打印机！", platform::Icon::Stop);
        return;
    }
    printers->PrintSetup();
}

ListPrintHost& listPrintHost() {
    return hosts().get();
}

ListPrintHost* installListPrintHost(ListPrintHost* host) {
    return hosts().install(host);
}

}  // namespace ui
