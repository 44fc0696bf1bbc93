/*
 * Joins the report module to the program: it registers the document template and the tab's
 * catalogue tree, lists rights, operations and copy groups, and hands report sheets and formula
 * results to the accounting calculator. Menu commands and refreshes go through the tree, so they
 * do nothing until CreateTemplateWnd has made it. The ways of opening report files end in
 * OpenReportDocument, which looks among the application's templates for one that can open reports.
 */
#include "reports/bb_data_type.h"

#include <array>
#include <filesystem>
#include <utility>

#include "core/root_app.h"
#include "core/table_copy.h"
#include "forms/acc_calc.h"
#include "forms/kw_doc_template.h"
#include "platform/prompt.h"
#include "reports/bb_code_places.h"
#include "reports/bb_upload.h"
#include "reports/kwbb_catalog_tree.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_doc_template.h"
#include "reports/kwbb_file_dialog.h"
#include "res/command_ids.h"

namespace {

// The name is only a view, so a table must be given as a literal or other text that outlives the
// static lists below.
struct TableKeys {
    std::string_view table;
    std::vector<std::string> keys;
};

// Group 0 copies the report designs (the sub-table values stay behind), group 1 the report groups.
const std::vector<TableKeys>& CopyGroupTables(int key) {
    static const std::vector<TableKeys> designs = {
        {"bbInfo", {"nNo"}},
        {"bbInfo1", {"nNo"}},
        {"bbInfo2", {"nNo", "sFlg"}},
        {"bbInfo3", {"nNo", "sFlg", "nxy"}},
        {"bbInfo4", {"nNo", "sFlg", "nx", "ny"}},
        {"bbInfo5", {"nNo", "sFlg", "nx", "ny"}},
        {"bbInfo7", {"nNo", "sSubNo"}},
    };
    static const std::vector<TableKeys> groups = {
        {"FMT1", {"N1"}},
        {"FMT2", {"N1", "N2"}},
        {"FMT3", {"N1", "N2", "N3"}},
        {"SheetTab", {"N1"}},
    };
    static const std::vector<TableKeys> none;
    // The key is kind * 100 + group, so only kind 0 reaches a list: kind 0 with group 1 gives 1,
    // the report groups, while kind 1 with group 0 gives 100 and the empty list, which copies
    // nothing.
    return key == 0 ? designs : key == 1 ? groups : none;
}

ReportSheet SheetOf(const CKwbbData& sheet) {
    return ReportSheet{sheet.nRowNum, sheet.nColNum, sheet.aCells};
}

}  // namespace

CBbDataType::CBbDataType() = default;
CBbDataType::~CBbDataType() = default;

void CBbDataType::RegisterTemplates() {
    // Renames and deletes of codes find the report formulas through the map of code references.
    RegisterReportCodePlaces();
    m_nIndex = kModule;
    m_nResourceId = kResourceId;
    m_strLabel = "报表";
    CKwDataType::RegisterTemplates();
    // Report data a crashed exchange left in the temporary folder.
    std::error_code ec;
    // With the error code given, a missing temporary folder does not throw; the cleaning is
    // skipped and registration goes on.
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (!ec) RemoveStaleExchangeDbs(temp.string());
    // A repeated call keeps the template already made and does not add it twice. This object owns
    // it, and AddTemplate gets the bare pointer, so the template must not be replaced while it is
    // registered.
    if (!m_pTemplate) {
        m_pTemplate = std::make_unique<CKwbbDocTemplate>(*this);
        AddTemplate(m_pTemplate.get());
    }
}

bool CBbDataType::CreateTemplateWnd(QWidget* templateBox) {
    auto* tree = new CKwbbTree(*this, templateBox);
    m_pTemplateWnd = tree;
    tree->FillTree();
    return true;
}

void CBbDataType::RefreshTemplateWnd() {
    // The cast gives null when there is no window yet or it is another kind of widget, so an early
    // refresh is harmless.
    if (auto* tree = qobject_cast<CKwbbTree*>(m_pTemplateWnd)) tree->FillTree();
}

// 文件 → 新建/打开 and their keys and buttons act on the catalogue tree's selection.
void CBbDataType::NewDocument() {
    if (auto* tree = qobject_cast<CKwbbTree*>(m_pTemplateWnd)) tree->RunCommand(res::kCmdNew);
}

void CBbDataType::OpenDocument() {
    if (auto* tree = qobject_cast<CKwbbTree*>(m_pTemplateWnd)) tree->RunCommand(res::kCmdOpen);
}

void CBbDataType::GetRightList(std::vector<std::string>& codes, std::vector<std::string>& names) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kRights{{
        {"01", "报表文件组格式设置"},
        {"02", "报表文件组的格式指定"},
        {"03", "导出报表"},
        {"04", "载入报表"},
    }};
    // Codes and names are appended together, behind whatever the caller's lists already hold, so
    // that equal positions belong together.
    for (const auto& [code, name] : kRights) {
        codes.emplace_back(code);
        names.emplace_back(name);
    }
}

void CBbDataType::GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) {
    numbers.push_back(0);
    names.emplace_back("报表文件组格式设置");
    numbers.push_back(1);
    names.emplace_back("报表文件组的格式指定");
}

void CBbDataType::GetCopyGroups(std::vector<int>& codes, std::vector<std::string>& names,
                                std::vector<std::string>& tableLists) {
    // The codes 0 and 1 come back as the group in CopyFromYear and pick the table list in
    // CopyGroupTables; the two must be renumbered together.
    codes.push_back(0);
    names.emplace_back("报表表样");
    tableLists.emplace_back("bbInfo bbInfo1");
    codes.push_back(1);
    names.emplace_back("报表文件组");
    tableLists.emplace_back("FMT1 FMT2 FMT3 SheetTab");
}

void CBbDataType::CopyFromYear(int kind, int group, CDaoDatabase* source, CDaoDatabase* target,
                               CStatusText* /*status*/) {
    // A table that cannot be copied fails the group, told with the table and why.
    for (const TableKeys& table : CopyGroupTables(kind * 100 + group))
        CopyTableRowsOrThrow(source, target, table.table, table.keys);
}

std::optional<ReportSheet> CBbDataType::LoadFile(const std::string& path) const {
    CKwbbData sheet;
    // A file that cannot be loaded gives no sheet, which the caller can tell from a sheet with
    // blank cells.
    if (!sheet.LoadFile(path)) return std::nullopt;
    return SheetOf(sheet);
}

std::optional<ReportSheet> CBbDataType::LoadFromDatabase(const std::string& name, CDaoDatabase* db) const {
    CKwbbData sheet;
    try {
        // Only database errors are turned into "no such report"; other exceptions still reach the
        // caller.
        if (!sheet.LoadFromDatabase(name, db)) return std::nullopt;
    } catch (const platform::SqlError&) {
        return std::nullopt;  // a year file without report tables holds no such report
    }
    // A reference to a report the catalogue does not hold is a missing report, not an empty one.
    if (sheet.nRowNum <= 0 || sheet.nColNum <= 0) return std::nullopt;
    return SheetOf(sheet);
}

CKwbbDoc* CBbDataType::OpenReportDocument(const std::string& path, int storage, int number,
                                          const std::string& subNo, bool readOnly) {
    if (const CRootApp* app = CRootApp::Instance()) {
        // The first template that also implements ReportDocumentOpener decides. Its answer is
        // returned as it is, so a null from it brings no message here; the message below is for
        // when no such template exists, or no application.
        for (CKwDocTemplate* docTemplate : app->GetDocTemplates())
            if (auto* opener = dynamic_cast<ReportDocumentOpener*>(docTemplate))
                return opener->OpenReport({path, storage, number, subNo, readOnly, true});
    }
    platform::prompt().message("没有安装报表处理模块！", platform::Icon::Stop);
    return nullptr;
}

void CBbDataType::OpenReportPaths(const std::vector<std::string>& paths, bool readOnly) {
    // Storage 0 means the path alone names the report, hence number -1 and no sub-table. The
    // result is not looked at, so one file that does not open leaves the others to be tried.
    for (const std::string& path : paths)
        OpenReportDocument(path, 0, -1, {}, readOnly);
}

int CBbDataType::EvaluateFunction(CCaculate* calculator, const std::string& name,
                                  const std::string& arguments, std::string& result, int& type) {
    auto* child = dynamic_cast<CCaculateChild*>(calculator);
    // 0 stands for "not a report function", so a calculator of another kind gets the same answer
    // as an unknown name.
    if (!child) return 0;
    return EvaluateReportFunction(*child, name, arguments, result, type);
}

void CBbDataType::OpenReportFiles() {
    // Labels and patterns alternate between bars and a double bar ends the list. The first pair
    // shows both kinds of file at once.
    const std::string filter =
        "Quibra报表文件(*.WMX;*.KVZ)|*.WMX;*.KVZ|Quibra报表子表文件(*.WMX)|*.WMX|Quibra报表文件(*.KVZ)|*.KVZ|"
        "|";
    CKwbbFileDialog dialog(true, "WMX", {}, true, filter);
    dialog.setWindowTitle(QStringLiteral("打开报表文件"));
    if (dialog.exec() != QDialog::Accepted) return;
    OpenReportPaths(dialog.SelectedPaths(), dialog.m_bReadOnly);
}
