// Commands 43113 and 43114: compaction of the open year data file and of the operation log. The
// file is closed, compacted and always opened again; a file that cannot be opened again ends the
// program, since nothing could be worked on any more.
#include <functional>

#include "core/op_log.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "shell/compaction.h"
#include "shell/kw_app.h"
#include "ui/kw_wait_wnd.h"

namespace {

struct CompactionTexts {
    const char* heading;
    const char* reopenFailure;
    int logCode;
};

constexpr CompactionTexts kDataFileTexts{"当前年度文件：“", "打开当前年度文件 “", 8};
constexpr CompactionTexts kLogFileTexts{"当前日志文件：“", "打开当前日志文件 “", 9};

void ShowPlain(const std::string& text) {
    platform::prompt().show({text, {}, platform::Buttons::Ok, platform::Icon::None, 0});
}

void CompactOpenFile(CKwApp& app, const CompactionTexts& texts, const std::string& name,
                     const std::function<void()>& close, const std::function<bool()>& reopen) {
    CompactionResult result;
    {
        CKwWaitWnd wait;
        close();
        result = CompactDatabaseFile(name);
    }
    if (!reopen()) {
        ShowPlain(texts.reopenFailure + name + "” 失败！");
        app.ExitNow(1);
        return;
    }
    if (!result.ok) {
        ShowPlain(result.message);
        return;
    }
    CKwOpLog(texts.logCode, "");
    ShowPlain(CompactionReport(texts.heading, name, result));
}

}  // namespace

void CKwApp::OnCompactDataFile() {
    CDaoDatabase* db = GetYearDatabase();
    if (!db) return;
    CKwDataFile& file = GetDataFile();
    const std::string name = db->name();
    const std::string operatorCode = file.GetOperatorCode();
    CompactOpenFile(
        *this, kDataFileTexts, name, [&file] { file.Close(); },
        [&] {
            if (!file.Open(name, operatorCode, false, GetDataExtension())) return false;
            file.LoadPermissionCodes();
            return true;
        });
}

void CKwApp::OnCompactLogFile() {
    if (!IsLogging()) {
        platform::prompt().message("日志开关未打开！", platform::Icon::Stop);
        return;
    }
    const std::string name = GetLogDatabase() ? GetLogDatabase()->name() : CKwOpLog::GetFileName();
    CompactOpenFile(
        *this, kLogFileTexts, name, [this] { SetLogDatabase(nullptr); },
        [this, &name] {
            try {
                SetLogDatabase(std::make_unique<CDaoDatabase>(name));
                return true;
            } catch (const platform::SqlError&) {
                return false;
            }
        });
}
