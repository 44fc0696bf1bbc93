// Commands 43132 and 43131: export and import of the standard-interface data. The application writes
// the description file "Format.int" with its own sections, those of the module types and the record of
// every data file written; each module type writes and reads its data files in the same folder.

#include "core/import_notes.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/whole_file.h"
#include "shell/interchange_check.h"
#include "shell/interchange_export.h"
#include "shell/interchange_file.h"
#include "shell/interchange_folder.h"
#include "shell/kw_app.h"
#include "ui/kw_folder_dlg.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr int kMonths = 12;

// The text as the system's 8-bit text file: GB18030, every line ending with a carriage return and a
// line feed; platform::FileWriteError when it cannot be written whole.
void WriteDescriptionFile(const std::string& name, const std::string& text) {
    platform::WholeFileWriter file(name);
    if (!file.open() || !file.write(platform::toGb18030(StrReplace(text, "\n", "\r\n"))) || !file.commit())
        throw platform::FileWriteError(name, file.failure());
}

// The record of every data file the module types wrote into the folder.
std::string FileCheckSection(const CExportStaging& staging, const std::string& description) {
    std::vector<InterchangeFileCheck> files;
    for (const std::string& name : staging.DataFiles(description)) {
        std::optional<InterchangeFileCheck> file = MeasureDataFile(staging.path() + "/" + name, name);
        if (!file) throw platform::FileWriteError(name, platform::WholeFileWriter::Failure::Write);
        files.push_back(std::move(*file));
    }
    return WriteFileCheckSection(files);
}

void ShowExportFailure(const std::string& text) {
    platform::prompt().message("导出标准接口数据失败：" + text, platform::Icon::Stop);
}

// Every file of the export, written into the staging folder: the module types' data files, then the
// description with the record of each.
void WriteFilesInto(CKwApp& app, const CExportStaging& staging) {
    ScopedCurrentFolder current;
    // One state of the year file for every file written.
    OneReadState reading(*app.GetYearDatabase());
    // The mark first: it promises the record that ends the description.
    std::string text = std::string(kOwnExportMark) + "\n" + app.WriteInterchangeFile();
    for (const auto& type : app.GetDataTypes()) {
        current.Enter(staging.path());
        type->ExportText();
    }
    current.Enter(staging.path());
    text += FileCheckSection(staging, app.GetInterchangeFileName());
    WriteDescriptionFile(app.GetInterchangeFileName(), text);
}

}  // namespace

std::string CKwApp::WriteInterchangeFile() {
    CKwDataFile& file = GetDataFile();
    CDaoDatabase* db = GetYearDatabase();
    const CKwMonthArray calendar;
    const int lastClosed = file.GetMonth(true);
    std::vector<InterchangePeriod> periods;
    for (int month = 1; month <= kMonths; ++month) {
        periods.push_back({month, calendar.GetMonthDate(db, month, false),
                           calendar.GetMonthDate(db, month, true), month <= lastClosed});
    }
    const InterchangeAccount account{InterchangeText(file.GetUnitName(), "\r\n"),
                                     calendar.GetMonthDate(db, 1, false), file.GetYear(), GetProductTitle(),
                                     GetVersionText()};
    std::string text = WriteAccountSections(account, periods);
    for (const auto& type : GetDataTypes())
        text += type->GetExportDescription();
    return text;
}

std::optional<std::string> CKwApp::ChooseInterchangeFolder() {
    CKwFolderDlg folders({});
    if (folders.exec() != QDialog::Accepted) return std::nullopt;
    return folders.GetPath();
}

// The files are written beside the chosen folder's and put in their place only when all are whole. The
// end names the folder; every failure is told, and says whether the folder's earlier export is whole.
void CKwApp::OnExportInterface() {
    if (!GetYearDatabase()) return;
    const std::optional<std::string> folder = ChooseInterchangeFolder();
    if (!folder) return;
    CKwWaitWnd wait;
    // What the module types note while they write (a text that had to change, a report not read whole).
    const CImportNotes notes;
    const CExportStaging staging(*folder);
    if (staging.path().empty()) {
        ShowExportFailure(staging.failureText());
        return;
    }
    try {
        WriteFilesInto(*this, staging);
    } catch (const platform::FileWriteError& error) {
        ShowExportFailure(platform::WriteFailureText(*folder + "/" + error.path(), error.failure()) +
                          "\n文件夹中原有的标准接口数据没有改动。");
        return;
    } catch (const platform::SqlError& error) {
        ShowExportFailure(platform::sqlErrorReason(error));
        return;
    }
    try {
        if (const std::string taken = staging.Commit(GetInterchangeFileName()); !taken.empty()) {
            ShowExportFailure("文件夹“" + *folder + "”中有名为“" + taken +
                              "”的文件夹，数据文件不能以这个名字写入：请把它改名或移走后再导出！\n"
                              "文件夹中原有的标准接口数据没有改动。");
            return;
        }
    } catch (const platform::FileWriteError& error) {
        ShowExportFailure(staging.MoveFailureText(error.path()));
        return;
    }
    platform::prompt().message("标准接口数据已导出到：\n" + *folder + "\n\n" + notes.text() + kNotCarriedText,
                               platform::Icon::Information);
}

void CKwApp::OnImportInterface() {
    if (!GetYearDatabase()) return;
    ScopedCurrentFolder current;
    const std::optional<std::string> folder = ChooseInterchangeFolder();
    if (!folder || !current.Enter(*folder)) return;
    ReadInterchangeFile(*folder);
}
