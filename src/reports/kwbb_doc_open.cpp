// Opening a report document from the year file or from report files, with the password checks and
// the read-only offer; a sub-table's texts become layer 3 of the mother's cell strings.
#include <algorithm>
#include <filesystem>

#include "core/code_places.h"
#include "core/path_helpers.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "reports/bb_password_dlg.h"
#include "reports/kwbb_doc.h"
#include "reports/report_sheet_codes.h"

namespace {

// Written into the variable table of each new report by InitNewReport.
constexpr int kReportModule = 3;

std::string UpperExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Removes the leading point, so "a.kvz" gives "KVZ" and a path without an extension gives an
    // empty string.
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

}  // namespace

// A database set on the document goes before the application's year file. The result may be null,
// so callers must be ready for that.
CDaoDatabase* CKwbbDoc::Database() const {
    if (m_pDatabase) return m_pDatabase;
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetYearDatabase() : nullptr;
}

// A check function set on the document replaces the dialog completely, which lets a document be
// opened without a window.
bool CKwbbDoc::CheckPassword(const std::string& name, const std::string& password) const {
    if (m_checkPassword) return m_checkPassword(name, password);
    CBbPasswordCheckDlg dialog(name, password);
    return dialog.exec() == QDialog::Accepted;
}

// Zero counts mean that IsModified depends on the structure edits alone, so this is called once
// the sheet's data is in place.
void CKwbbDoc::ResetEditState() {
    m_nChangeCount.fill(0);
    m_bBold = m_bItalic = m_bUnderline = false;
    m_nHAlign = m_nVAlign = 0;
}

void CKwbbDoc::InitNewReport() {
    m_nEditMode = 0;
    m_bHasSubTable = false;
    CKwVarTable& variables = m_dataMain.varTable;
    // Cleared first, so that the values set below are not wiped and nothing of an earlier report
    // remains.
    variables.Clear();
    variables.nSoft = kReportModule;
    variables.nNo = m_nReportNo;
    variables.SetDefaults(CRootApp::Instance());
    ResetEditState();
    // What the user types into a new sheet is in the codes he sees now.
    m_motherCode = report_files::HeadCodeState(Database());
    m_subCode = m_motherCode;
}

bool CKwbbDoc::IsModified() const {
    return !m_arrStructEdits.empty() ||
           std::any_of(m_nChangeCount.begin(), m_nChangeCount.end(), [](int n) { return n != 0; });
}

// Returns false when both passwords stay the same, so confirming without a change does not mark
// the document as modified.
bool CKwbbDoc::SetPasswords(const std::string& readPassword, const std::string& writePassword) {
    if (readPassword == m_dataMain.sReadPsd && writePassword == m_dataMain.sWritePsd) return false;
    m_dataMain.sReadPsd = readPassword;
    m_dataMain.sWritePsd = writePassword;
    ++m_nChangeCount[bb::kChangeOther];
    return true;
}

// Save kind 1 is the year file, where the report number and sub-table number identify the report
// and the path is not used.
bool CKwbbDoc::OpenReportData(const std::string& path) {
    return m_nSaveKind == 1 ? OpenFromDatabase() : OpenFromFiles(path);
}

bool CKwbbDoc::OpenFromDatabase() {
    m_bHasSubTable = !m_strSubNo.empty();
    // Mode 3 is the sub-table layer; without a sub-table number the document opens on the text
    // layer.
    m_nEditMode = m_bHasSubTable ? 3 : 0;
    CDaoDatabase* db = Database();
    if (!db) return false;
    // Everything is loaded into a local sheet first, so a failed load or a refused password leaves
    // the data in m_dataMain as it was.
    CKwbbData sheet;
    if (!sheet.ReadInfo(m_nReportNo, db) || !sheet.LoadFromDb(m_nReportNo, m_strSubNo, false, db))
        return false;
    if (!m_bReadOnly) {
        // A failed modify password does not end the opening: the user may go on read-only, and
        // then the read password is asked for if there is one. A document opened read-only from
        // the start skips straight to the read password.
        if (!sheet.sWritePsd.empty() && !CheckPassword(sheet.sNa, sheet.sWritePsd)) {
            if (!platform::prompt().ask("你想以只读方式打开此报表吗？")) return false;
            m_bReadOnly = true;
            if (!sheet.sReadPsd.empty() && !CheckPassword(sheet.sNa, sheet.sReadPsd)) return false;
        }
    } else if (!sheet.sReadPsd.empty() && !CheckPassword(sheet.sNa, sheet.sReadPsd)) {
        return false;
    }
    m_dataMain = sheet;
    m_dataMain.varTable = sheet.varTable;
    // Keeps the state as it was read, together with the stored copy and variables below, apart
    // from m_dataMain, which the user edits.
    m_dataStored = m_dataMain;
    m_nStoredNo = m_nReportNo;
    m_storedCopy = CKwbbData::StoredCopy(m_nReportNo, m_strSubNo, db);
    m_storedVariables = CKwbbData::StoredVariables(m_nReportNo, db);
    ResetEditState();
    // The year file's texts are in its codes: a 另存为 into a report file writes them at the head.
    m_motherCode = report_files::HeadCodeState(db);
    m_subCode = m_motherCode;
    return true;
}

namespace {

// Said before the user edits: what the window shows may be in another year's codes.
void TellUnplaced(const std::string& path, const std::optional<report_files::FileStamp>& state) {
    if (!state || report_files::NowhereOf(*state) != report_files::Nowhere::unplaced) return;
    platform::prompt().message(
        "报表文件“" + path + "”可能是另一年度文件按该年度的代码写的，现在不能确定其中的公式取哪个科目（" +
            report_files::WhyNowhere(*state) +
            "）。\n计算时公式按本年度的代码取数；存盘时会问按哪个年度的代码记。",
        platform::Icon::Exclamation);
}

}  // namespace

// Opens a mother file (KVZ) alone, or a sub-table file (WMX) together with the mother file found
// above it. The mother is always loaded first, since the sub-table only supplies texts for its
// cells. Other extensions are refused with a message.
bool CKwbbDoc::OpenFromFiles(const std::string& path) {
    const std::string extension = UpperExtension(path);
    m_fileStamps.clear();
    if (extension == "KVZ") {
        m_strPathName = path;
        m_bHasSubTable = false;
        m_nEditMode = 0;
        if (!std::filesystem::exists(path)) {
            // A mother file that does not exist is a new report, not an error. Its absence is
            // recorded as its stamp, and the opening ends here without a password check.
            m_fileStamps[path] = CBbFileStamp::Absent();
            m_dataMain.SetDefaults();
            InitNewReport();
            return true;
        }
    } else if (extension == "WMX") {
        m_strSubPathName = path;
        m_strPathName = FindKvzFileUpward(path);
        if (m_strPathName.empty()) {
            platform::prompt().message(path + "\n\n无母表文件!");
            return false;
        }
        m_bHasSubTable = true;
        m_nEditMode = 3;
    } else {
        platform::prompt().message(path + "\n\n该文件名无效!");
        return false;
    }
    // A change of code cut off before it reached the report files is completed before one is read.
    code_refs::CompletePendingChanges(Database());
    // This first read serves only to get the passwords; the full sheet is loaded after the check
    // has passed.
    CKwbbData header;
    if (!header.LoadFile(m_strPathName, true)) return false;
    // Only one password is asked for here, chosen by the mode the document was opened in. Unlike
    // the year file, a wrong modify password ends the opening without a read-only offer.
    const std::string& password = m_bReadOnly ? header.sReadPsd : header.sWritePsd;
    if (!password.empty() && !CheckPassword(m_strPathName, password)) return false;
    CKwbbData sheet;
    CBbFileStamp motherRead;
    if (!sheet.LoadFile(m_strPathName, false, &motherRead)) return false;
    // Uses the digest from the same read that filled the sheet, so the code state belongs to
    // exactly that content. The stamp is moved away further down, so this has to come before it.
    m_motherCode = report_files::ReadCodeState(Database(), m_strPathName, motherRead.digest);
    TellUnplaced(m_strPathName, m_motherCode);
    // Stands for a sub-table that is absent or not written yet; a sub-table file that is read
    // replaces it below.
    m_subCode = m_motherCode;
    m_fileStamps[m_strPathName] = std::move(motherRead);
    m_dataMain = sheet;
    m_dataMain.varTable = sheet.varTable;
    ResetEditState();
    if (!m_bHasSubTable) return true;
    // A sub-table not written yet starts empty. The document stays as the caller opened it: a
    // read-only document must never become writable here, or a later save would rewrite the mother
    // file without its modify password.
    if (!std::filesystem::exists(m_strSubPathName)) {
        m_fileStamps[m_strSubPathName] = CBbFileStamp::Absent();
        return true;
    }
    CKwbbData sub;
    CBbFileStamp subRead;
    if (!sub.LoadFile(m_strSubPathName, false, &subRead)) return false;
    m_subCode = report_files::ReadCodeState(Database(), m_strSubPathName, subRead.digest);
    TellUnplaced(m_strSubPathName, m_subCode);
    m_fileStamps[m_strSubPathName] = std::move(subRead);
    // A difference in size is left to the user. If he agrees, PlaceSubTableTexts takes over only
    // the part that both tables have.
    if (sub.nColNum != m_dataMain.nColNum || sub.nRowNum != m_dataMain.nRowNum) {
        const std::string question = m_strPathName + ":" + std::to_string(m_dataMain.nColNum) + "栏," +
                                     std::to_string(m_dataMain.nRowNum) + "行\n" + m_strSubPathName + ":" +
                                     std::to_string(sub.nColNum) + "栏," + std::to_string(sub.nRowNum) +
                                     "行\n\n该表和母表的栏、行数目不相等,打开吗?";
        if (!platform::prompt().ask(question, {}, platform::Icon::None)) return false;
    }
    PlaceSubTableTexts(sub);
    return true;
}

void CKwbbDoc::PlaceSubTableTexts(const CKwbbData& sub) {
    // A sub-table of 12 rows and 5 columns on a mother of 10 rows and 6 columns fills 10 rows and
    // 5 columns; the sub-table's last two rows are not taken over.
    const int rows = std::min(sub.nRowNum, m_dataMain.nRowNum);
    const int columns = std::min(sub.nColNum, m_dataMain.nColNum);
    // The mother may have fewer cell strings than cells, so the missing ones are added empty
    // before they are indexed below.
    m_dataMain.aCells.resize(static_cast<std::size_t>(std::max(m_dataMain.nRowNum, 0)) *
                             static_cast<std::size_t>(std::max(m_dataMain.nColNum, 0)));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each sheet works out its own index, because with different column counts the same
            // cell can lie at different places in the two arrays.
            const std::size_t from = sub.CellIndex(c, r);
            if (from >= sub.aCells.size()) continue;
            std::string& cell = m_dataMain.aCells[m_dataMain.CellIndex(c, r)];
            // SetCellLayer leaves layer 3 empty where the mother has a text of its own, so
            // sub-table texts appear only in the cells the mother left blank.
            cell = SetCellLayer(cell, sub.aCells[from], 3);
        }
    }
}
