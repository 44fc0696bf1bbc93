// The settings database: SysCsTab only, in the user's configuration folder, open for the whole run.
#include <filesystem>
#include <memory>

#include "core/sys_cs_row.h"
#include "platform/system_info.h"
#include "shell/kw_app.h"

namespace {

constexpr int kLoggingGroup = 0;  // Cs=0, CsN=0: logging is off only when the value is "0"

}  // namespace

std::string CKwApp::DefaultSettingsPath() {
    const std::string program = GetModuleFilePath();
    const std::string stem =
        program.empty() ? std::string("drov") : std::filesystem::path(program).stem().string();
    return platform::configFolder() + "/" + stem + ".PST";
}

bool CKwApp::OpenSettingsDatabase(const std::string& path) {
    std::unique_ptr<CDaoDatabase> db;
    try {
        // A file in the way that is no database is left for the user to look at: start-up fails.
        db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::ExistingOrCreate);
        if (!TableExists(db.get(), "SysCsTab")) {
            platform::Transaction work(*db);
            CreateSysCsTab(db.get());
            work.commit();
        }
    } catch (const platform::SqlError&) {
        return false;
    }
    SetSettingsDatabase(std::move(db));
    GetWindowPlaces().Load(GetSettingsDatabase());
    SetLogging(CSysCsRow(GetSettingsDatabase()).GetText(kLoggingGroup, 0) != "0");
    return true;
}
