#pragma once
// The open accounting year and the operator logged on to it: the year data file's database, the
// year's environment row of SYSTAB, the operator of OPR and the operator's permission codes of PWR.
// Also the per-user registry values that remember the last log-on.
#include <memory>
#include <string>
#include <string_view>

#include "core/data_access.h"

// The permission code of a module's item: the last four characters of "%d%s" with the module
// number plus 100 and the two-character item code (module 1, item "26" gives "0126").
std::string MakePermissionCode(int module, std::string_view item);

// What the registry remembers of the last log-on.
struct LogOnSettings {
    std::string dataFile;
    std::string operatorCode;
    std::string rootFolder;
    int dialogMode = 0;
    int listStyle = 1;  // the details view, until the user picks another
};

class CKwDataFile {
  public:
    CKwDataFile();
    virtual ~CKwDataFile();
    // Copies carry the file, year and operator but never the connection, the root folder, the dialog
    // mode or the list style: a copy's database is closed.
    CKwDataFile(const CKwDataFile& other);
    CKwDataFile& operator=(const CKwDataFile& other);

    // Checks the file, opens it, reads SYSTAB and finds the operator (or the default one). With
    // `showMessages` a refusal is shown to the user. False on any refusal; LastError() tells which.
    bool Open(std::string path, std::string operatorCode, bool showMessages, std::string extension);
    void Close();
    int IsOpen() const { return m_bOpen; }
    int LastError() const { return m_nLastError; }
    CDaoDatabase* GetDatabase() const { return m_pDb.get(); }

    const std::string& GetFileFolder() const { return m_strFolder; }
    const std::string& GetFilePath() const { return m_strPath; }
    const std::string& GetOperatorCode() const { return m_strOperatorCode; }
    const std::string& GetOperatorName() const { return m_strOperatorName; }
    const std::string& GetOperatorPassword() const { return m_strPassword; }
    const std::string& GetPermissionCodes() const { return m_strPermissions; }
    const std::string& GetExtension() const { return m_strExtension; }
    // The operator as the log writes it: name, then the code in parentheses.
    std::string GetOperatorText() const { return m_strOperatorName + "(" + m_strOperatorCode + ")"; }

    // Readers of SYSTAB; with `reread` SYSTAB is read again quietly first (a month closed meanwhile).
    std::string GetUnitName(bool reread = false);
    std::string GetSupervisor(bool reread = false);
    std::string GetIdentityCode(bool reread = false);
    std::string GetLegalRepresentative(bool reread = false);
    std::string GetT13(bool reread = false);
    int GetYear(bool reread = false);
    int GetMonth(bool reread = false);
    // The last closed month as two digits, "00" when none is closed.
    std::string GetMonthText(bool reread = false);
    // The year file before (previous) or after this one in the same folder, "" when it does not exist.
    std::string GetAdjacentYearFile(bool previous) const;

    // After the dialogs that changed SYSTAB or OPR.
    void SetYearFileInfo(std::string_view unitName, std::string_view supervisor,
                         std::string_view legalRepresentative, std::string_view t13);
    void SetIdentityCode(std::string_view code) { m_strIdentityCode = code; }
    void SetOperatorName(std::string_view name) { m_strOperatorName = name; }
    void SetOperatorPassword(std::string_view password) { m_strPassword = password; }
    void SetFileAndOperator(std::string_view path, std::string_view operatorCode);

    // The log-on dialog's remembered choices; Open leaves them alone.
    const std::string& GetRootFolder() const { return m_strRootFolder; }
    int GetDialogMode() const { return m_nDialogMode; }
    int GetListStyle() const { return m_nListStyle; }
    void SetRootFolder(std::string_view folder) { m_strRootFolder = folder; }
    void SetDialogMode(int mode) { m_nDialogMode = mode; }
    void SetListStyle(int style) { m_nListStyle = style; }

    // Reads the operator's PWR codes into the permission text, each code followed by a blank; false
    // when there are none. A read the engine cannot do throws SqlError: an operator silently without
    // rights would find every command grey.
    bool LoadPermissionCodes();
    bool HasPermission(std::string_view code) const;
    bool HasModulePermission(int module, std::string_view item) const;

    // The registry values of the last log-on under "Software\ViVezav\<program>\<version>". Loading
    // stores each value as it is read and stops at the first one missing (false).
    static bool LoadSettings(LogOnSettings& settings, std::string_view programName, std::string_view version);
    static bool SaveSettings(const LogOnSettings& settings, std::string_view programName,
                             std::string_view version);

  private:
    bool Fail(int code, bool showMessages);  // records and reports a refusal; false
    bool ReadSysTab(bool showMessages);
    bool ReadOperator(bool showMessages);
    bool ChooseDefaultOperator(bool showMessages);
    void Reread();
    void CopyFrom(const CKwDataFile& other);

    std::unique_ptr<CDaoDatabase> m_pDb;
    std::string m_strRootFolder;
    int m_nDialogMode = 0;
    int m_nListStyle = 1;  // the details view, until the user picks another
    std::string m_strFolder;
    std::string m_strPath;
    int m_bOpen = 0;
    std::string m_strUnitName;
    std::string m_strSupervisor;
    int m_nYear = 0;
    int m_nMonth = 0;
    std::string m_strOperatorCode;
    std::string m_strOperatorName;
    std::string m_strIdentityCode;
    std::string m_strPassword;
    std::string m_strPermissions;
    std::string m_strExtension = "CWD";
    std::string m_strLegalRepresentative;
    std::string m_strT13;
    int m_nLastError = 0;
};
