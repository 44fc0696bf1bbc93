/*
 * Runs the save side of an open report: it decides where the report goes, asks for a number or a
 * file name when one is needed, has the document written and renews the window title. A save goes
 * through SaveReport, which first settles the target in the document's own fields, then calls
 * WriteStorage and last SetPathName. The save kind held in the document, 1 for the database and 0
 * for files, picks the branch in these steps, so it has to be right before they run. Two optional
 * callbacks report a new title and a stored report. The text export stands apart and leaves the
 * document as it was.
 */
#include "reports/kwbb_doc_commands.h"

#include <algorithm>
#include <filesystem>

#include "core/data_access.h"
#include "core/path_helpers.h"
#include "platform/gbk.h"
#include "platform/kept_file.h"
#include "platform/prompt.h"
#include "platform/whole_file.h"
#include "reports/bb_new_table_dlg.h"
#include "reports/kwbb_doc.h"
#include "res/forms_ids.h"
#include "res/report_ids.h"

namespace {

constexpr std::string_view kReportFilter = "Quibra报表文件 (*.KVZ)";
constexpr std::string_view kTextFilter = "文本文档 (*.TXT *.XLS)";

// Any extension counts, not just the proposed one: "plan.v2" has the extension ".v2", so the
// callers append nothing to it.
bool HasExtension(const std::string& path) {
    return std::filesystem::path(path).has_extension();
}

// The save dialog takes a file only in a folder that is there: another one is named and the dialog
// comes back, where a new folder can be made.
bool FolderThere(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // A bare file name has no parent folder and is accepted, as it refers to the current folder.
    // The error_code overload keeps a failed lookup from throwing; it counts as a folder that is
    // not there.
    if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
    platform::prompt().message("文件夹“" + folder.string() + "”不存在！");
    return false;
}

// The comparison is exact, so the extension has to come back from GetFileExt in capitals to count.
bool IsSubTableFile(const std::string& path) {
    return GetFileExt(path) == "WMX";
}

// A sub-table file belongs to the report file found above it; the window can become a sub-table of
// its own report only, since it shows that report's formulas. Another name is refused and the dialog
// comes back.
bool SubTableOfThisReport(const std::string& path, const std::string& motherPath) {
    if (!IsSubTableFile(path)) return true;
    const std::string mother = FindKvzFileUpward(path);
    if (mother.empty()) {
        platform::prompt().message(path + "\n\n无母表文件!");
        return false;
    }
    std::error_code error;
    // The two paths are compared as files on disk, so different spellings of one file still match.
    // A failed comparison gives false and the name is refused, as it is for a report that has no
    // mother path yet.
    if (!motherPath.empty() && std::filesystem::equivalent(mother, motherPath, error)) return true;
    platform::prompt().message(path + "\n\n该子表文件的母表是“" + mother +
                               "”，不是本报表的母表，请另选文件名！");
    return false;
}

// The sheet's cells, a line per row, replacing the file only once it is written whole.
// GB18030 with CR LF line ends, replaced whole (a save cut off leaves nothing the next one does not
// clear); platform::FileWriteError naming the file when it cannot be written.
void WriteSheetText(const CKwbbData& sheet, const std::string& path) {
    std::string text;
    for (int row = 0; row < sheet.nRowNum; ++row) {
        std::string line;
        for (int column = 0; column < sheet.nColNum; ++column) {
            const std::size_t index = sheet.CellIndex(column, row);
            // A cell beyond the stored ones is written as empty text, so each row keeps its full
            // number of columns.
            const std::string cell = index < sheet.aCells.size() ? sheet.aCells[index] : std::string();
            std::string value = CKwbbDoc::StripFontCodes(CellLayer(cell, 0));
            // Layer 3 stands in when layer 0 is empty or holds nothing but spaces once its codes
            // are gone. It is taken as it is, without stripping codes.
            if (value.find_first_not_of(' ') == std::string::npos) value = CellLayer(cell, 3);
            // The tab goes before each column but the first, so three columns give two tabs and a
            // row has no tab after its last cell.
            if (column > 0) line += '\t';
            line += value;
        }
        text += line + "\r\n";
    }
    if (const auto failure = platform::WriteKeptFile(path, platform::toGb18030(text));
        failure != platform::WholeFileWriter::Failure::None)
        throw platform::FileWriteError(path, failure);
}

}  // namespace

std::string ShortReportTitle(const std::string& title) {
    // Titles of 29 and 30 bytes stay whole, since cutting them would gain nothing. Sixteen Chinese
    // characters are 32 bytes: 14 of them are kept, and the three dots make 31 bytes.
    if (platform::gbkLength(title) <= 30) return title;
    // gbkLeft never splits a character: a cut inside one keeps 27 bytes.
    return platform::gbkLeft(title, 28) + "...";
}

// The handlers capture this object and use the document by reference, so the document has to
// outlive the command target.
CKwbbDocCommands::CKwbbDocCommands(CKwbbDoc& document) : m_doc(document) {
    const auto enabled = [this](CommandState& state) { state.Enable(CanSave()); };
    Commands().On(
        res::kCmdFileSave, [this] { DoFileSave(); }, enabled);
    Commands().On(
        res::kCmdFileSaveAs, [this] { SaveReport({}, -1); }, enabled);
    Commands().On(
        res::kCmdReportSaveAsText, [this] { SaveAsText(); }, enabled);
    Commands().On(
        res::kCmdSaveFormatFile,
        [this] {
            // Choosing a storage writes nothing. It redirects the next save and renews the title,
            // which is built differently for each storage.
            m_doc.m_nSaveKind = 0;
            SetPathName();
        },
        [this](CommandState& state) { state.SetCheck(m_doc.m_nSaveKind == 0); });
    Commands().On(
        res::kCmdSaveFormatDatabase,
        [this] {
            m_doc.m_nSaveKind = 1;
            SetPathName();
        },
        [this](CommandState& state) { state.SetCheck(m_doc.m_nSaveKind == 1); });
}

bool CKwbbDocCommands::CanSave() const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    return sheet.nRowNum > 0 && sheet.nColNum > 0 && !m_doc.m_bReadOnly;
}

// The mother table's path decides for files, even in a sub-table window; a negative number marks a
// report not yet in the database.
bool CKwbbDocCommands::IsNewReport() const {
    return m_doc.m_nSaveKind == 1 ? m_doc.m_nReportNo < 0 : m_doc.m_strPathName.empty();
}

bool CKwbbDocCommands::IsModified() const {
    // This test comes first so that a new but empty or read-only sheet raises no question on
    // closing, although IsNewReport would be true for it.
    if (!CanSave()) return false;
    return IsNewReport() || m_doc.IsModified();
}

bool CKwbbDocCommands::SaveModified() {
    if (!IsModified()) return true;
    std::string text;
    // Pending changes to the rows or columns get their own wording. With file storage they are
    // tested before the sub-table case, so that question names the mother file alone.
    const bool structure = !m_doc.m_arrStructEdits.empty();
    if (IsNewReport()) {
        text = "新建报表存盘吗？";
    } else if (m_doc.m_nSaveKind == 1) {
        const std::string sub = m_doc.m_bHasSubTable ? "\\" + m_doc.m_strSubNo : std::string();
        text = "当前报表：\n\n  (" + std::to_string(m_doc.m_nReportNo) + ")" + m_doc.m_dataMain.sNa + sub +
               (structure ? "\n\n    的行栏数已被改变，存盘吗？" : "\n\n    已被改变，存盘吗？");
    } else if (structure) {
        text = "当前报表：\n\n  " + m_doc.m_strPathName + "\n\n    的行栏数已被改变，存盘吗？";
    } else if (m_doc.m_bHasSubTable) {
        text = "当前报表：\n\n  " + m_doc.m_strPathName + "\n  " + m_doc.m_strSubPathName +
               "\n\n    已被改变，存盘吗？";
    } else {
        text = "当前报表：\n\n  " + m_doc.m_strPathName + "\n\n    已被改变，存盘吗？";
    }
    const platform::Answer answer = platform::prompt().show(
        platform::Message{text, {}, platform::Buttons::YesNoCancel, platform::Icon::Question, 0});
    if (answer == platform::Answer::Cancel) return false;
    // The result of the save is passed on: when the user leaves the file dialog or the writing
    // fails, the answer is false and the window stays open.
    if (answer == platform::Answer::Yes) return DoFileSave();
    return true;
}

bool CKwbbDocCommands::DoFileSave() {
    if (!CanSave()) return false;
    if (m_doc.m_nSaveKind == 1) {
        // The number is looked up again because the document may hold one that has no row in
        // bbInfo; -1 then makes SaveReport ask for a new one. A negative number is settled without
        // a query.
        const bool stored = m_doc.m_nReportNo >= 0 &&
                            GetSqlLong(m_doc.Database(), "Select Count(*) From bbInfo Where nNo=" +
                                                             std::to_string(m_doc.m_nReportNo)) >= 1;
        return SaveReport({}, stored ? m_doc.m_nReportNo : -1);
    }
    // This check covers the mother file, so a sub-table window skips it. A file that is missing,
    // cannot be examined or lacks the owner's write permission leads to the question for another
    // name.
    if (!m_doc.m_bHasSubTable) {
        std::error_code error;
        const auto status = std::filesystem::status(m_doc.m_strPathName, error);
        const bool writable =
            !error && std::filesystem::exists(status) &&
            (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
        if (m_doc.m_strPathName.empty() || !writable) return SaveReport({}, -1);
    }
    // SaveReport merely tests this path for being empty. What is written follows the paths held in
    // the document, and an empty mother path still brings up the dialog.
    return SaveReport(m_doc.m_strPathName, -1);
}

bool CKwbbDocCommands::SaveReport(const std::string& path, int number) {
    if (m_doc.m_bReadOnly) return false;
    if (m_doc.m_nSaveKind == 1) {
        if (number < 0) {
            CBbNewTableDlg dialog(m_doc.m_bHasSubTable ? 1 : 0, -1, {}, m_doc.Database());
            // Leaving the dialog here ends the save before any field of the document has changed.
            if (dialog.exec() != QDialog::Accepted) return false;
            // Name, number and sub-number go into the document before the writing, which takes its
            // target from there. They stay set if the writing then fails.
            m_doc.m_dataMain.sNa = dialog.m_itemMother.sNa;
            m_doc.m_dataMain.srptNo = dialog.m_itemMother.srptNo;
            m_doc.m_nReportNo = dialog.m_itemMother.nNo;
            if (m_doc.m_bHasSubTable) m_doc.m_strSubNo = dialog.m_itemSub.sSubNo;
        } else {
            m_doc.m_nReportNo = number;
        }
    } else if (path.empty()) {
        std::string chosen =
            m_doc.m_strPathName.empty() ? std::string("新报表文件.KVZ") : m_doc.m_strPathName;
        // The refused name is kept in chosen, so the dialog opens again with it. The folder is
        // tested first, and a missing one skips the second test, so one attempt brings one message
        // at most.
        do {
            const std::optional<std::string> answer =
                platform::prompt().chooseSaveFile("另存为", chosen, kReportFilter);
            if (!answer || answer->empty()) return false;
            chosen = HasExtension(*answer) ? *answer : *answer + ".KVZ";
        } while (!FolderThere(chosen) || !SubTableOfThisReport(chosen, m_doc.m_strPathName));
        // The document learns of the chosen file while its own paths still hold the previous
        // values; they are replaced just below.
        m_doc.ChooseFile(chosen);
        if (IsSubTableFile(chosen)) {
            // A sub-table name makes the window that sub-table, as opening the file would: its
            // texts go to the file and the window goes on calculating them.
            m_doc.m_strSubPathName = chosen;
            m_doc.m_bHasSubTable = true;
            m_doc.m_nEditMode = 3;
        } else {
            // The chosen file holds the mother table.
            m_doc.m_strPathName = chosen;
            m_doc.m_nEditMode = 0;
            m_doc.m_bHasSubTable = false;
        }
    }
    const bool saved = WriteStorage();
    // The callback is left out for file storage and after a failed write, so the catalogue is not
    // refilled for a report that was not stored.
    if (saved && m_doc.m_nSaveKind == 1 && m_onStored) m_onStored(m_doc.m_nReportNo, m_doc.m_strSubNo);
    // The title is renewed even after a failed write, since the number or the path may have
    // changed before it.
    SetPathName();
    return saved;
}

bool CKwbbDocCommands::WriteStorage() {
    // File storage first needs this step to succeed; when it gives false nothing is written and
    // the save counts as failed.
    if (m_doc.m_nSaveKind == 0 && !m_doc.TakeUnplacedCodes()) return false;
    // Pending row or column changes take this route for both storages, ahead of the plain saves
    // below.
    if (!m_doc.m_arrStructEdits.empty()) return m_doc.SaveReportData();
    // A sub-table window leaves the mother file alone unless it changed something the mother holds.
    return m_doc.m_nSaveKind == 1 ? m_doc.SaveToDatabase() : m_doc.SaveToFiles(m_doc.MotherChanged());
}

void CKwbbDocCommands::SetPathName() {
    std::string title;
    if (m_doc.m_nSaveKind == 1) {
        if (m_doc.m_nReportNo < 0) {
            title = "新报表";
        } else {
            // Number 12 named "Sales" with sub-table "01" gives "(12)Sales\01" before shortening.
            title = "(" + std::to_string(m_doc.m_nReportNo) + ")" + m_doc.m_dataMain.sNa;
            if (m_doc.m_bHasSubTable) title += "\\" + m_doc.m_strSubNo;
        }
    } else if (m_doc.m_strPathName.empty()) {
        title = "新报表文件";
    } else {
        title = std::filesystem::path(m_doc.m_bHasSubTable ? m_doc.m_strSubPathName : m_doc.m_strPathName)
                    .filename()
                    .string();
    }
    m_strTitle = ShortReportTitle(title);
    if (m_onTitle) m_onTitle(m_strTitle);
}

void CKwbbDocCommands::SaveAsText() {
    if (!CanSave()) return;
    const CKwbbData& sheet = m_doc.m_dataMain;
    std::string proposed = "××表.TXT";
    if (!sheet.sNa.empty()) {
        if (m_doc.m_bHasSubTable) {
            std::string key = m_doc.m_strSubNo;
            // A backslash in the sub-number would be read as a folder separator in the proposed
            // file name, so "01\02" becomes "01-02".
            std::replace(key.begin(), key.end(), '\\', '-');
            proposed = sheet.sNa + "(" + key + sheet.sName + ").TXT";
        } else {
            proposed = sheet.sNa + ".TXT";
        }
    }
    const std::optional<std::string> chosen =
        platform::prompt().chooseSaveFile("保存成文本文档", proposed, kTextFilter);
    if (!chosen || chosen->empty()) return;
    const std::string path = HasExtension(*chosen) ? *chosen : *chosen + ".TXT";
    // Failed writing ends in a message here. Exceptions of other types pass through to the caller.
    try {
        WriteSheetText(sheet, path);
    } catch (const platform::FileWriteError& error) {
        platform::prompt().message(error.what(), platform::Icon::Stop);
    }
}
