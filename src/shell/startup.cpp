// Start-up and exit of the program.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "core/sys_cs_row.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "shell/file_types.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/program_icon.h"
#include "shell/splash_dlg.h"
#include "shell/startup_command_line.h"
#include "shell/template_box.h"
#include "shell/template_box_placement.h"

namespace {

// A program started from a menu has no terminal: why it did not start is shown, and written for
// whoever started it from one.
bool RefuseStart(const std::string& why) {
    std::cerr << why << '\n';
    platform::prompt().message(why, platform::Icon::Stop);
    return false;
}

}  // namespace

bool CKwApp::InitInstance(const std::vector<std::string>& arguments) {
    QApplication::setWindowIcon(ProgramIcon());
    // The start-up window stays until the main window shows; every failed step below closes it.
    auto splash = std::make_unique<CSplashDlg>();
    const std::string settings = DefaultSettingsPath();
    if (!OpenSettingsDatabase(settings)) {
        splash.reset();
        return RefuseStart("无法打开或建立设置数据库：" + settings);
    }
    SetProgramNames();
    splash->SetProgramName(GetVersionText().empty() ? GetProductTitle()
                                                    : GetProductTitle() + "(" + GetVersionText() + "版)");
    InstallPrinters();
    RegisterModuleTypes();
    if (!CreateMainFrame()) return false;
    // The desktop's file associations are a convenience: failing to write them never stops the start.
    RegisterFileTypes(
        {GetProgramName(), GetModuleFilePath(), GetProductTitle(), GetDataExtension(), GetDataTypeName()},
        UserDataHome());
    const StartRequest request = ParseCommandLine(arguments);
    if (request.kind == StartRequest::Kind::Other) {
        splash.reset();
        return RefuseStart("用法：" + GetProgramName() + " [年度数据文件]");
    }
    m_strCommandLineFile = request.file;
    m_pMainFrame->ShowMaximized();
    splash.reset();
    if (!LogOn(false)) return false;
    SelectStartTab();
    return true;
}

// Tab 0 first, then the tab stored at the last exit, so the set-up menu follows the selection.
void CKwApp::SelectStartTab() {
    CKwTemplateBox* box = m_pMainFrame->TemplateBox();
    if (!box || box->TabCount() == 0) return;
    std::optional<std::string> stored;
    if (CDaoDatabase* db = GetSettingsDatabase()) {
        CSysCsRow row;
        if (CSysCsRow(db).Read(kTemplateBoxGroup, kTemplateBoxTabItem, row) > 0) stored = row.CsVal;
    }
    box->SelectModule(0);
    if (stored) box->SelectModule(StartTabIndex(stored, box->TabCount()));
}

int CKwApp::ExitInstance() {
    try {
        GetWindowPlaces().Save(GetSettingsDatabase());
    } catch (const platform::SqlError&) {
        // The placements are a comfort; the log and the year file must still be closed.
    }
    try {
        CKwOpLog::EndWork({});
    } catch (const platform::SqlError&) {
        // A log that cannot take its last entry stays as it is; the year file is closed below.
    }
    GetDataFile().Close();
    return 0;
}

void CKwApp::ExitNow(int code) {
    if (m_pMainFrame) m_pMainFrame->SaveState();
    ExitInstance();
    EndProcess(code);
}

void CKwApp::EndProcess(int code) {
    SetSettingsDatabase(nullptr);
    std::exit(code);
}
