// The system menu: the application's commands and the rules that enable them. A command joins the
// menu with a row in the handler table of CKwApp::RegisterSystemCommands; until then its item stays
// disabled, since nothing on the route handles it. The administration tools' commands are in the
// table already and stay disabled until the application supplies their dialogs.
#include "shell/system_menu.h"

#include "core/data_type.h"
#include "res/command_ids.h"
#include "res/menu_ids.h"
#include "shell/about_dlg.h"
#include "shell/kw_app.h"
#include "shell/operator_dlg.h"
#include "shell/password_dlg.h"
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

namespace {

// The commands whose dialogs the administration tools supply (HasAdministrationDialog).
constexpr int kToolCommands[] = {
    res::kCmdNewYearFile,   res::kCmdYearFileInfo, res::kCmdYearEndTransfer,
    res::kCmdBusinessMonth, res::kCmdBackup,       res::kCmdRestore,
    res::kCmdDataCheck,     res::kCmdSpecialPrint, res::kCmdSqlMaintain,
};

}  // namespace

void CKwApp::RegisterSystemCommands() {
    struct Handler {
        int id;
        void (CKwApp::*run)();
    };
    static constexpr Handler kHandlers[] = {
        {res::kCmdLogOn, &CKwApp::OnLogOn},
        {res::kCmdPassword, &CKwApp::OnPassword},
        {res::kCmdFileNew, &CKwApp::OnFileNew},
        {res::kCmdFileOpen, &CKwApp::OnFileOpen},
        {res::kCmdCalculator, &CKwApp::OnCalculator},
        {res::kCmdOperators, &CKwApp::OnOperators},
        {res::kCmdViewLog, &CKwApp::OnViewLog},
        {res::kCmdCompactDataFile, &CKwApp::OnCompactDataFile},
        {res::kCmdCompactLogFile, &CKwApp::OnCompactLogFile},
        {res::kCmdExportInterface, &CKwApp::OnExportInterface},
        {res::kCmdImportInterface, &CKwApp::OnImportInterface},
        {res::kCmdAbout, &CKwApp::OnAbout},
        {res::kCmdPrintSetup, &CKwApp::OnPrintSetup},
    };
    auto allowed = [this](int id) {
        const CKwDataFile& file = GetDataFile();
        return IsSystemCommandEnabled(
            SystemCommandRule(id), {file.GetOperatorCode(), file.GetPermissionCodes(), HasActiveDocument()});
    };
    for (const Handler& handler : kHandlers) {
        CommandMap::Updater updater;
        if (SystemCommandRule(handler.id) != SystemRule::Always)
            updater = [allowed, id = handler.id](CommandState& state) { state.Enable(allowed(id)); };
        Commands().On(
            handler.id, [this, run = handler.run] { (this->*run)(); }, std::move(updater));
    }
    for (const int id : kToolCommands) {
        Commands().On(
            id, [this, id] { OnAdministrationCommand(id); },
            [this, allowed, id](CommandState& state) {
                state.Enable(HasAdministrationDialog(id) && allowed(id));
            });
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

void CKwApp::OnPassword() {
    if (!GetYearDatabase()) return;
    CPasswordDlg password(*this);
    password.exec();
}

void CKwApp::OnOperators() {
    if (CDaoDatabase* db = GetYearDatabase()) {
        COperatorDlg operators(*this, *db);
        operators.exec();
    }
}

// The first module type that opens the operation log ends the search; without one nothing happens.
void CKwApp::OnViewLog() {
    for (const auto& type : GetDataTypes())
        if (type->OpenLog()) return;
}

void CKwApp::OnAbout() {
    CAboutDlg about(GetProductTitle(), GetVersionText());
    about.exec();
}

void CKwApp::OnAdministrationCommand(int command) {
    const int result = RunAdministrationDialog(command);
    // A restored file is opened again with its own operators and permissions.
    if (command == res::kCmdRestore && result == QDialog::Accepted) LogOn(true);
    // The dialog may have changed the unit name the title shows.
    if (command == res::kCmdYearFileInfo) UpdateMainFrameTitle();
}
