// The system menu: the application's commands and the rules that enable them. A command joins the
// menu with a row in the handler table of CKwApp::RegisterSystemCommands; until then its item stays
// disabled, since nothing on the route handles it.
#include "shell/system_menu.h"

#include "core/data_type.h"
#include "res/command_ids.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "ui/calc_dlg.h"

namespace {

struct RuleOf {
    int id;
    SystemRule rule;
};

constexpr RuleOf kRules[] = {
    {res::kCmdLogOn, SystemRule::NoDocument},
    {res::kCmdOperators, SystemRule::Administrator},
    {res::kCmdNewYearFile, SystemRule::Administrator},
    {res::kCmdYearFileInfo, SystemRule::Administrator},
    {res::kCmdYearEndTransfer, SystemRule::Administrator},
    {res::kCmdBusinessMonth, SystemRule::Administrator},
    {res::kCmdCompactDataFile, SystemRule::Administrator},
    {res::kCmdCompactLogFile, SystemRule::Administrator},
    {res::kCmdViewLog, SystemRule::Administrator},
    {res::kCmdRestore, SystemRule::Administrator},
    {res::kCmdImportInterface, SystemRule::Administrator},
    {res::kCmdExportInterface, SystemRule::Administrator},
    {res::kCmdBackup, SystemRule::Backup},
    {res::kCmdSqlMaintain, SystemRule::SqlMaintain},
    {res::kCmdDataCheck, SystemRule::DataCheck},
    {res::kCmdSpecialPrint, SystemRule::SpecialPrint},
};

constexpr std::string_view kAdministrator = "101";

bool Holds(const OperatorContext& who, std::string_view code) {
    return who.permissionCodes.find(code) != std::string_view::npos;
}

}  // namespace

SystemRule SystemCommandRule(int id) {
    for (const RuleOf& entry : kRules)
        if (entry.id == id) return entry.rule;
    return SystemRule::Always;
}

bool IsSystemCommandEnabled(SystemRule rule, const OperatorContext& who) {
    const bool administrator = who.operatorCode == kAdministrator;
    switch (rule) {
        case SystemRule::Always:
            return true;
        case SystemRule::NoDocument:
            return !who.documentOpen;
        case SystemRule::Administrator:
            return administrator;
        case SystemRule::Backup:
            return (administrator || Holds(who, "0006")) && !who.documentOpen;
        case SystemRule::SqlMaintain:
            return (administrator || Holds(who, "0007")) && !who.documentOpen;
        case SystemRule::DataCheck:
            return Holds(who, "0003") || Holds(who, "0004");
        case SystemRule::SpecialPrint:
            return Holds(who, "0005");
    }
    return false;
}

void CKwApp::RegisterSystemCommands() {
    struct Handler {
        int id;
        void (CKwApp::*run)();
    };
    static constexpr Handler kHandlers[] = {
        {res::kCmdLogOn, &CKwApp::OnLogOn},
        {res::kCmdFileNew, &CKwApp::OnFileNew},
        {res::kCmdFileOpen, &CKwApp::OnFileOpen},
        {res::kCmdCalculator, &CKwApp::OnCalculator},
    };
    for (const Handler& handler : kHandlers) {
        const SystemRule rule = SystemCommandRule(handler.id);
        CommandMap::Updater updater;
        if (rule != SystemRule::Always) {
            updater = [this, rule](CommandState& state) {
                const CKwDataFile& file = GetDataFile();
                state.Enable(IsSystemCommandEnabled(
                    rule, {file.GetOperatorCode(), file.GetPermissionCodes(), HasActiveDocument()}));
            };
        }
        Commands().On(
            handler.id, [this, run = handler.run] { (this->*run)(); }, std::move(updater));
    }
}

// The re-log-on; a year file that cannot be opened again ends the program inside the log-on.
void CKwApp::OnLogOn() {
    LogOn(true);
}

// New and Open first bring back a hidden template box; only with the box in sight do they ask the
// module of the selected tab.
void CKwApp::OnFileNew() {
    if (!IsTemplateBoxVisible()) {
        ShowTemplateBox(true);
        return;
    }
    if (CKwDataType* type = GetCurrentDataType()) type->NewDocument();
}

void CKwApp::OnFileOpen() {
    if (!IsTemplateBoxVisible()) {
        ShowTemplateBox(true);
        return;
    }
    if (CKwDataType* type = GetCurrentDataType()) type->OpenDocument();
}

void CKwApp::OnCalculator() {
    CCalcDlg calculator(nullptr, {}, nullptr);
    calculator.exec();
}
