#pragma once
// The base of the one application object. It holds the state every subsystem reaches through the
// application (module types, the open year file, window places, the program's names, the settings
// and log databases, the log task) and declares the virtual operations through which the core and
// the toolkit call back into the application. The shell's framework class gives them their meaning;
// here each has a neutral answer, so core code can be tested with a small application of its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "core/data_file.h"
#include "core/data_type.h"
#include "core/op_log.h"
#include "core/var_table.h"
#include "core/window_places.h"

class CRootApp : public KwVarDefaults {
  public:
    // Registers this object as the application; there is at most one at a time.
    CRootApp();
    ~CRootApp() override;
    CRootApp(const CRootApp&) = delete;
    CRootApp& operator=(const CRootApp&) = delete;

    // The registered application object, null when there is none.
    static CRootApp* Instance();

    // The full path of the program file (there are no short names on Linux).
    static std::string GetModuleFilePath();

    // ---- Module types, in the order they registered (the order of the template box's tabs).
    // Takes ownership, appends the type to the list and lets it register itself.
    CKwDataType& RegisterDataType(std::unique_ptr<CKwDataType> type);
    const std::vector<std::unique_ptr<CKwDataType>>& GetDataTypes() const { return m_DataTypes; }
    // The first module type whose module number is `index`, null when none.
    CKwDataType* FindDataTypeByIndex(int index) const;
    // The framework's document manager; the forms framework gives the templates their meaning.
    virtual void RegisterTemplate(CKwDataType* type, CKwDocTemplate* docTemplate);
    const std::vector<CKwDocTemplate*>& GetDocTemplates() const { return m_DocTemplates; }

    // ---- The open year file and its operator.
    CKwDataFile& GetDataFile() { return m_DataFile; }
    const CKwDataFile& GetDataFile() const { return m_DataFile; }
    CDaoDatabase* GetYearDatabase() const { return m_DataFile.GetDatabase(); }
    bool HasPermission(std::string_view code) const { return m_DataFile.HasPermission(code); }

    CWindowPlaces& GetWindowPlaces() { return m_WindowPlaces; }

    // The printer's minimum margins in tenths of a millimetre, set by the paper selection.
    int GetMinMarginX() const { return m_nMinMarginX; }
    int GetMinMarginY() const { return m_nMinMarginY; }
    void SetMinMargins(int x, int y) {
        m_nMinMarginX = x;
        m_nMinMarginY = y;
    }

    // ---- The program's names, empty until SetProgramNames.
    const std::string& GetVersionText() const { return m_strVersion; }
    const std::string& GetDataExtension() const { return m_strDataExtension; }
    const std::string& GetDataTypeName() const { return m_strDataTypeName; }
    const std::string& GetProgramName() const { return m_strProgramName; }
    const std::string& GetProductTitle() const { return m_strProductTitle; }
    const std::string& GetShortName() const { return m_strShortName; }
    // "Software\ViVezav\<program name>\<version text>", the per-user key of the program.
    std::string GetRegistryKey() const;

    // ---- Settings database, logging switch, log database and the run's log task.
    CDaoDatabase* GetSettingsDatabase() const { return m_pSettingsDb.get(); }
    void SetSettingsDatabase(std::unique_ptr<CDaoDatabase> db) { m_pSettingsDb = std::move(db); }
    bool IsLogging() const { return m_bLogging; }
    void SetLogging(bool on) { m_bLogging = on; }
    CDaoDatabase* GetLogDatabase() const { return m_pLogDb.get(); }
    void SetLogDatabase(std::unique_ptr<CDaoDatabase> db) { m_pLogDb = std::move(db); }
    CKwOpLog& GetOpLog() { return m_OpLog; }

    // The default formula variables of the module type registered under the table's owner number.
    void AddModuleDefaults(CKwVarTable& table) const override;

    // The program kind written into table dumps and checked when they are read back.
    virtual int GetProgramKind() const { return 4; }

    // The modules whose forms were attached lately, each as " %d " (the forms framework writes it,
    // the template box empties it after a successful opening).
    std::string& AttachedModules() { return m_strAttachedModules; }

    // ---- Virtual operations.
    // System tables of a new year file, their default rows, and their copy from another year file.
    virtual void CreateSystemTables(CDaoDatabase* /*db*/) {}
    virtual void InsertDefaultRows(CDaoDatabase* /*db*/, int /*year*/) {}
    virtual void CopySystemTables(CDaoDatabase* /*source*/, CDaoDatabase* /*target*/) {}
    virtual void GetPermissionGroups(std::vector<std::string>& codes, std::vector<std::string>& names);
    // Whether no module's table holds the code (text, or number when one is given).
    virtual bool IsCodeFree(CDaoDatabase* /*db*/, std::string_view /*kind*/, std::string_view /*code*/,
                            const int* /*number*/ = nullptr) {
        return true;
    }
    virtual void RenameCode(CDaoDatabase* /*db*/, std::string_view /*kind*/, std::string_view /*oldCode*/,
                            std::string_view /*newCode*/, const int* /*oldNumber*/ = nullptr,
                            const int* /*newNumber*/ = nullptr) {}
    virtual void GetDefaultPrintSetting(int /*form*/, const std::string& /*mode*/,
                                        CPrintSetting& /*setting*/) {}
    // Names of the logged operations of module 0, by operation number.
    virtual void GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names);
    virtual bool ApproveTexts(std::string_view /*first*/, std::string_view /*second*/) { return true; }
    virtual bool CanChangePeriod(int /*row*/, const std::string& /*newDate*/,
                                 const std::string& /*oldDate*/) {
        return true;
    }
    virtual void OnPeriodChanged(int /*row*/, const std::string& /*newDate*/,
                                 const std::string& /*oldDate*/) {}
    // 1 evaluated, -1 failed, 0 when no module knows the function.
    virtual int EvaluateFunction(CCaculate* /*calculator*/, const std::string& /*name*/,
                                 const std::string& /*arguments*/, std::string& /*result*/, int& /*type*/) {
        return 0;
    }
    virtual void GetSpecialPrintForms(int first, int second, std::vector<int>& forms,
                                      std::vector<std::string>& captions, int last);
    virtual void SetProgramNames() {}
    virtual void RegisterModuleTypes() {}

  protected:
    std::string m_strVersion;
    std::string m_strDataExtension;
    std::string m_strDataTypeName;
    std::string m_strProgramName;
    std::string m_strProductTitle;
    std::string m_strShortName;

  private:
    std::vector<std::unique_ptr<CKwDataType>> m_DataTypes;
    std::vector<CKwDocTemplate*> m_DocTemplates;
    CKwDataFile m_DataFile;
    CWindowPlaces m_WindowPlaces;
    int m_nMinMarginX = 0;
    int m_nMinMarginY = 0;
    std::unique_ptr<CDaoDatabase> m_pSettingsDb;
    bool m_bLogging = true;
    std::unique_ptr<CDaoDatabase> m_pLogDb;
    CKwOpLog m_OpLog;
    std::string m_strAttachedModules;
};
