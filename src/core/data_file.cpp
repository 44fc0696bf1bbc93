/*
 * Opens a yearly accounting file and holds its connection together with the year's settings and
 * the logged-on operator. Open keeps a fixed order: check the path, connect, leave the write-ahead
 * log, read SYSTAB, then find the operator or a default one. Refusals that have a code go through
 * Fail, which records it and may show its message. The getters answer from members and read SYSTAB
 * again only on request. Permission codes are loaded by a separate call, which needs the
 * connection and the operator code.
 */
#include "core/data_file.h"

#include <filesystem>

#include "core/system_helpers.h"
#include "core/year_file_check.h"
#include "platform/journal_mode.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_quote.h"

using platform::sqlQuote;

namespace {

// The account-set group folder the log-on dialog starts from.
std::string DefaultRootFolder() {
    return GetDataDrive() + "/Quibra数据/";
}

}  // namespace

// Adding 100 pads the module to two digits: module 12 with item "05" gives "11205", cut to "1205".
std::string MakePermissionCode(int module, std::string_view item) {
    std::string code = std::to_string(module + 100) + std::string(item);
    return code.size() > 4 ? code.substr(code.size() - 4) : code;
}

CKwDataFile::CKwDataFile() : m_strRootFolder(DefaultRootFolder()) {}

CKwDataFile::~CKwDataFile() = default;

// The root folder starts empty here, not at the default folder.
CKwDataFile::CKwDataFile(const CKwDataFile& other) : m_strRootFolder() {
    CopyFrom(other);
}

CKwDataFile& CKwDataFile::operator=(const CKwDataFile& other) {
    // Without this test, assigning an object to itself would close its own database.
    if (this != &other) {
        m_pDb.reset();
        CopyFrom(other);
    }
    return *this;
}

// m_bOpen is copied although the connection is not, so on a copy GetDatabase, not IsOpen, tells
// whether there is a connection.
void CKwDataFile::CopyFrom(const CKwDataFile& other) {
    m_strFolder = other.m_strFolder;
    m_strPath = other.m_strPath;
    m_strPassword = other.m_strPassword;
    m_strIdentityCode = other.m_strIdentityCode;
    m_strLegalRepresentative = other.m_strLegalRepresentative;
    m_strT13 = other.m_strT13;
    m_strPermissions = other.m_strPermissions;
    m_nYear = other.m_nYear;
    m_nMonth = other.m_nMonth;
    m_bOpen = other.m_bOpen;
    m_strExtension = other.m_strExtension;
    m_strUnitName = other.m_strUnitName;
    m_strSupervisor = other.m_strSupervisor;
    m_strOperatorCode = other.m_strOperatorCode;
    m_strOperatorName = other.m_strOperatorName;
}

// Answers false so that callers can return it directly. The message is built from m_nYear and
// m_strExtension, which must be set before the call.
bool CKwDataFile::Fail(int code, bool showMessages) {
    m_nLastError = code;
    if (showMessages)
        platform::prompt().show(platform::Message{YearFileErrorText(code, m_nYear, m_strExtension),
                                                  {},
                                                  platform::Buttons::Ok,
                                                  platform::Icon::None,
                                                  0});
    return false;
}

bool CKwDataFile::Open(std::string path, std::string operatorCode, bool showMessages, std::string extension) {
    m_strExtension = std::move(extension);
    m_bOpen = 0;
    m_nLastError = 0;
    YearFileCheck check = CheckYearFile(path, m_strExtension);
    // The check answers with the extension, path, folder and year to go on with; the extension is
    // taken over even on a refusal because Fail puts it in the message.
    m_strExtension = check.extension;
    if (check.code != 0) return Fail(check.code, showMessages);
    // The file's check ends with opening it; the connection is kept rather than opened twice.
    std::unique_ptr<CDaoDatabase> db;
    try {
        db = std::make_unique<CDaoDatabase>(check.path);
    } catch (const platform::SqlError& error) {
        return Fail(platform::heldByAnotherConnection(error) ? kYearFileHeld : kYearFileCannotOpen,
                    showMessages);
    }
    // Another client may have left the file on a write-ahead log, under which a transaction over the
    // year file and an attached file commits each on its own. While another connection has the file
    // open the engine keeps the log; the program works on and a save over both files refuses.
    platform::leaveWriteAheadLog(*db);
    // The connection, year and operator code are stored before the reads below, which query
    // through m_pDb, compare m_nYear and look up m_strOperatorCode.
    m_pDb = std::move(db);
    m_strFolder = check.folder;
    m_nYear = check.year;
    m_strOperatorCode = std::move(operatorCode);
    if (!ReadSysTab(showMessages)) return false;
    // An unknown operator may already have been reported here before the default one takes over;
    // only when both searches fail is the file refused.
    if (!ReadOperator(showMessages) && !ChooseDefaultOperator(showMessages)) return false;
    m_bOpen = 1;
    m_nLastError = 0;  // an operator reported and replaced is no refusal
    m_strPath = check.path;
    return true;
}

// Drops only the connection; the year, operator and open mark remain, and the getters go on
// answering from them.
void CKwDataFile::Close() {
    m_pDb.reset();
}

bool CKwDataFile::ReadSysTab(bool showMessages) {
    if (!m_pDb) return false;
    KW_Dbset set(2, 0, 5, m_pDb.get());
    set.m_strLongName = {"PY", "MM"};
    // The rtrim expressions are bound by position: Expr1002 is the third result column, after PY
    // and MM.
    set.m_strTextName = {"Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006"};
    try {
        set.Open("SELECT PY,MM,rtrim(NA),rtrim(KJ),rtrim(AN),rtrim(T1),rtrim(T13) FROM SYSTAB");
    } catch (const platform::SqlError& error) {
        // Another program holding the file is told as such; a database without the table holds no
        // environment either.
        return Fail(platform::heldByAnotherConnection(error) ? kYearFileHeld : kYearFileNoSysTab,
                    showMessages);
    }
    if (set.IsEOF()) {
        return Fail(kYearFileNoSysTab, showMessages);
    }
    // PY must agree with the year the file check found. The table's year is stored first so that
    // the message is built with it.
    if (set.m_lValue[0] != m_nYear) {
        m_nYear = set.m_lValue[0];
        return Fail(kYearFileWrongYear, showMessages);
    }
    // Reached only when the year agrees, so a failed read leaves the month and the texts as they
    // were.
    m_nMonth = set.m_lValue[1];
    m_strUnitName = set.m_strValue[0];
    m_strSupervisor = set.m_strValue[1];
    m_strIdentityCode = set.m_strValue[2];
    m_strLegalRepresentative = set.m_strValue[3];
    m_strT13 = set.m_strValue[4];
    return true;
}

bool CKwDataFile::ReadOperator(bool showMessages) {
    // An empty code is no error: nothing is recorded or shown, and Open goes on to the default
    // operator.
    if (m_strOperatorCode.empty()) return false;
    KW_Dbset set(0, 0, 2, m_pDb.get());
    set.m_strTextName = {"EXpr1000", "EXpr1001"};
    try {
        set.Open("select trim(na),trim(psd) from opr where opno=" + sqlQuote(m_strOperatorCode));
    } catch (const platform::SqlError&) {
        return false;  // no operator table: the default operator's search reports it
    }
    if (set.IsEOF()) {
        return Fail(kYearFileNoSuchOperator, showMessages);
    }
    m_strOperatorName = set.m_strValue[0];
    m_strPassword = set.m_strValue[1];
    return true;
}

// Clears the operator first, so a failed search leaves no part of the former one behind.
bool CKwDataFile::ChooseDefaultOperator(bool showMessages) {
    m_strOperatorCode.clear();
    m_strOperatorName.clear();
    m_strPassword.clear();
    KW_Dbset set(0, 0, 3, m_pDb.get());
    set.m_strTextName = {"EXpr1000", "EXpr1001", "EXpr1002"};
    try {
        set.Open("select trim(opno),trim(na),trim(psd) from opr order by opno");
    } catch (const platform::SqlError&) {
        return Fail(kYearFileNoOperators, showMessages);
    }
    if (set.IsEOF()) {
        return Fail(kYearFileNoOperators, showMessages);
    }
    // The administrator is chosen only when there is nobody else.
    if (set.m_strValue[0] == "101") {
        set.MoveNext();
        if (set.IsEOF()) set.MoveFirst();
    }
    m_strOperatorCode = set.m_strValue[0];
    m_strOperatorName = set.m_strValue[1];
    m_strPassword = set.m_strValue[2];
    return true;
}

// The result is dropped: after a failed read the getters answer with the month and texts they had.
// Without a connection nothing is read.
void CKwDataFile::Reread() {
    ReadSysTab(false);
}

std::string CKwDataFile::GetUnitName(bool reread) {
    if (reread) Reread();
    return m_strUnitName;
}

std::string CKwDataFile::GetSupervisor(bool reread) {
    if (reread) Reread();
    return m_strSupervisor;
}

std::string CKwDataFile::GetIdentityCode(bool reread) {
    if (reread) Reread();
    return m_strIdentityCode;
}

std::string CKwDataFile::GetLegalRepresentative(bool reread) {
    if (reread) Reread();
    return m_strLegalRepresentative;
}

std::string CKwDataFile::GetT13(bool reread) {
    if (reread) Reread();
    return m_strT13;
}

int CKwDataFile::GetYear(bool reread) {
    if (reread) Reread();
    return m_nYear;
}

int CKwDataFile::GetMonth(bool reread) {
    if (reread) Reread();
    return m_nMonth;
}

// Adding 100 and cutting the first digit pads to two places: 3 becomes "103", then "03".
std::string CKwDataFile::GetMonthText(bool reread) {
    return std::to_string(GetMonth(reread) + 100).substr(1);
}

// With year 2023 and extension "CWD", previous looks for "2022.CWD". A path that cannot be
// examined counts as missing.
std::string CKwDataFile::GetAdjacentYearFile(bool previous) const {
    std::string path =
        m_strFolder + "/" + std::to_string(m_nYear + (previous ? -1 : 1)) + "." + m_strExtension;
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : std::string();
}

// Changes only the members; nothing is written to the database here.
void CKwDataFile::SetYearFileInfo(std::string_view unitName, std::string_view supervisor,
                                  std::string_view legalRepresentative, std::string_view t13) {
    m_strUnitName = unitName;
    m_strSupervisor = supervisor;
    m_strLegalRepresentative = legalRepresentative;
    m_strT13 = t13;
}

void CKwDataFile::SetFileAndOperator(std::string_view path, std::string_view operatorCode) {
    m_strPath = path;
    m_strOperatorCode = operatorCode;
}

bool CKwDataFile::LoadPermissionCodes() {
    // Cleared before anything can fail, so the codes of a former operator never outlast a new
    // load.
    m_strPermissions.clear();
    if (!m_pDb) return false;
    KW_Dbset set(0, 0, 1, m_pDb.get());
    set.m_strTextName = {"EXpr1000"};
    set.Open("select trim(pwr) from pwr where opno = " + sqlQuote(m_strOperatorCode));
    if (set.IsEOF()) return false;
    // Codes "0126" and "0205" give the text "0126 0205 "; the blank keeps a search from matching
    // across two neighbours.
    for (; !set.IsEOF(); set.MoveNext())
        m_strPermissions += set.m_strValue[0] + " ";
    return true;
}

bool CKwDataFile::HasPermission(std::string_view code) const {
    // The empty code is refused explicitly because find would report it at position 0 of whatever
    // text is loaded.
    return !code.empty() && m_strPermissions.find(code) != std::string::npos;
}

bool CKwDataFile::HasModulePermission(int module, std::string_view item) const {
    return HasPermission(MakePermissionCode(module, item));
}
