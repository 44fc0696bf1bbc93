// The report module type's group commands of the catalogue tree.
#include "core/root_app.h"
#include "reports/bb_data_type.h"
#include "reports/bb_group_dlg.h"
#include "reports/bb_local_path.h"

namespace {

CDaoDatabase* YearDatabase() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetYearDatabase() : nullptr;
}

}  // namespace

void CBbDataType::OpenByGroup() {
    CDaoDatabase* db = YearDatabase();
    if (!db) return;
    std::vector<std::string> paths;
    {
        CBbGroupOpenDlg dialog(db);
        if (dialog.exec() != QDialog::Accepted) return;
        paths = dialog.m_arrResult;
    }
    // Path formats are often written the Windows way; each is found on this file system, a relative
    // one or one with a drive letter in the account set's folder.
    const std::string base = AccountSetFolder();
    for (const std::string& path : paths)
        OpenReportDocument(FindLocalPath(path, base), 0, -1, {}, false);
}

void CBbDataType::EditReportGroups() {
    if (CDaoDatabase* db = YearDatabase()) {
        CBbGroupDlg dialog(db);
        dialog.exec();
    }
}

void CBbDataType::EditGroupFormats() {
    if (CDaoDatabase* db = YearDatabase()) {
        CBbGroupFmtDlg dialog(db);
        dialog.exec();
    }
}
