#pragma once
// The report designer's module type: the "报表" tab (module 3), the report tables of every year file
// with their upgrade, the report-group defaults, permission items, copy groups and operation names,
// the report formula functions, the default report variables, the "[报表]" exchange, and the
// sheets that accounting formulas read from report files and from the report tables.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data_type.h"
#include "forms/acc_calc_report_slot.h"

class CCaculateChild;
class CKwbbDoc;

// What the report window supplies to open a report: by file (storage 0) or from the year file
// (storage 1) by report number and sub-table number.
struct ReportOpenRequest {
    std::string path;
    int storage = 0;
    int number = -1;
    std::string subNo;
    bool readOnly = false;
    bool visible = true;
};

// The report window's document template answers this as well as being a document template; the
// module type finds it among the application's templates.
class ReportDocumentOpener {
  public:
    virtual ~ReportDocumentOpener() = default;
    // The opened report document, null when it was not opened.
    virtual CKwbbDoc* OpenReport(const ReportOpenRequest& request) = 0;
};

class CBbDataType : public CKwDataType, public ReportSheetSource {
  public:
    static constexpr int kModule = 3;
    static constexpr int kResourceId = 304;

    CBbDataType();
    ~CBbDataType() override;

    void RegisterTemplates() override;
    // The catalogue tree is the tab's window.
    bool CreateTemplateWnd(QWidget* templateBox) override;
    void RefreshTemplateWnd() override;
    void CreateTables(CDaoDatabase* db) override;
    void InsertDefaultRows(CDaoDatabase* db, int year) override;
    void GetRightList(std::vector<std::string>& codes, std::vector<std::string>& names) override;
    void GetCopyGroups(std::vector<int>& codes, std::vector<std::string>& names,
                       std::vector<std::string>& tableLists) override;
    void CopyFromYear(int kind, int group, CDaoDatabase* source, CDaoDatabase* target,
                      CStatusText* status) override;
    int EvaluateFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                         std::string& result, int& type) override;
    std::string GetExportDescription() override;
    void ExportText() override;
    void ImportText(const std::string& description) override;
    void GetDefaultVariables(CKwVarTable& table) override;
    void GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) override;
    // Through the catalogue tree: new on its selection, open of the selected report or sub-table.
    void NewDocument() override;
    void OpenDocument() override;

    // Report sheets for the accounting calculator.
    std::optional<ReportSheet> LoadFile(const std::string& path) const override;
    std::optional<ReportSheet> LoadFromDatabase(const std::string& name, CDaoDatabase* db) const override;

    // Opens a report window through the report template among the application's templates; without
    // one says "没有安装报表处理模块！" and opens nothing.
    CKwbbDoc* OpenReportDocument(const std::string& path, int storage, int number, const std::string& subNo,
                                 bool readOnly);
    // Asks for report files and opens each, in the order the dialog gives them.
    void OpenReportFiles();
    // Opens each chosen file as a report kept in files.
    void OpenReportPaths(const std::vector<std::string>& paths, bool readOnly);
    // Report groups: open the reports of a group by its key values (43347), keep the groups (43345)
    // and the group formats (43346), on the year file.
    void OpenByGroup();
    void EditReportGroups();
    void EditGroupFormats();

    // The raw cell strings of the last copy in a report view, so a paste keeps the formula layers.
    std::string m_strClipboardCells;

  private:
    std::unique_ptr<CKwDocTemplate> m_pTemplate;
};

// The report types' answer for one formula function: 1 evaluated, -1 failed, 0 not a report function.
int EvaluateReportFunction(CCaculateChild& calculator, const std::string& name, const std::string& arguments,
                           std::string& result, int& type);
