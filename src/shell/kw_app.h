#pragma once
// The framework application class: it gives the application's virtual operations their meaning by
// walking the registered module types, creates the system tables of a new year file with their
// default rows, and opens the settings database beside the program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/root_app.h"
#include "shell/logon_template_box.h"
#include "shell/logon_types.h"

class CKwApp : public CRootApp {
  public:
    CKwApp() = default;

    // The application object as the framework class, null when there is none or it is not one.
    static CKwApp* Instance();

    // ---- System tables of a year file.
    // The framework's tables in a unit of work, then every module type's.
    void CreateSystemTables(CDaoDatabase* db) override;
    // SYSTAB, operators 101 and 102 with their permissions, the default calendar, then every module
    // type's rows.
    void InsertDefaultRows(CDaoDatabase* db, int year) override;
    // The rows of the system tables but SYSTAB, skipping rows whose key the target already holds, then
    // every module type's tables. Throws when a table present on both sides cannot be copied.
    void CopySystemTables(CDaoDatabase* source, CDaoDatabase* target) override;
    void GetPermissionGroups(std::vector<std::string>& codes, std::vector<std::string>& names) override;

    // ---- Services that ask every module type in the order of the list.
    bool IsCodeFree(CDaoDatabase* db, std::string_view kind, std::string_view code,
                    const int* number = nullptr) override;
    void RenameCode(CDaoDatabase* db, std::string_view kind, std::string_view oldCode,
                    std::string_view newCode, const int* oldNumber = nullptr,
                    const int* newNumber = nullptr) override;
    void GetDefaultPrintSetting(int form, const std::string& mode, CPrintSetting& setting) override;
    void GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) override;
    bool CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate) override;
    void OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate) override;
    int EvaluateFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                         std::string& result, int& type) override;
    void GetSpecialPrintForms(int first, int second, std::vector<int>& forms,
                              std::vector<std::string>& captions, int last) override;

    // The name of the standard-interface description file.
    virtual std::string GetInterchangeFileName() { return "Format.int"; }

    // ---- The settings database.
    // Opens the settings database, creating it with its SysCsTab when the file does not exist, then
    // loads the window places and the logging switch. False when it can be neither opened nor created.
    bool OpenSettingsDatabase(const std::string& path);
    // "<program file name>.PST" in the user's configuration folder.
    static std::string DefaultSettingsPath();

    // ---- Log-on (logon.cpp).
    // Lets the user choose a year file and an operator and sets the program up for them. `relogon`:
    // the system menu's command; `commandLineFile`: a year file named on the command line at start-up.
    // False when the first log-on is cancelled or fails. A re-log-on whose file cannot be opened
    // ends the program with exit code 0 through QuitProgram, after the log is ended and the
    // placements are saved.
    bool LogOn(bool relogon, const std::string& commandLineFile = {});
    // The administration tools' dialogs that the log-on dialogs open; the accounting application
    // supplies them. The new year file is proposed in the log-on dialog's folder while no year
    // file's folder is known.
    virtual NewYearFileResult RunNewYearFileDialog(const std::string& /*proposedFolder*/) { return {}; }
    virtual std::optional<AccountSetChoice> RunAccountSetSearch() { return std::nullopt; }
    // What the log-on asks of the main frame; nothing happens while there is none.
    virtual void RebuildMainTitle() {}
    virtual bool GetMainClientSize(int& /*width*/, int& /*height*/) const { return false; }
    virtual void DockTemplateBox(const TemplateBoxPlace& /*place*/) {}
    virtual void ShowTemplateBox(bool /*show*/) {}
    // Ends the program with the exit code, what is stored being safe already: the event loop ends,
    // or the process when no loop runs.
    virtual void QuitProgram(int exitCode);

  protected:
    // Shows the dialog of the pre-selection's dialog mode: the choice on OK, none on Cancel.
    virtual std::optional<LogOnChoice> RunLogOnDialog(const LogOnChoice& preselected,
                                                      const CStr3Rec& previous);

  private:
    std::optional<LogOnChoice> PreselectLogOn(const std::string& commandLineFile);
    bool CompleteLogOn(const LogOnChoice& choice, const std::string& previousOperatorText);
    void PlaceTemplateBox();
    void SaveStateBeforeExit(const std::string& operatorText);
};
