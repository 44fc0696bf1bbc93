#include "reports/report_file_pending.h"

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <set>

#include "core/data_access.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/report_file_code_refs.h"

using code_refs::CodeChange;
using code_refs::CodeChanges;
using code_refs::TextReference;

namespace {

constexpr std::string_view kTables[] = {
    "Create Table bbCodeStep(nStep Long,nOrder Long,nKind Long,sOld Char(30),sNew Char(30),nMatch Long)",
    "Create Index bbCodeStep_key On bbCodeStep(nStep,nOrder)",
    "Create Table bbCodeFile(nStep Long,sPath Char(250))",
    "Create Index bbCodeFile_key On bbCodeFile(sPath,nStep)",
};

std::string Relative(const std::string& folder, const std::string& path) {
    return std::filesystem::path(path).lexically_relative(folder).generic_string();
}

CodeChanges StepChanges(CDaoDatabase* db, std::int64_t step) {
    CodeChanges changes;
    platform::Statement row(
        *db, "Select nKind,RTrim(sOld),RTrim(sNew),nMatch From bbCodeStep Where nStep=? Order By nOrder");
    row.bind(1, step);
    while (row.step())
        changes.push_back({static_cast<code_refs::CodeKind>(row.int64(0)), row.text(1), row.text(2),
                           static_cast<code_refs::Match>(row.int64(3))});
    return changes;
}

std::vector<std::int64_t> FileSteps(CDaoDatabase* db, const std::string& name) {
    std::vector<std::int64_t> steps;
    platform::Statement row(*db, "Select Distinct nStep From bbCodeFile Where sPath=? Order By nStep");
    row.bind(1, std::string_view(name));
    while (row.step())
        steps.push_back(row.int64(0));
    return steps;
}

std::vector<std::string> PendingNames(CDaoDatabase* db) {
    std::vector<std::string> names;
    platform::Statement row(*db, "Select Distinct sPath From bbCodeFile Order By sPath");
    while (row.step())
        names.push_back(row.text(0));
    return names;
}

// Rewrites one recorded file under the write lock; "" when its rows are gone, else why not.
std::string CompleteOne(CDaoDatabase* db, const std::string& folder, const std::string& name) {
    platform::Transaction unit(*db);
    const std::vector<std::int64_t> steps = FileSteps(db, name);
    if (steps.empty()) return {};  // another program completed it meanwhile
    std::vector<CodeChanges> changes;
    for (const std::int64_t step : steps)
        changes.push_back(StepChanges(db, step));
    report_files::AtFault(report_files::FaultPoint::beforeFile, name);
    const std::string failed =
        report_files::RewriteFile((std::filesystem::path(folder) / name).string(), name, changes);
    if (!failed.empty()) return failed;
    db->execute("Delete From bbCodeFile Where sPath=?", {name});
    db->execute("Delete From bbCodeStep Where nStep Not In (Select nStep From bbCodeFile)");
    unit.commit();
    return {};
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "报表文件“" + line + "\n";
    return text;
}

}  // namespace

void CreatePendingFileTables(CDaoDatabase* db) {
    if (TableExists(db, "bbCodeFile")) return;
    platform::Transaction work(*db);
    for (std::string_view statement : kTables)
        db->execute(statement, platform::dbFailOnError);
    work.commit();
}

void RecordPendingFiles(CDaoDatabase* db, const std::string& folder, const CodeChanges& changes,
                        const std::vector<TextReference>& references) {
    std::set<std::string> names;
    for (const TextReference& reference : references)
        if (reference.file) names.insert(Relative(folder, reference.file->path));
    if (names.empty()) return;
    CreatePendingFileTables(db);
    const std::int64_t step = GetSqlLong(db, "Select iif(Count(*)>0,Max(nStep)+1,1) From bbCodeStep");
    platform::Statement change(
        *db, "Insert Into bbCodeStep(nStep,nOrder,nKind,sOld,sNew,nMatch) Values(?,?,?,?,?,?)");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const CodeChange& each = changes[i];
        change.bind(1, step)
            .bind(2, static_cast<std::int64_t>(i))
            .bind(3, static_cast<std::int64_t>(each.kind))
            .bind(4, std::string_view(each.oldCode))
            .bind(5, std::string_view(each.newCode))
            .bind(6, static_cast<std::int64_t>(each.match));
        change.step();
        change.reset();
    }
    platform::Statement file(*db, "Insert Into bbCodeFile(nStep,sPath) Values(?,?)");
    for (const std::string& name : names) {
        file.bind(1, step).bind(2, std::string_view(name));
        file.step();
        file.reset();
    }
}

void CompletePendingFiles(CDaoDatabase* db, const std::string& folder, bool tellCompleted) {
    if (!db || db->transactionDepth() != 0 || !TableExists(db, "bbCodeFile")) return;
    const std::vector<std::string> names = PendingNames(db);
    if (names.empty()) return;
    report_files::AtFault(report_files::FaultPoint::pending, {});
    std::vector<std::string> done;
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        std::string why;
        try {
            why = CompleteOne(db, folder, name);
        } catch (const platform::SqlError& error) {
            why = platform::sqlErrorReason(error);
        }
        if (why.empty())
            done.push_back(name + "”");
        else
            failed.push_back(name + "”：" + why);
    }
    std::string text;
    if (tellCompleted && !done.empty()) text += "下列报表文件已按此前修改的代码改好：\n" + Lines(done);
    if (!failed.empty())
        text +=
            "下列报表文件未能按修改的代码改好，其中仍是原来的代码；下次登录、修改代码或打开报表时会再改：\n" +
            Lines(failed);
    if (!text.empty())
        platform::prompt().message(
            text, failed.empty() ? platform::Icon::Information : platform::Icon::Exclamation);
}

namespace {

// The numbers of the reports kept in the year file that report windows show.
std::set<std::int64_t> OpenStoredReports() {
    std::set<std::int64_t> numbers;
    if (!qApp) return numbers;
    for (QWidget* widget : QApplication::allWidgets())
        if (const auto* frame = qobject_cast<const CKwbbChildFrm*>(widget);
            frame && frame->Document().m_nSaveKind != 0 && frame->Document().m_nReportNo >= 0)
            numbers.insert(frame->Document().m_nReportNo);
    return numbers;
}

// The report a year file's text belongs to; -1 for a text of no report.
std::int64_t ReportOf(CDaoDatabase* db, const TextReference& reference) {
    const auto& places = code_refs::TextPlaces();
    if (reference.place >= places.size()) return -1;
    const std::string& table = places[reference.place].table;
    std::string sql;
    if (table == "bbInfo5" || table == "bbInfo6") sql = "Select nNo From " + table + " Where rowid=?";
    if (table == "KWVAR") sql = "Select iif(nSoft=3,nNo,-1) From KWVAR Where rowid=?";
    if (sql.empty()) return -1;
    platform::Statement row(*db, sql);
    row.bind(1, reference.rowid);
    return row.step() ? row.int64(0) : -1;
}

}  // namespace

bool MayChangeOpenReports(CDaoDatabase* db, const std::vector<TextReference>& references,
                          const CodeChanges& changes) {
    const std::set<std::int64_t> open = OpenStoredReports();
    if (open.empty()) return true;
    std::set<std::int64_t> named;
    for (const TextReference& reference : references)
        if (const std::int64_t report = ReportOf(db, reference); open.contains(report)) named.insert(report);
    if (named.empty()) return true;
    std::string list;
    for (const std::int64_t report : named) {
        platform::Statement row(*db, "Select RTrim(sNa) From bbInfo Where nNo=?");
        row.bind(1, report);
        list += (list.empty() ? "" : "、") + std::string("报表(") + std::to_string(report) + ")" +
                (row.step() ? row.text(0) : std::string());
    }
    platform::prompt().message(
        list + "正在报表窗口中打开，窗口存盘时会写回旧的代码。\n请先关闭报表窗口，再修改" +
            code_refs::ChangedCodes(changes) + "。",
        platform::Icon::Stop);
    return false;
}
