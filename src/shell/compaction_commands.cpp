// Commands 43113 and 43114: compaction of the open year data file and of the operation log, in place
// through the connection the program holds, so nothing is closed and reopened and other operators
// keep working on the file.
#include <memory>

#include "core/op_log.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "shell/compaction.h"
#include "shell/kw_app.h"
#include "ui/kw_wait_wnd.h"

namespace {

struct CompactionTexts {
    const char* heading;
    const char* openFailure;
    int logCode;
};

constexpr CompactionTexts kDataFileTexts{"当前年度文件：“", "打开当前年度文件 “", 8};
constexpr CompactionTexts kLogFileTexts{"当前日志文件：“", "打开当前日志文件 “", 9};

void ShowPlain(const std::string& text) {
    platform::prompt().show({text, {}, platform::Buttons::Ok, platform::Icon::None, 0});
}

void CompactOpenFile(const CompactionTexts& texts, CDaoDatabase& db) {
    CompactionResult result;
    {
        CKwWaitWnd wait;
        result = CompactDatabase(db);
    }
    if (!result.ok) {
        ShowPlain(result.message);
        return;
    }
    CKwOpLog(texts.logCode, "");
    ShowPlain(CompactionReport(texts.heading, db.name(), result));
}

}  // namespace

void CKwApp::OnCompactDataFile() {
    if (CDaoDatabase* db = GetYearDatabase()) CompactOpenFile(kDataFileTexts, *db);
}

void CKwApp::OnCompactLogFile() {
    if (!IsLogging()) {
        platform::prompt().message("日志开关未打开！", platform::Icon::Stop);
        return;
    }
    if (!GetLogDatabase()) {
        const std::string name = CKwOpLog::GetFileName();
        try {
            SetLogDatabase(std::make_unique<CDaoDatabase>(name));
        } catch (const platform::SqlError&) {
            ShowPlain(kLogFileTexts.openFailure + name + "” 失败！");
            return;
        }
    }
    CompactOpenFile(kLogFileTexts, *GetLogDatabase());
}
