#pragma once
// The framework application class: it gives the application's virtual operations their meaning by
// walking the registered module types, creates the system tables of a new year file with their
// default rows, and opens the settings database beside the program.
#include <string>
#include <string_view>
#include <vector>

#include "core/root_app.h"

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
};
