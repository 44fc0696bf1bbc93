/*
 * Moves form definitions between a database and a file the user picks, with a temporary database
 * in between. Export copies forms of the open year file into it and dumps it through CKwMDBBak;
 * import restores a dump into it and lets the template list take the forms from there.
 * CTempDatabase owns the database, its file and its folder for the length of one operation. Each
 * direction keeps its last path in the settings database, under its own number, as the next
 * starting folder.
 */
#include "forms/structure_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>

#include "core/kw_mdb_bak.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "forms/kw_template_list.h"
#include "forms/user_forms.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "res/forms_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr std::string_view kSettingName = "文档结构文件";

void Stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

CRootApp& App() {
    return *CRootApp::Instance();
}

std::string LastFile(int csn) {
    CSysCsRow row;
    CDaoDatabase* settings = App().GetSettingsDatabase();
    // A missing settings database and a missing row both end as an empty path, which the callers
    // answer with the home folder.
    if (!settings || CSysCsRow(settings).Read(res::kCsStructureFiles, csn, row) <= 0) return {};
    return row.CsVal;
}

void RememberFile(int csn, const std::string& path) {
    CDaoDatabase* settings = App().GetSettingsDatabase();
    if (!settings) return;
    CSysCsRow row;
    row.Set(res::kCsStructureFiles, csn, kSettingName, path);
    CSysCsRow(settings).Replace(row);
}

std::string Filter() {
    const std::string ext = StructureExtension();
    return "文档结构文件 (*." + ext + ")";
}

std::string UnitName() {
    // Import does not ask for an open year file, so the name may be empty; the proposed file name
    // then begins with the fixed text.
    return App().GetYearDatabase() ? App().GetDataFile().GetUnitName() : std::string();
}

}  // namespace

// ---- The temporary database.

CTempDatabase::CTempDatabase(std::string folder, std::string path, std::unique_ptr<CDaoDatabase> db)
    : m_strFolder(std::move(folder)), m_strPath(std::move(path)), m_pDb(std::move(db)) {}

std::unique_ptr<CTempDatabase> CTempDatabase::Create(const std::string& fileName) {
    // This object deletes the directory on the failure returns. The database pointer is declared
    // after it and so destroyed before it, which lets go of the database before its folder is
    // removed.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/yq-XXXXXX"));
    const std::string path =
        folder.isValid() ? folder.filePath(QString::fromStdString(fileName)).toStdString() : fileName;
    if (!folder.isValid()) {
        Stop("建立临时数据库“" + path + "”失败！");
        return nullptr;
    }
    std::unique_ptr<CDaoDatabase> db;
    try {
        db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
        App().CreateSystemTables(db.get());
    } catch (const platform::SqlError&) {
        Stop("建立临时数据库“" + path + "”失败！");
        return nullptr;  // the folder goes with its QTemporaryDir
    }
    // From here the CTempDatabase answers for the folder; left on, automatic removal would delete
    // the new database at this return.
    folder.setAutoRemove(false);
    return std::unique_ptr<CTempDatabase>(
        new CTempDatabase(folder.path().toStdString(), path, std::move(db)));
}

CTempDatabase::~CTempDatabase() {
    // The database object has to go before its file is deleted. The error_code overloads report
    // failures without throwing out of the destructor; a file that is already gone is no error,
    // and a folder that cannot be removed is passed over silently.
    m_pDb.reset();
    std::error_code error;
    std::filesystem::remove(m_strPath, error);
    if (error) Stop("删除临时数据库“" + m_strPath + "”失败！");
    std::filesystem::remove_all(m_strFolder, error);
}

std::string StructureExtension() {
    return App().GetDataExtension() + "templ";
}

std::string StructureTempName() {
    return "FormTemplMDB." + App().GetDataExtension() + "tmp";
}

// ---- Export and import.

bool ExportStructureFile(const std::vector<std::pair<int, int>>& keys) {
    CDaoDatabase* db = App().GetYearDatabase();
    if (!db || keys.empty()) return false;
    const std::string last = LastFile(res::kCsnLastExport);
    const std::string folder =
        last.empty() ? QDir::homePath().toStdString() : std::filesystem::path(last).parent_path().string();
    const std::string proposed = folder + "/" + UnitName() + "文档结构." + StructureExtension();
    const std::optional<std::string> path =
        platform::prompt().chooseSaveFile("卸出文档结构", proposed, Filter());
    if (!path) return false;

    bool written = false;
    {
        CKwWaitWnd wait;
        std::unique_ptr<CTempDatabase> temp = CTempDatabase::Create(StructureTempName());
        if (!temp) return false;
        int stored = 0;
        for (const auto& [module, form] : keys) {
            CFormCopy copy;
            // A form that cannot be loaded is skipped; the export stops here only when none was
            // stored. With 3 keys of which 1 fails, the file gets 2 forms.
            if (!LoadFormCopy(db, module, form, copy)) continue;
            StoreFormCopy(temp->Database(), copy, form, copy.def.nOpen);
            ++stored;
        }
        if (stored == 0) {
            wait.Hide();
            Stop("没有卸出文档结构！");
            return false;
        }
        if (CKwMDBBak(temp->Database()).WriteFile(*path)) {
            wait.Hide();
            platform::prompt().message("已成功地将文档结构卸出到文件：" + *path + "！",
                                       platform::Icon::Information);
            written = true;
        }
    }
    // Reached after a failed write too, but not after the early returns above.
    RememberFile(res::kCsnLastExport, *path);
    return written;
}

bool ImportStructureFile(CKwTemplateList& list) {
    std::string proposed = LastFile(res::kCsnLastImport);
    if (proposed.empty())
        proposed = QDir::homePath().toStdString() + "/" + UnitName() + "文档结构." + StructureExtension();
    const std::optional<std::string> path = platform::prompt().chooseOpenFile(
        "载入文档结构", std::filesystem::path(proposed).parent_path().string(), Filter());
    if (!path) return false;

    bool loaded = false;
    {
        CKwWaitWnd wait;
        std::unique_ptr<CTempDatabase> temp = CTempDatabase::Create(StructureTempName());
        if (!temp) return false;
        // The restore must succeed before the list looks at the tables, and the list has to take
        // what it needs within this block, because the temporary database is deleted at its end.
        if (CKwMDBBak(temp->Database()).ReadFile(*path, CKwMDBBak::kRestore) &&
            list.LoadFormsFromDatabase(temp->Database())) {
            wait.Hide();
            platform::prompt().message("已成功地从文件：" + *path + "中载入文档结构！",
                                       platform::Icon::Information);
            loaded = true;
        }
    }
    RememberFile(res::kCsnLastImport, *path);
    return loaded;
}
