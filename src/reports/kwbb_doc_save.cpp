// Saving a report document to its files or to the year file; row and column insertions and
// deletions made on the mother table are replayed on every stored sub-table first, so that the
// sub-tables keep matching the mother.
#include <QScopeGuard>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/path_helpers.h"
#include "platform/held_messages.h"
#include "platform/kept_file.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "reports/bb_catalog.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_sql.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_file_record.h"
#include "reports/report_sheet_codes.h"
#include "ui/kw_wait_wnd.h"

namespace {

std::string AdjustErrorText(int code) {
    switch (code) {
        case -1:
            return "无法读出该表的数据！";
        case -2:
            return "行栏增减数目不合理，修改失败！";
        case -3:
            return "行、栏起始坐标不合理，修改失败！";
        case -4:
            return "删除区域过大，修改失败！";
        default:
            return "该表和母表的栏、行数目不相等，修改失败！";
    }
}

void ShowAdjustError(const std::string& name, int code) {
    platform::prompt().message(name + "\n\n" + AdjustErrorText(code), platform::Icon::Stop);
}

// A WMX file path ("F/T.WMX") and sub-table folder ("F/T") of a mother file F/T.KVZ.
std::filesystem::path WithoutExtension(const std::string& motherFile) {
    std::filesystem::path path(motherFile);
    return path.parent_path() / path.stem();
}

bool IsWmx(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".WMX";
}

// "本次修改未能保存，已撤销：…" with the files the save would have written.
void TellUndone(const platform::SqlError& error, const std::string& files) {
    platform::prompt().message(platform::sqlErrorText(error) + "\n文件：" + files,
                               platform::Icon::Exclamation);
}

}  // namespace

int CKwbbDoc::ApplyStructEdits(CKwbbData& sheet) const {
    const auto cellsOf = [&] {
        return static_cast<std::size_t>(std::max(sheet.nRowNum, 0)) *
               static_cast<std::size_t>(std::max(sheet.nColNum, 0));
    };
    sheet.aCells.resize(cellsOf());
    for (const CBbStructEdit& edit : m_arrStructEdits) {
        const int c = edit.column;
        const int r = edit.row;
        const int e = edit.columns;
        const int f = edit.rows;
        if ((e < 0 && f > 0) || (e > 0 && f < 0)) return -2;
        if (c < 0 || r < 0) return -3;
        const bool insertion = e + f >= 0;
        if (c > sheet.nColNum || r > sheet.nRowNum) return -3;
        if (!insertion) {
            if (c == sheet.nColNum && r == sheet.nRowNum) return -3;
            if (c - e > sheet.nColNum || r - f > sheet.nRowNum) return -4;
        }
        auto& cells = sheet.aCells;
        const auto columns = static_cast<std::size_t>(sheet.nColNum);
        const auto at = static_cast<std::ptrdiff_t>(columns * static_cast<std::size_t>(r));
        if (f > 0)
            cells.insert(cells.begin() + at, columns * static_cast<std::size_t>(f), std::string());
        else if (f < 0)
            cells.erase(cells.begin() + at, cells.begin() + at + static_cast<std::ptrdiff_t>(columns) * -f);
        sheet.nRowNum += f;
        sheet.nColNum += e;
        if (e != 0) {
            for (int i = 0; i < sheet.nRowNum; ++i) {
                const auto pos = static_cast<std::ptrdiff_t>(sheet.nColNum) * i + c;
                if (e > 0)
                    cells.insert(cells.begin() + pos, static_cast<std::size_t>(e), std::string());
                else
                    cells.erase(cells.begin() + pos, cells.begin() + pos - e);
            }
        }
    }
    if (sheet.nColNum != m_dataMain.nColNum || sheet.nRowNum != m_dataMain.nRowNum) return -5;
    return 0;
}

bool CKwbbDoc::AdjustSheet(CKwbbData& sheet, const std::string& name) const {
    if (m_pStatus) m_pStatus->SetStatusText("处理:" + name);
    if (const int code = ApplyStructEdits(sheet); code != 0) {
        ShowAdjustError(name, code);
        return false;
    }
    return true;
}

void CKwbbDoc::AdjustStoredSubTables() {
    CDaoDatabase* db = Database();
    CKwbbData stored;
    if (!stored.ReadInfo(m_nReportNo, db)) return;
    std::vector<std::string> subNumbers;
    {
        platform::Statement row(
            *db, bb::WithNumber("Select distinct rtrim(sSubNo) From bbInfo6 Where nNo=%d", m_nReportNo));
        while (row.step())
            subNumbers.push_back(bb::TrimmedText(row, 0));
    }
    for (const std::string& subNo : subNumbers) {
        CKwbbData sheet;
        sheet.ReadInfo(m_nReportNo, db);
        sheet.aCells.assign(static_cast<std::size_t>(std::max(stored.nRowNum, 0)) *
                                static_cast<std::size_t>(std::max(stored.nColNum, 0)),
                            std::string());
        sheet.ReadSubTexts(m_nReportNo, subNo, true, db);
        std::string name(1, '(');
        name.append(std::to_string(m_nReportNo))
            .append(1, ')')
            .append(stored.sNa)
            .append(1, '/')
            .append(subNo);
        if (AdjustSheet(sheet, name)) sheet.WriteSubTexts(m_nReportNo, subNo, true, db);
    }
}

bool CKwbbDoc::AdjustSubTableFile(const std::string& path) {
    // What the file held before: the record of the code changes it took or is still to take goes on to
    // the rows and columns the adjustment moves, as for the window's own files.
    CDaoDatabase* db = Database();
    const std::optional<std::string> before = db ? report_files::ReportBytes(path) : std::nullopt;
    CKwbbData sheet;
    if ((db && !before) || !sheet.LoadFile(path)) {
        ShowAdjustError(path, -1);
        return false;
    }
    if (!AdjustSheet(sheet, path)) return false;
    return PutFile(sheet, path, before, false, nullptr);
}

bool CKwbbDoc::PutFile(const CKwbbData& sheet, const std::string& path,
                       const std::optional<std::string>& before, bool own, const CBbFileStamp* was) {
    if (m_stageFailed) return false;  // the unit of work failed already
    StagedFile staged;
    staged.path = path;
    if (!sheet.FileBytes(path, staged.bytes)) return false;
    staged.held = before ? CBbFileStamp::Of(*before) : CBbFileStamp::Now(path);
    staged.written = CBbFileStamp::Of(staged.bytes);
    staged.beside = std::make_shared<CBbFileBeside>();
    if (!staged.beside->Write(path, staged.bytes)) {
        // Told; a sub-table file its mother adjusts is not left behind the mother either.
        m_stageFailed = true;
        return false;
    }
    staged.temporary = staged.beside->Name();
    staged.before = before;
    staged.own = own;
    if (was) {
        staged.was = *was;
        staged.sheet = sheet;
        staged.variables = sheet.varTable;
    }
    m_staged.push_back(std::move(staged));
    const StagedFile& file = m_staged.back();
    if (CDaoDatabase* db = Database()) {
        try {
            report_files::AtFault(report_files::FaultPoint::pending, path);
            // The window's own texts are in its sheet's codes; a file it only adjusts stays in those
            // it held.
            const std::optional<report_files::FileStamp>& sheet = CodeStateOf(path);
            RecordFileSave(db, path, file.temporary, file.held.digest, file.written.digest,
                           own && sheet ? &*sheet : nullptr);
        } catch (const platform::SqlError& error) {
            // Nothing of the save is put in place.
            m_stageFailed = true;
            TellUndone(error, path);
            return false;
        }
    }
    return true;
}

bool CKwbbDoc::PutStagedInPlace() {
    CDaoDatabase* db = Database();
    std::string files;
    for (const StagedFile& file : m_staged)
        files += (files.empty() ? "" : "、") + file.path;
    std::optional<platform::Transaction> work;
    try {
        if (db) work.emplace(*db);
        // Between the two units another program may have written a file, or settled this save as one
        // cut off: nothing is put in place then.
        for (const StagedFile& file : m_staged) {
            if (file.held.Compare(file.path) == CBbFileStamp::Since::Same &&
                FileSaveRecorded(db, file.path, file.temporary))
                continue;
            // Named before the list goes: `file` is one of its entries.
            const std::string refused = "报表文件“" + file.path + "”";
            for (const StagedFile& each : m_staged)
                FinishFileSave(db, each.path, each.temporary);
            DropStaged();
            if (work) work->commit();
            work.reset();
            platform::prompt().message(StaleCopyText(LoadedCopy::State::Changed, refused),
                                       platform::Icon::Stop);
            return false;
        }
    } catch (const platform::SqlError& error) {
        // The save's record stays pending: the next log-on or save of the files settles it.
        work.reset();
        DropStaged();
        TellUndone(error, files);
        return false;
    }
    // Every file in place before any record is carried: a failure of the record loses no file.
    std::size_t placed = 0;
    for (StagedFile& file : m_staged) {
        report_files::AtFault(report_files::FaultPoint::marked, file.path);
        if (!file.beside->PutInPlace()) break;
        ++placed;
        report_files::AtFault(report_files::FaultPoint::replaced, file.path);
    }
    try {
        // The moves stay recorded: writing nothing here spares the year file a second commit, and the
        // next save of each file or the log-on forgets a move whose file beside is gone.
        if (work) work->commit();
    } catch (const platform::SqlError&) {
        // The files are saved with their stamps, committed before they went in place.
    }
    work.reset();
    for (std::size_t i = 0; i < placed; ++i) {
        StagedFile& file = m_staged[i];
        if (!file.own) continue;
        file.sheet.varTable = file.variables;
        if (file.was) ShareWrittenFile(file.path, *file.was, file.sheet, file.written);
        m_fileStamps[file.path] = file.written;
    }
    const bool all = placed == m_staged.size();
    DropStaged();
    return all;
}

void CKwbbDoc::DropStaged() {
    for (StagedFile& file : m_staged)
        if (file.beside) file.beside->Remove();
    m_staged.clear();
}

void CKwbbDoc::AdjustSubTableFolder(const std::string& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && IsWmx(it->path())) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        AdjustSubTableFile(file.string());
}

std::vector<std::string> CKwbbDoc::FilesToWrite(bool saveMother) const {
    std::vector<std::string> files;
    if (m_bHasSubTable) files.push_back(m_strSubPathName);
    if (!m_bHasSubTable || saveMother) files.push_back(m_strPathName);
    return files;
}

void CKwbbDoc::ChooseFile(const std::string& path) {
    std::error_code error;
    // A file that is not there is written as new, whatever this window read from that name before; one
    // that appears before the write is another program's and is not overwritten.
    if (!std::filesystem::exists(path, error) && !error) m_fileStamps[path] = CBbFileStamp::Absent();
}

std::string CKwbbDoc::ChangedFileText() const {
    // A sub-table window compares the mother even when it writes only its own file: its texts stand
    // in the mother's cells as it read them.
    for (const std::string& path : FilesToWrite(true)) {
        const auto stamp = m_fileStamps.find(path);
        // A file this window never read was chosen in the save dialog, which asked before overwriting it.
        if (stamp == m_fileStamps.end()) continue;
        const CBbFileStamp::Since since = stamp->second.Compare(path);
        if (since == CBbFileStamp::Since::Same) continue;
        const auto state =
            since == CBbFileStamp::Since::Gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed;
        return StaleCopyText(state, "报表文件“" + path + "”");
    }
    return {};
}

void CKwbbDoc::LockForFiles(std::optional<platform::Transaction>& lock) {
    m_staged.clear();
    m_stageFailed = false;
    if (CDaoDatabase* db = Database()) lock.emplace(*db);
}

bool CKwbbDoc::WriteFilesAndRecord(std::optional<platform::Transaction>& lock, bool saveMother) {
    // However the save ends, no file beside stays held: one it left is removed by the next save or
    // log-on.
    const auto release = qScopeGuard([this] { m_staged.clear(); });
    // A file that could not be written beside or recorded has been told; the others are not put in
    // place either, and the window keeps its changes to save again.
    if (!WriteFiles(saveMother) || m_stageFailed) {
        DropStaged();
        lock.reset();
        return false;
    }
    // Under the write lock: what a save or rewrite cut off left beside these files goes, each folder
    // listed once; never a file beside that a running save holds (this save's own are held).
    std::vector<std::filesystem::path> targets;
    for (const StagedFile& file : m_staged) {
        std::error_code unknown;
        if (auto target = std::filesystem::canonical(file.path, unknown); !unknown)
            targets.push_back(std::move(target));
    }
    platform::RemoveLeftFilesBeside(targets);
    try {
        if (lock) lock->commit();
    } catch (const platform::SqlError& error) {
        // The record did not go in, so no file goes in place: they hold what they held.
        std::string files;
        for (const StagedFile& file : m_staged)
            files += (files.empty() ? "" : "、") + file.path;
        DropStaged();
        lock.reset();
        TellUndone(error, files);
        return false;
    }
    lock.reset();
    if (!PutStagedInPlace()) return false;
    m_nChangeCount.fill(0);
    m_arrStructEdits.clear();
    return true;
}

bool CKwbbDoc::TakeUnplacedCodes() {
    std::string why;
    for (const auto* state : {&m_motherCode, &m_subCode})
        if (*state && report_files::NowhereOf(**state) == report_files::Nowhere::unplaced &&
            why.find(report_files::WhyNowhere(**state)) == why.npos)
            why += (why.empty() ? "" : "，") + report_files::WhyNowhere(**state);
    if (why.empty()) return true;
    const std::string question =
        "报表文件“" + (m_bHasSubTable ? m_strSubPathName : m_strPathName) +
        "”读入时不能确定其中的公式是按哪一年度的代码写的（" + why +
        "）。\n按本年度现在的代码存盘吗？\n选“否”不存盘，可等该年度文件能读取时再打开。";
    if (!platform::prompt().ask(question, {}, platform::Icon::Question)) return false;
    const std::optional<report_files::FileStamp> head = report_files::HeadCodeState(Database());
    for (auto* state : {&m_motherCode, &m_subCode})
        if (*state && report_files::NowhereOf(**state) == report_files::Nowhere::unplaced) *state = head;
    return true;
}

bool CKwbbDoc::SaveToFiles(bool saveMother) {
    if (m_bReadOnly) return true;
    std::string refusal;
    {
        // Nothing goes into the year file: the unit holds its write lock, under which a change of code
        // rewrites report files too, so no rewrite lands between the comparison and the write.
        std::optional<platform::Transaction> lock;
        LockForFiles(lock);
        refusal = ChangedFileText();
        if (refusal.empty()) return WriteFilesAndRecord(lock, saveMother);
    }
    // Told once the lock is let go: other programs do not wait on the message.
    platform::prompt().message(refusal, platform::Icon::Stop);
    return false;
}

bool CKwbbDoc::WriteFile(const CKwbbData& sheet, const std::string& path) {
    // What the file holds as this window read or last wrote it (compared just now): the record of the
    // code changes it took or is still to take goes on to what the window writes.
    const auto stamp = m_fileStamps.find(path);
    std::optional<std::string> before;
    if (stamp != m_fileStamps.end() && stamp->second.exists && Database())
        before = report_files::ReportBytes(path);
    return PutFile(sheet, path, before, true, stamp != m_fileStamps.end() ? &stamp->second : nullptr);
}

CKwbbData CKwbbDoc::SubFileSheet() const {
    CKwbbData sub;
    sub.nRowNum = m_dataMain.nRowNum;
    sub.nColNum = m_dataMain.nColNum;
    sub.aCells.resize(static_cast<std::size_t>(std::max(sub.nRowNum, 0)) *
                      static_cast<std::size_t>(std::max(sub.nColNum, 0)));
    for (std::size_t i = 0; i < sub.aCells.size() && i < m_dataMain.aCells.size(); ++i)
        sub.aCells[i] = CellLayer(m_dataMain.aCells[i], 3);
    return sub;
}

CKwbbData CKwbbDoc::MotherFileSheet() const {
    CKwbbData mother = m_dataMain;
    mother.varTable = m_dataMain.varTable;  // a sheet's copy leaves its variables
    // The mother file never holds a sub-table's texts.
    for (std::string& cell : mother.aCells) {
        std::size_t pos = 0;
        for (int n = 0; n < 3 && pos != std::string::npos; ++n) {
            pos = cell.find(bb::kLayerSeparator, pos);
            if (pos != std::string::npos) ++pos;
        }
        if (pos != std::string::npos) cell.erase(pos - 1);
        // Empty trailing layers are not worth keeping in the file.
        while (!cell.empty() && cell.back() == bb::kLayerSeparator)
            cell.pop_back();
    }
    return mother;
}

const std::optional<report_files::FileStamp>& CKwbbDoc::CodeStateOf(const std::string& path) const {
    return m_bHasSubTable && path == m_strSubPathName ? m_subCode : m_motherCode;
}

std::optional<report_files::FileStamp>& CKwbbDoc::CodeStateFor(const std::string& path) {
    return m_bHasSubTable && path == m_strSubPathName ? m_subCode : m_motherCode;
}

bool CKwbbDoc::WriteFiles(bool saveMother) {
    bool written = true;
    if (m_bHasSubTable) written = WriteFile(SubFileSheet(), m_strSubPathName);
    if (written && (!m_bHasSubTable || saveMother)) written = WriteFile(MotherFileSheet(), m_strPathName);
    // The file functions have told the user why; a failed write keeps the changes, so the document
    // still counts as modified and can be saved again.
    return written;
}

bool CKwbbDoc::RefuseStaleReport(CDaoDatabase* db) const {
    if (m_nStoredNo != m_nReportNo) {
        // A report stored under a new number: another operator may have stored one there meanwhile.
        if (m_nReportNo < 0 ||
            GetSqlLong(db, "Select Count(*) From bbInfo Where nNo=" + std::to_string(m_nReportNo)) == 0)
            return false;
        platform::prompt().message("报表号" + std::to_string(m_nReportNo) + "已存在，不能存盘！",
                                   platform::Icon::Stop);
        return true;
    }
    const LoadedCopy::State state = m_storedCopy.Recheck(db);
    if (state == LoadedCopy::State::Same) return false;
    std::string what = "报表(" + std::to_string(m_nReportNo) + ")" + m_dataStored.sNa;
    if (m_bHasSubTable) what += "/" + m_strSubNo;
    std::string told = StaleCopyText(state, what);
    // A variable another operator added, changed or deleted is named.
    if (const std::string variable = m_storedVariables.ChangedSince(m_storedVariables, db);
        state == LoadedCopy::State::Changed && !variable.empty())
        told = what + "的" + variable + "\n请记下所作的修改，重新打开后再改。";
    platform::prompt().message(told, platform::Icon::Stop);
    return true;
}

bool CKwbbDoc::SaveToDatabase() {
    return WriteToDatabase(true);
}

bool CKwbbDoc::WriteToDatabase(bool checkStale) {
    if (m_bReadOnly) return true;
    CDaoDatabase* db = Database();
    if (!db) return false;
    // The check and the writes are one unit of work: nobody writes between them. A refusal is told
    // once the unit has ended, so that other programs do not wait on the box.
    platform::HeldMessages held;
    platform::Transaction work(*db);
    if (checkStale && RefuseStaleReport(db)) return false;
    // Only the parts that differ from the stored report are rewritten; a report stored under another
    // number is written whole.
    const bool compare =
        m_nStoredNo >= 0 && m_nStoredNo == m_nReportNo &&
        GetSqlLong(db, "Select Count(*) From bbInfo Where nNo=" + std::to_string(m_nReportNo)) > 0;
    if (!m_dataMain.SaveChangesToDb(m_dataStored, compare, m_nReportNo, m_strSubNo, db)) return false;
    LoadedCopy saved = CKwbbData::StoredCopy(m_nReportNo, m_strSubNo, db);
    CKwVarTable variables = CKwbbData::StoredVariables(m_nReportNo, db);
    work.commit();
    m_storedVariables = std::move(variables);
    m_dataStored = m_dataMain;
    m_nStoredNo = m_nReportNo;
    m_storedCopy = std::move(saved);
    m_nChangeCount.fill(0);
    m_arrStructEdits.clear();
    return true;
}

bool CKwbbDoc::CheckOpenConflicts(const std::vector<const CKwbbDoc*>& others) const {
    std::string list;
    for (const CKwbbDoc* other : others) {
        if (!other || other == this || other->m_nSaveKind != m_nSaveKind) continue;
        if (m_nSaveKind == 1) {
            if (other->m_nReportNo == -1 || other->m_nReportNo != m_nReportNo) continue;
            list += "\n    (" + std::to_string(other->m_nReportNo) + ")" + other->m_dataMain.sNa;
            if (other->m_bHasSubTable) list += "/" + other->m_strSubNo;
        } else {
            if (m_strPathName.empty() || other->m_strPathName != m_strPathName) continue;
            list += "\n    " + (other->m_bHasSubTable ? other->m_strSubPathName : other->m_strPathName);
        }
    }
    if (list.empty()) return false;
    platform::prompt().message(
        std::string("    请关闭下列已打开的报表后，\n") + "才可以将当前的报表存盘！\n" + list,
        platform::Icon::Stop);
    return true;
}

bool CKwbbDoc::SaveReportData() {
    if (m_bReadOnly) return true;
    // Adjusting the sub-tables shows "处理:<name>"; the text goes when the save ends, however it ends.
    struct ClearStatus {
        CStatusText* status;
        ~ClearStatus() {
            if (status) status->SetStatusText({});
        }
    } clearStatus{m_pStatus};
    CDaoDatabase* db = m_nSaveKind == 1 ? Database() : nullptr;
    if (m_nSaveKind == 1 && !db) return false;
    const std::filesystem::path base = WithoutExtension(m_strPathName);
    const bool hasSubTables =
        m_nSaveKind == 1 ? HasSubTableTexts(m_nReportNo, db) : HasWmxFile(m_strPathName);
    if (hasSubTables) {
        if (CheckOpenConflicts(m_otherDocuments ? m_otherDocuments() : std::vector<const CKwbbDoc*>()))
            return false;
    }
    if (m_nSaveKind == 1) {
        // The adjusted sub-tables and the mother are one unit of work; a refusal is told once it ended.
        platform::HeldMessages held;
        platform::Transaction work(*db);
        if (RefuseStaleReport(db)) return false;
        if (hasSubTables) AdjustStoredSubTables();
        if (!WriteToDatabase(false)) return false;
        work.commit();
        return true;
    }
    // The window's own files are compared before any sub-table is adjusted, and every file is read
    // and written under the year file's write lock.
    std::optional<platform::Transaction> lock;
    LockForFiles(lock);
    if (const std::string refusal = ChangedFileText(); !refusal.empty()) {
        lock.reset();
        platform::prompt().message(refusal, platform::Icon::Stop);
        return false;
    }
    if (hasSubTables) {
        std::filesystem::path own = base;
        own += ".WMX";
        std::error_code error;
        if (std::filesystem::exists(own, error)) AdjustSubTableFile(own.string());
        if (std::filesystem::is_directory(base, error)) AdjustSubTableFolder(base.string());
    }
    return WriteFilesAndRecord(lock, true);
}
