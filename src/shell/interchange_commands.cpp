// Commands 43132 and 43131: export and import of the standard-interface data. The application writes
// the description file "Format.int" with its own sections and those of the module types; each module
// type writes and reads its data files in the same folder.

#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/whole_file.h"
#include "shell/interchange_file.h"
#include "shell/interchange_folder.h"
#include "shell/kw_app.h"
#include "ui/kw_folder_dlg.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr int kMonths = 12;

// The text as the system's 8-bit text file: GB18030, every line ending with a carriage return and a
// line feed. The old description is replaced only once the new one is written whole.
bool WriteDescriptionFile(const std::string& name, const std::string& text) {
    platform::WholeFileWriter file(name);
    return file.open() && file.write(platform::toGb18030(StrReplace(text, "\n", "\r\n"))) && file.commit();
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
    const InterchangeAccount account{file.GetUnitName(), calendar.GetMonthDate(db, 1, false), file.GetYear(),
                                     GetProductTitle(), GetVersionText()};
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

// The end names the folder; a folder where the description cannot be written ends it silently.
void CKwApp::OnExportInterface() {
    if (!GetYearDatabase()) return;
    ScopedCurrentFolder current;
    const std::optional<std::string> folder = ChooseInterchangeFolder();
    if (!folder) return;
    CKwWaitWnd wait;
    if (!current.Enter(*folder)) return;
    try {
        // One state of the year file for every file written.
        OneReadState reading(*GetYearDatabase());
        if (!WriteDescriptionFile(GetInterchangeFileName(), WriteInterchangeFile())) return;
        for (const auto& type : GetDataTypes()) {
            current.Enter(*folder);
            type->ExportText();
        }
    } catch (const platform::SqlError& error) {
        platform::prompt().message(std::string("导出标准接口数据失败：") + error.what(),
                                   platform::Icon::Stop);
        return;
    }
    platform::prompt().message("标准接口数据已导出到：\n" + *folder + "\n\n" + kNotCarriedText,
                               platform::Icon::Information);
}

void CKwApp::OnImportInterface() {
    if (!GetYearDatabase()) return;
    ScopedCurrentFolder current;
    const std::optional<std::string> folder = ChooseInterchangeFolder();
    if (!folder || !current.Enter(*folder)) return;
    ReadInterchangeFile(*folder);
}
