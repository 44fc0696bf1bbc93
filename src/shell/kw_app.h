#pragma once
// The framework application class: it gives the application's virtual operations their meaning by
// walking the registered module types, creates the system tables of a new year file with their
// default rows, and opens the settings database beside the program. It starts and ends the program,
// owns the main frame and is the last stop of every command's route (the system menu).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/root_app.h"
#include "shell/command_router.h"
#include "shell/logon_types.h"

class CKwMainFrm;
class CPrinterSelection;
class ScopedPrinterSelection;
struct PrinterResolution;

class CKwApp : public CRootApp, public CommandTarget {
  public:
    CKwApp();
    ~CKwApp() override;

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

    // ---- Standard-interface exchange (interchange_*.cpp).
    // The name of the standard-interface description file.
    virtual std::string GetInterchangeFileName() { return "Format.int"; }
    // The description text: the account and calendar sections, then every module type's sections.
    std::string WriteInterchangeFile();
    // The import from the folder, which is the current directory: the description is checked, the
    // user asked, the open year file rebuilt from it under a temporary name and swapped in only when
    // the rebuild succeeded; then the operator logs on again.
    void ReadInterchangeFile(const std::string& folder);
    // Puts the content of the rebuilt year file into the open year file `live` through the engine, in
    // one unit of work under its write lock. Throws when it cannot (another program holds the file, the
    // user is told which); the year file is then as it was.
    virtual void ReplaceYearFile(const std::string& built, const std::string& live);

    // ---- The administration tools' dialogs that the system menu starts (new year file, year file
    // information, year-end transfer, business month, backup, restore, data check, special print
    // settings, SQL maintenance), by command id. The accounting application supplies each as its tool
    // is built; a command whose dialog is not supplied stays disabled.
    virtual bool HasAdministrationDialog(int /*command*/) const { return false; }
    // Runs the command's dialog; answers its result (1 for OK).
    virtual int RunAdministrationDialog(int /*command*/) { return 0; }

    // ---- The settings database.
    // Opens the settings database, creating it with its SysCsTab when the file does not exist, then
    // loads the window places and the logging switch. False when it can be neither opened nor created.
    bool OpenSettingsDatabase(const std::string& path);
    // "<program file name>.PST" in the user's configuration folder.
    static std::string DefaultSettingsPath();

    // ---- Start-up and exit.
    // Settings database, names, module types, main frame, file types, command line, log-on and the
    // start tab, in this order. False ends the program (the cause was told where there is one).
    virtual bool InitInstance(const std::vector<std::string>& arguments);
    // Stores the window placements, ends the operation log and closes the year file.
    virtual int ExitInstance();
    // Ends the program at once with the exit code, after storing what an orderly exit stores: the
    // template box's state, the window placements and the end of the operation log. For a re-log-on
    // whose year file cannot be opened again.
    void ExitNow(int code);
    // The log-on (logon.cpp): a first one at start-up, a re-log-on from the system menu. The user
    // chooses a year file and an operator in a dialog and the program is set up for them. At start-up
    // the file named on the command line (GetCommandLineFile) pre-selects the year file. False when
    // the first log-on is cancelled or fails; a re-log-on whose file cannot be opened ends the program
    // with exit code 0 through ExitNow, the previous operator's work ended in the log.
    virtual bool LogOn(bool relogon);
    const std::string& GetCommandLineFile() const { return m_strCommandLineFile; }
    void SetCommandLineFile(std::string file) { m_strCommandLineFile = std::move(file); }
    // The administration tools' dialogs that the log-on dialogs open; the accounting application
    // supplies them. The new year file is proposed in the log-on dialog's folder while no year
    // file's folder is known.
    virtual NewYearFileResult RunNewYearFileDialog(const std::string& /*proposedFolder*/) { return {}; }
    virtual std::optional<AccountSetChoice> RunAccountSetSearch() { return std::nullopt; }

    // ---- The main frame; null before start-up has created it.
    CKwMainFrm* GetMainFrame() const { return m_pMainFrame.get(); }
    // Whether a document window is active in the main frame.
    bool HasActiveDocument() const;
    bool IsTemplateBoxVisible() const;
    void ShowTemplateBox(bool show);
    // The module type of the template box's selected tab; null when no tab is selected.
    CKwDataType* GetCurrentDataType() const;
    // The title from the open year file and the operator, after a log-on or a change of the unit name.
    void UpdateMainFrameTitle();
    // The template box placement stored at the last exit, applied after a log-on.
    void RestoreTemplateBoxPlacement();

    // ---- The application's printer (app_printer.cpp): one selection for the whole run, installed for
    // every print job at start-up.
    CPrinterSelection& Printers();
    void InstallPrinters();
    // Selects the paper nearest width x length (tenths of a millimetre) on the application's printer
    // and records the printer's minimum margins. False when no printer is installed.
    bool SelectPaper(int width, int length, PrinterResolution& resolution);
    // Landscape when the low 16 bits of the flag are not 0.
    void SetPrintOrientation(int flag);

    // ---- Commands, through the main frame's route (the application alone while there is no frame).
    bool ExecuteCommand(int id);
    CommandState QueryCommand(int id);

  protected:
    // The system menu's handlers.
    void OnLogOn();
    void OnFileNew();
    void OnFileOpen();
    void OnCalculator();
    void OnPassword();
    void OnOperators();
    void OnViewLog();
    void OnAbout();
    void OnPrintSetup();
    void OnCompactDataFile();
    void OnCompactLogFile();
    void OnExportInterface();
    void OnImportInterface();
    // A command of the administration tools: its dialog, then what follows it (a re-log-on after a
    // restore, a new window title after the year file information).
    void OnAdministrationCommand(int command);
    // The folder of an export or import (folder browser 804); nothing when cancelled.
    virtual std::optional<std::string> ChooseInterchangeFolder();

    // Ends the process with the code; a test replaces it.
    virtual void EndProcess(int code);
    // Shows the dialog of the pre-selection's dialog mode: the choice on OK, none on Cancel.
    virtual std::optional<LogOnChoice> RunLogOnDialog(const LogOnChoice& preselected,
                                                      const CStr3Rec& previous);

  private:
    void RegisterSystemCommands();
    // The main frame's route, or the application alone.
    CommandRouter Router();
    bool CreateMainFrame();
    void SelectStartTab();
    std::optional<LogOnChoice> PreselectLogOn(bool relogon);
    // After the chosen file has opened: its writes (calendar, module tables, data-version stamp, the
    // log's start), then the program set up for it. Retry when another program held a file that had to
    // be written (the user was told, nothing was written half, the year file is closed again); Ended
    // when the run was ended because no log could be made.
    enum class LogOnEnd { Done, Retry, Ended };
    LogOnEnd CompleteLogOn(const LogOnChoice& choice, const std::string& previousOperatorText);
    // The year file's own writes of a log-on, each a whole unit of work.
    void PrepareYearFile(CDaoDatabase* db);

    std::unique_ptr<CKwMainFrm> m_pMainFrame;
    std::unique_ptr<CPrinterSelection> m_pPrinters;
    std::unique_ptr<ScopedPrinterSelection> m_pPrintersInstalled;
    std::string m_strCommandLineFile;
};
